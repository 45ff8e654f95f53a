// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One table of facts about every tag kind (base/tag_codes.h names them): whether it is a
// definition (and so belongs at the top level), what it does to the display list, how a join
// treats it, and how to find the character IDs it defines and refers to.
#include <cstdint>

#include "base/tag_codes.h"
#include "tags/characters.h"

namespace swf {

// What a tag does to the objects a timeline shows, by depth.
enum class DisplayList : std::uint8_t {
    None,
    Place,                 // PlaceObject: character and depth, nothing else
    PlaceWithClipActions,  // PlaceObject2, 3, 4: may move what a depth holds, may carry clip actions
    Remove,                // empties a depth
};

// How a join treats a tag of an input.
enum class InJoin : std::uint8_t {
    Copied,
    Once,               // a file holds it once: the first one met is kept
    OnceUnlessClips,    // the background: once; with inputs in clips, each clip draws its own instead
    Merged,             // replaced by what the join makes of all inputs' ones
    FirstMainTimeline,  // describes the main timeline: kept only where that is the first input's
};

struct TagFacts {
    std::uint16_t code;
    bool definition;  // defines a character: stays at the top level of a file
    bool timeline;    // a control tag of a timeline: may stand inside a sprite
    DisplayList displayList;
    InJoin inJoin;
    CharacterFinder finder;  // nullptr: the tag holds no character IDs
};

// nullptr for a code the table does not know (such tags are kept as they are).
const TagFacts* tagFacts(std::uint16_t code);

inline DisplayList displayListOf(std::uint16_t code) {
    const TagFacts* f = tagFacts(code);
    return f ? f->displayList : DisplayList::None;
}
// PlaceObject2, 3 and 4: the placements whose flags may announce clip actions.
inline bool mayCarryClipActions(std::uint16_t code) { return displayListOf(code) == DisplayList::PlaceWithClipActions; }

}  // namespace swf
