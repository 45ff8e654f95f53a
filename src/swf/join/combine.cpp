// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/combine.h"

#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/clip_turns.h"
#include "join/clip_builder.h"
#include "join/made_tags.h"
#include "join/timeline_builder.h"

namespace swf {

namespace {

namespace C = TagCode;

// One FileAttributes, first, with the inputs' flags combined.
void emitFileAttributes(const JoinPlan& plan, OutputBuilder& out) {
    // Where the plan gives no flags, the joined file gets no FileAttributes tag at all.
    const std::optional<std::uint32_t> flags = plan.fileAttributes();
    if (!flags) return;
    ByteWriter w;
    w.u32(*flags);
    out.emitMade(C::FileAttributes, std::move(w.buffer()));
}

// Each clip shows its own background over the first input's, which comes ahead of every
// input: made by the join, not in input order.
void emitFirstBackground(const Movie& first, OutputBuilder& out) {
    for (const Tag& t : first.tags)
        if (t.code == C::SetBackgroundColor) {
            // Only the first background colour is taken, and its source is recorded as the join
            // rather than input 0, since it stands outside the order of the inputs' own tags.
            out.emit(t, kMadeByJoin, 0);
            break;
        }
}

// The main timeline's class, which ends each clip's turn (see clip_turns.h).
void emitClipTurns(OutputBuilder& out, std::size_t inputs) {
    out.emitMade(C::DoABC, clipTurnsCode(inputs));
    // In a SymbolClass tag, character 0 stands for the main timeline, so this binds the class
    // defined just above to the joined file's root.
    out.emitMade(C::SymbolClass, symbolClass({{.id = 0, .name = kClipTurnsClass}}));
}

void note(OutputBuilder& out, std::size_t i, std::optional<std::string> line) {
    if (line) out.note(i, std::move(*line));
}

void note(OutputBuilder& out, std::size_t i, std::vector<std::string> lines) {
    for (std::string& line : lines) out.note(i, std::move(line));
}

// The order matters: the characters get their new IDs and the names are started before the clip is
// built, and the summary of renamed names is read only afterwards, when building has had its
// chance to rename.
void joinAsClip(const JoinParts& parts, ClipBuilder& clips, std::size_t i) {
    parts.ids.mapCharacters(i);
    note(parts.out, i, parts.ids.inheritProblems(i));
    note(parts.out, i, parts.plan.limitNotes(i));
    parts.tags.startNames(i);
    clips.clip(i);
    if (std::string renamed = parts.tags.renamed(); !renamed.empty())
        parts.out.note(i, parts.inputs[i].name + ": " + renamed);
}

void joinAsTimeline(const JoinParts& parts, TimelineBuilder& timeline, std::size_t i) {
    parts.ids.mapCharacters(i);
    note(parts.out, i, parts.ids.inheritProblems(i));
    timeline.append(i);
}

}  // namespace

Combined combine(const std::vector<CombineInput>& inputs, const CombineOptions& options) {
    // Has to come before the plan is made and before `inputs[0]` is read below.
    if (inputs.empty()) throw SwfError("no input files");
    const JoinPlan plan(inputs, options);
    // Made before `ids` and `tags`, which both take its storage for bodies they rewrite. All of
    // them share that one store.
    OutputBuilder out(inputs);
    IdSpace ids(inputs, out.storage());
    InputTags tags(inputs, plan, ids, out.storage());
    const JoinParts parts{inputs, plan, ids, tags, out};
    // One builder serves all inputs because it carries state from one to the next: the depths to
    // remove before the next concatenated clip, and whether the holder class is already defined.
    ClipBuilder clips(parts);
    TimelineBuilder timeline(parts);

    emitFileAttributes(plan, out);
    if (std::optional<std::string> mixed = plan.mixedCodeNote()) out.noteOnJoin(std::move(*mixed));
    if (plan.clipModes()) emitFirstBackground(*inputs[0].movie, out);
    if (plan.endsClipTurns()) emitClipTurns(out, inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        switch (plan.role(i)) {
            case InputRole::Carried:
                // A carried input skips mapCharacters and startNames: its characters and names
                // stay inside its own file, so only its limits are noted.
                note(out, i, plan.limitNotes(i));
                clips.carry(i);
                break;
            case InputRole::Clip:
                joinAsClip(parts, clips, i);
                break;
            case InputRole::Timeline:
                joinAsTimeline(parts, timeline, i);
                break;
        }
    }
    // In this mode ClipBuilder::show places each clip without ending the frame, so one ShowFrame
    // here puts them all in frame 1. With three inputs, Stack would have written three by now, one
    // after each clip.
    if (plan.mode() == JoinMode::StackOneFrame) out.emitMade(C::ShowFrame, {});
    // Comes last, once every input has added its tags and notes; the containers and asked version
    // below are only recorded for the writer.
    Combined joined = out.finish(plan, ids);
    for (const CombineInput& in : inputs) joined.inputContainers.push_back(in.movie->header.container);
    joined.askedVersion = options.version;
    return joined;
}

}  // namespace swf
