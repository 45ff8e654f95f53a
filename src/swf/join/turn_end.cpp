// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/turn_end.h"

#include <algorithm>
#include <bitset>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/avm1_sites.h"
#include "code/avm1_turn_end.h"
#include "file/writer.h"
#include "tags/place_object.h"
#include "tags/small_tags.h"
#include "tags/tag_facts.h"

namespace swf {

namespace {

namespace C = TagCode;

// Gives a movie's tag list a one-frame sprite, the init actions that go with it, and a first-frame
// placement of it that carries clip actions. Timer code is rewritten first; then the character IDs
// and main-timeline depths in use are gathered, so that the lowest free ones can go into the new
// bodies. Tags only view their bodies, which are kept in the caller's deque: it must outlive the
// tags, and appending to it leaves earlier bodies where they are.
constexpr std::size_t kIds = 0x10000;
constexpr char kControllerName[] = "vantorelTurn";

using Used = std::bitset<kIds>;

// The search starts at 1, so 0 is never handed out: with 1 and 2 used it returns 3. It throws once
// 1 to 65535 are all taken.
std::uint16_t firstFree(const Used& used, const char* what) {
    for (std::size_t v = 1; v < kIds; ++v)
        if (!used[v]) return std::uint16_t(v);
    throw SwfError(std::string("the movie uses every ") + what +
                   ", so the join cannot add the clip that ends its turn");
}

// A plain byte search that parses nothing, so a hit may be mere data; it only decides whether a
// rewrite is worth trying.
bool mentions(std::span<const std::uint8_t> bytes, std::string_view text) {
    const auto same = [](std::uint8_t b, char c) { return b == std::uint8_t(c); };
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), same) != bytes.end();
}

// The movie's code with its timers recorded, where it names them.
void recordTimers(std::vector<Tag>& tags, std::uint8_t version, std::size_t input,
                  std::deque<std::vector<std::uint8_t>>& storage) {
    for (Tag& t : tags) {
        // A sprite is let through as well, since its body nests tags that can hold code.
        if (!mayHoldAvm1Code(t.code) && t.code != C::DefineSprite) continue;
        if (!mentions(t.body, "setInterval") && !mentions(t.body, "setTimeout")) continue;
        auto body = withAvm1CodeRewritten(t.code, t.body, version, [input](std::span<const std::uint8_t> code) {
            return withTimersRecorded(code, input);
        });
        // Without a new body the tag keeps the one it had.
        if (body) t.body = storage.emplace_back(std::move(*body));
    }
}

Tag made(std::uint16_t code, std::vector<std::uint8_t> body, std::deque<std::vector<std::uint8_t>>& storage) {
    return Tag{.code = code, .longHeader = false, .offset = 0, .body = storage.emplace_back(std::move(body))};
}

}  // namespace

std::vector<Tag> withTurnEnd(std::vector<Tag> tags, std::uint8_t version, std::uint32_t turnFrames, std::size_t input,
                             std::deque<std::vector<std::uint8_t>>& storage) {
    recordTimers(tags, version, input, storage);
    auto ids = std::make_unique<Used>(), depths = std::make_unique<Used>();
    for (const Tag& t : tags) {
        const TagFacts* facts = tagFacts(t.code);
        // A definition's ID is its first two bytes; a shorter body has none to read.
        if (facts && facts->definition && t.body.size() >= 2) ids->set(u16At(t.body, 0));
        // Only this list's placements count, because a sprite's inner depths belong to its own
        // display list.
        if (facts && facts->displayList != DisplayList::None && facts->displayList != DisplayList::Remove) {
            ByteReader r(t.body);
            try {
                depths->set(readPlacementHead(r, t.code).depth);
            } catch (const SwfError&) {
                // A placement that does not read places nothing the player keeps.
            }
        }
    }
    const std::uint16_t id = firstFree(*ids, "character ID");
    const std::uint16_t depth = firstFree(*depths, "depth");

    ByteWriter sprite;
    // The frame count of 1 matches the single ShowFrame written next.
    appendSpriteHead(sprite, {id, 1});
    appendTagRecord(sprite, C::ShowFrame, {});
    appendTagRecord(sprite, C::End, {});

    ByteWriter init;
    // A DoInitAction body begins with the ID of the sprite it belongs to, then its actions.
    init.u16(id);
    init.bytes(timerRecordingActions(input));

    const std::vector<std::uint8_t> actions = turnEndActions(turnFrames, input);
    Placement p{.depth = depth, .character = id, .name = kControllerName};
    p.clipActions.push_back(ClipAction{.events = clip_event::Load | clip_event::EnterFrame, .actions = actions});
    ByteWriter place;
    appendPlacement(place, p, C::PlaceObject2, version);

    // Ahead of the movie's own code, so that its first call finds the recording functions.
    const auto firstCode = std::ranges::find_if(tags, [](const Tag& t) {
        // ShowFrame and End stop the search too, so a first frame without code still gets the
        // sprite before it ends.
        return t.code == C::DoAction || t.code == C::DoInitAction || t.code == C::ShowFrame || t.code == C::End;
    });
    tags.insert(firstCode, {made(C::DefineSprite, std::move(sprite.buffer()), storage),
                            made(C::DoInitAction, std::move(init.buffer()), storage)});
    // Searched afresh, since the insertion above invalidated the iterators. DoAction, ShowFrame
    // becomes DefineSprite, DoInitAction, DoAction, PlaceObject2, ShowFrame.
    const auto firstFrameEnd =
        std::ranges::find_if(tags, [](const Tag& t) { return t.code == C::ShowFrame || t.code == C::End; });
    tags.insert(firstFrameEnd, made(C::PlaceObject2, std::move(place.buffer()), storage));
    return tags;
}

}  // namespace swf
