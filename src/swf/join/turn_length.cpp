// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/turn_length.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "file/tag_stream.h"
#include "tags/place_object.h"
#include "tags/sprite.h"

namespace swf {

namespace {

namespace C = TagCode;

// Far deeper than real clips nest, and shallow enough that following them cannot run out of stack.
constexpr std::size_t kDeepestNesting = 256;

std::optional<std::uint16_t> placedCharacter(const Tag& t) {
    if (t.code != C::PlaceObject && t.code != C::PlaceObject2 && t.code != C::PlaceObject3 && t.code != C::PlaceObject4)
        return std::nullopt;
    try {
        ByteReader r(t.body);
        return readPlacementHead(r, t.code).character;
    } catch (const SwfError&) {
        return std::nullopt;  // a placement that cannot be read places nothing a player shows
    }
}

class ClipLengths {
public:
    explicit ClipLengths(const Movie& m) {
        for (const Tag& t : m.tags)  // the first definition of an ID is the one a player keeps
            if (const auto head = t.code == C::DefineSprite ? spriteHeadOf(t.body) : std::nullopt)
                sprites_.try_emplace(head->id, t.body);
    }

    // The frames `tags` take with the clips they place: its own, or a clip's placed on frame f
    // counted from f, whichever ends last.
    std::size_t timeline(std::span<const Tag> tags, std::size_t depth) {
        std::size_t frame = 0, longest = 0;
        for (const Tag& t : tags) {
            if (t.code == C::ShowFrame) {
                longest = std::max(longest, ++frame);
            } else if (const std::optional<std::uint16_t> id = placedCharacter(t)) {
                longest = std::max(longest, frame + clip(*id, depth));
            }
            if (longest >= kMaxTimelineFrames) return kMaxTimelineFrames;
        }
        return longest;
    }

private:
    std::size_t clip(std::uint16_t id, std::size_t depth) {
        const auto sprite = sprites_.find(id);
        if (sprite == sprites_.end() || depth >= kDeepestNesting || within_.count(id)) return 0;
        if (const auto known = lengths_.find(id); known != lengths_.end()) return known->second;
        std::vector<Tag> inner;
        try {
            inner = readSpriteTags(sprite->second);
        } catch (const SwfError&) {
            return lengths_[id] = 0;  // a clip that cannot be read plays nothing
        }
        within_.insert(id);
        const std::size_t length = timeline(inner, depth + 1);
        within_.erase(id);
        return lengths_[id] = length;
    }

    std::map<std::uint16_t, std::span<const std::uint8_t>> sprites_;
    std::map<std::uint16_t, std::size_t> lengths_;
    std::set<std::uint16_t> within_;  // the clips whose timelines are being counted
};

}  // namespace

std::size_t placedClipFrames(const Movie& m) {
    const auto frameEnd =
        std::find_if(m.tags.begin(), m.tags.end(), [](const Tag& t) { return t.code == C::ShowFrame; });
    const std::span<const Tag> firstFrame(m.tags.begin(), frameEnd);
    return ClipLengths(m).timeline(firstFrame, 0);
}

}  // namespace swf
