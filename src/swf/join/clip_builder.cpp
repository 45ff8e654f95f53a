// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/clip_builder.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/abc_assembly.h"
#include "code/abc_listeners.h"
#include "code/abc_timers.h"
#include "code/avm1_init_root.h"
#include "code/avm1_levels.h"
#include "code/avm1_sites.h"
#include "code/clip_turns.h"
#include "file/writer.h"
#include "join/code_kinds.h"
#include "join/frame_code.h"
#include "tags/named_ids.h"
#include "tags/sprite.h"
#include "tags/tag_facts.h"

namespace swf {

namespace {

namespace C = TagCode;

// The clip's ID and frame count, known once its tags are written.
constexpr std::uint16_t kNotYetKnown = 0;
// A DoInitAction starts with the ID of the clip whose initialisation it is.
constexpr std::size_t kInitActionSpriteIdSize = 2;
// The getter that makes initialisation code's _root the clip is set with addProperty, and
// functions keep the with block in their scope, from this version on.
constexpr std::uint8_t kFirstInitCodeRootVersion = 6;

// A retimed input's tag, with its IDs in place (see retimedBody).
void retime(Relocated& r, const FrameRetiming& timing, bool mainRepeats, std::uint8_t codeVersion, bool as3,
            IdSpace& ids, std::deque<std::vector<std::uint8_t>>& storage) {
    if (!timing.active() || !retimingTouches(r.tag.code, as3)) return;
    ids.materialize(r);
    if (auto body = retimedBody(r.tag, timing, mainRepeats, codeVersion, as3))
        r.tag.body = storage.emplace_back(std::move(*body));
}

}  // namespace

// The input's timeline as a clip of its own, shown on the main timeline as the mode says.
void ClipBuilder::clip(std::size_t i) {
    parts_.tags.startInput(i);
    ClipTimeline timeline = clipTimeline(i);
    const std::uint16_t clip = parts_.ids.allocate();
    defineClip(i, timeline, clip);
    emitAfterClip(i, timeline.afterClip, clip);
    show(i, clip, timeline.shown);
}

ClipBuilder::ClipTimeline ClipBuilder::clipTimeline(std::size_t i) {
    const Movie& m = parts_.movie(i);
    ClipTimeline timeline;
    ByteWriter& sprite = timeline.sprite;
    appendSpriteHead(sprite, {kNotYetKnown, kNotYetKnown});  // the input's characters take their IDs first
    if (parts_.plan.locksRoot(i)) appendTagRecord(sprite, C::DoAction, ownRoot_);
    // Ahead of the input's own code: what its initialisation code gave _root before the clip
    // existed (see avm1_init_root.h).
    const auto initCode = [](const Tag& t) { return t.code == C::DoInitAction; };
    const bool initCodeAsClip = parts_.plan.locksRoot(i) && parts_.plan.header().version >= kFirstInitCodeRootVersion &&
                                std::any_of(m.tags.begin(), m.tags.end(), initCode);
    if (initCodeAsClip) appendTagRecord(sprite, C::DoAction, initRootCopyAction(clipInstanceName(i)));
    // ActionScript 3 tags that may name the clip, and FreeCharacter tags that would otherwise
    // end a character before the clip's own frames use it (see IdSpace::freedForGood).
    const std::vector<bool> freedAfterClip = parts_.ids.freedForGood(i);
    const FrameRetiming timing = parts_.plan.retiming(i);
    const std::size_t frames = m.frameCountFromTags();
    const bool repeats = timing.repeats(frames);
    timeline.shown = parts_.plan.shownFrames(i);
    std::size_t ownFrames = 0;
    for (std::size_t k = 0; k < m.tags.size(); ++k) {
        const Tag& source = m.tags[k];
        if (parts_.tags.dropped(i, source)) continue;
        const TagFacts* facts = tagFacts(source.code);
        if (isAs3Code(source) || source.code == C::SymbolClass || freedAfterClip[k]) {
            timeline.afterClip.push_back(k);
            continue;
        }
        Relocated r = parts_.tags.relocated(i, k);
        retimeCode(i, r, timing, repeats);
        if (parts_.plan.locksRoot(i)) level0AsClip(i, r);
        if (initCodeAsClip && r.tag.code == C::DoInitAction) initCodeRootAsClip(i, r);
        if (facts && facts->timeline) {
            parts_.ids.materialize(r);
            const std::size_t copies = r.tag.code == C::ShowFrame && repeats ? timing.copies(ownFrames++) : 1;
            for (std::size_t c = 0; c < copies; ++c) appendTagRecord(sprite, r.tag.code, r.tag.body, r.tag.longHeader);
            timeline.frames += r.tag.code == C::ShowFrame ? copies : 0;
        } else {
            parts_.out.emit(r, int(i), k);
        }
    }
    appendTagRecord(sprite, C::End, {});
    return timeline;
}

void ClipBuilder::defineClip(std::size_t i, ClipTimeline& timeline, std::uint16_t clip) {
    if (timeline.frames > kMaxTimelineFrames) throw SwfError(parts_.inputs[i].name + ": more than 65535 frames");
    std::vector<std::uint8_t>& body = timeline.sprite.buffer();
    rewriteSpriteHead(body, {clip, std::uint16_t(timeline.frames)});
    parts_.out.emitMade(C::DefineSprite, std::move(body));
}

void ClipBuilder::emitAfterClip(std::size_t i, const std::vector<std::size_t>& afterClip, std::uint16_t clip) {
    const FrameRetiming timing = parts_.plan.retiming(i);
    for (std::size_t k : afterClip) {
        Relocated r = parts_.tags.relocated(i, k);
        retimeCode(i, r, timing, false);  // code and classes: no stream heads among them
        if (parts_.plan.endsClipTurns()) recordWhatTurnsStart(i, r);
        if (r.tag.code == C::SymbolClass) {
            parts_.ids.materialize(r);
            r.tag = withDocumentClassOn(r.tag, clip);
        }
        parts_.out.emit(r, int(i), k);
    }
}

// Locked to the clip, `_root` is the input's own root, as `_level0` was alone (see avm1_levels.h).
void ClipBuilder::level0AsClip(std::size_t i, Relocated& r) {
    if (!codeMentionsLevel0(r.tag.code, r.tag.body)) return;
    parts_.ids.materialize(r);  // the code may move what follows it, IDs among them
    if (auto body = withAvm1CodeRewritten(r.tag.code, r.tag.body, parts_.tags.codeVersion(i), withLevel0AsRoot))
        r.tag.body = parts_.out.storage().emplace_back(std::move(*body));
}

// Initialisation code runs in the main timeline's context before the clip exists; its `_root`,
// and its functions', is made the clip's (see avm1_init_root.h).
void ClipBuilder::initCodeRootAsClip(std::size_t i, Relocated& r) {
    if (r.tag.body.size() < kInitActionSpriteIdSize) return;
    parts_.ids.materialize(r);  // the sprite ID in front is a site
    const std::span<const std::uint8_t> body = r.tag.body;
    std::optional<std::vector<std::uint8_t>> code =
        initCodeWithRootAs(body.subspan(kInitActionSpriteIdSize), clipInstanceName(i));
    if (!code) {
        if (longInitCodeNoted_.insert(i).second)
            parts_.out.note(i, parts_.inputs[i].name +
                                   ": initialisation code longer than 64 KiB runs with the joined file's main timeline "
                                   "as its _root");
        return;
    }
    code->insert(code->begin(), body.begin(), body.begin() + kInitActionSpriteIdSize);
    r.tag.body = parts_.out.storage().emplace_back(std::move(*code));
}

// The input's timers and listeners end with its turn (see abc_timers.h, abc_listeners.h).
void ClipBuilder::recordWhatTurnsStart(std::size_t i, Relocated& r) {
    if (!isAs3Code(r.tag)) return;
    const std::string listening = recordingListenerName(i), timing = recordingTimerPackage(i);
    auto body = withAbcRewritten(r.tag.code, r.tag.body, [&listening, &timing](std::span<const std::uint8_t> abc) {
        std::optional<std::vector<std::uint8_t>> timed = withTimersIn(abc, timing);
        std::optional<std::vector<std::uint8_t>> listened =
            withListenersRecorded(timed ? std::span<const std::uint8_t>(*timed) : abc, listening);
        return listened ? listened : timed;
    });
    if (!body) return;
    parts_.ids.materialize(r);
    r.tag.body = parts_.out.storage().emplace_back(std::move(*body));
}

void ClipBuilder::retimeCode(std::size_t i, Relocated& r, const FrameRetiming& timing, bool mainRepeats) {
    retime(r, timing, mainRepeats, parts_.tags.codeVersion(i), parts_.plan.kinds(i).runsAs3Code(), parts_.ids,
           parts_.out.storage());
}

// Binds the input's document class (the entry for ID 0) to the input's own clip.
Tag ClipBuilder::withDocumentClassOn(const Tag& tag, std::uint16_t clip) {
    ByteReader r(tag.body);
    NamedIds classes = readNamedIds(r);
    if (!renumberEntriesOf(classes, 0, clip)) return tag;
    ByteWriter bound;
    appendNamedIds(bound, classes);
    Tag t = tag;
    t.body = parts_.out.storage().emplace_back(std::move(bound.buffer()));
    return t;
}

}  // namespace swf
