// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/input_tags.h"

#include "base/tag_codes.h"
#include "join/jpeg_tables.h"
#include "tags/place_object.h"
#include "tags/sprite.h"
#include "tags/tag_facts.h"

namespace swf {

namespace {

namespace C = TagCode;

// Clip events of placements take 32-bit flags from this version on.
constexpr std::uint8_t kFirstWideClipEventsVersion = 6;

// A sprite body whose placements carry clip actions with 32-bit event flags, or nothing
// when none of them carries clip actions.
std::optional<std::vector<std::uint8_t>> widenSpriteClipEventFlags(std::span<const std::uint8_t> body) {
    SpriteRewriter sprite(body);
    for (const Tag& t : sprite.innerTags()) {
        std::optional<std::vector<std::uint8_t>> wide;
        if (mayCarryClipActions(t.code)) wide = widenClipEventFlags(t.body, t.code);
        if (wide)
            sprite.replace(t, *wide);
        else
            sprite.keep(t);
    }
    std::vector<std::uint8_t> widened = sprite.finish(SpriteClose::WithEnd);
    if (!sprite.changed()) return std::nullopt;
    return widened;
}

}  // namespace

InputTags::InputTags(const std::vector<CombineInput>& inputs, const JoinPlan& plan, IdSpace& ids,
                     std::deque<std::vector<std::uint8_t>>& storage)
    : inputs_(inputs), plan_(plan), ids_(ids), storage_(storage), jpegTables_(inputs.size()) {}

void InputTags::startInput(std::size_t i) {
    for (const Tag& t : movie(i).tags)
        if (t.code == C::JPEGTables) {
            jpegTables_[i] = t.body;
            break;
        }
}

void InputTags::startNames(std::size_t i) { clashes_.startInput(movie(i), !plan_.outputAs3(), codeVersion(i)); }

std::uint8_t InputTags::codeVersion(std::size_t i) const {
    return widensClipEvents(i) ? plan_.header().version : movie(i).header.version;
}

bool InputTags::widensClipEvents(std::size_t i) const {
    return movie(i).header.version < kFirstWideClipEventsVersion &&
           plan_.header().version >= kFirstWideClipEventsVersion;
}

bool InputTags::dropped(std::size_t i, const Tag& t) {
    // Older code in a file a player runs as ActionScript 3 never ran; in a joined file that
    // runs older code it would start to.
    if (plan_.clipModes() && !plan_.outputAs3() && (t.code == C::DoAction || t.code == C::DoInitAction) &&
        plan_.kinds(i).flaggedAs3)
        return true;
    const TagFacts* facts = tagFacts(t.code);
    switch (facts ? facts->inJoin : InJoin::Copied) {
        case InJoin::Copied:
            return false;
        case InJoin::Merged:
            return true;  // FileAttributes, JPEGTables (into the DefineBits images)
        // Scenes and labels of the main timeline: clips have none of their own.
        case InJoin::FirstMainTimeline:
            return i > 0 || plan_.clipModes();
        // Each clip shows its own background, over the first input's.
        case InJoin::OnceUnlessClips:
            if (plan_.clipModes()) return true;
            break;
        case InJoin::Once:
            break;
    }
    return !seenOnce_.insert(t.code).second;
}

Relocated InputTags::relocated(std::size_t i, std::size_t index) {
    Relocated r = ids_.relocated(i, index);
    if (r.tag.code == C::DefineBits && jpegTables_[i]) {
        // The ID stays first, so the sites keep their offsets.
        r.tag.body = storage_.emplace_back(mergeJpegTables(r.tag.body, *jpegTables_[i]));
        r.tag.code = C::DefineBitsJPEG2;
        r.tag.longHeader = true;
    }
    if (widensClipEvents(i) && (mayCarryClipActions(r.tag.code) || r.tag.code == C::DefineSprite)) widenClipEvents(r);
    // Names may sit between IDs, so a renamed body is made from the one with its IDs in place.
    if (plan_.clipModes() && clashes_.mayRewrite(r.tag.code)) {
        ids_.materialize(r);
        if (auto renamed = clashes_.rewrite(r.tag.code, r.tag.body))
            r.tag.body = storage_.emplace_back(std::move(*renamed));
    }
    return r;
}

// Clip actions of a file before version 6 keep their meaning in a later version only with
// their event flags widened to 32 bits.
void InputTags::widenClipEvents(Relocated& r) {
    ids_.materialize(r);
    std::optional<std::vector<std::uint8_t>> wide;
    if (mayCarryClipActions(r.tag.code)) wide = widenClipEventFlags(r.tag.body, r.tag.code);
    if (r.tag.code == C::DefineSprite) wide = widenSpriteClipEventFlags(r.tag.body);
    if (wide) r.tag.body = storage_.emplace_back(std::move(*wide));
}

}  // namespace swf
