// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/timeline_builder.h"


#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "join/made_tags.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/tag_facts.h"

namespace swf {

namespace C = TagCode;

// Updates the set with one tag's effect on the display list; a tag that neither places nor removes
// leaves it alone.
void DepthTracker::apply(const Tag& t) {
    const DisplayList change = displayListOf(t.code);
    if (change == DisplayList::None) return;
    ByteReader r(t.body, 0, ShortData::ReadsZero);
    if (change == DisplayList::Remove) {
        occupied_.erase(readRemoval(r, t.code).depth);
        return;
    }
    const Placement p = readPlacementHead(r, t.code);
    // A move without a character only alters the object already at that depth, so the set stays as
    // it is. A move with one swaps the character, and inserting a depth already held changes
    // nothing.
    if (!p.move || p.character) occupied_.insert(p.depth);
}

// Returns the held depths in ascending order and forgets them, so the next input is tracked from
// an empty stage.
std::vector<std::uint16_t> DepthTracker::takeAll() {
    std::vector<std::uint16_t> depths(occupied_.begin(), occupied_.end());
    occupied_.clear();
    return depths;
}

void TimelineBuilder::append(std::size_t i) {
    parts_.tags.startInput(i);
    // The removals precede the input's first tag, so the old objects leave in the frame where the
    // new ones arrive. With depths 1 and 5 held, RemoveObject2 is written for 1, then for 5.
    if (i > 0)
        for (std::uint16_t depth : depths_.takeAll()) out_.emitMade(C::RemoveObject2, removeObject2(depth));
    const Movie& m = parts_.movie(i);
    for (std::size_t k = 0; k < m.tags.size(); ++k) {
        if (parts_.tags.dropped(i, m.tags[k])) continue;
        Relocated r = parts_.tags.relocated(i, k);
        if (r.tag.code == C::SymbolClass && i > 0) {
            // The list is about to be encoded again, which shifts its entries, so the new IDs have
            // to be in the body before that.
            parts_.ids.materialize(r);
            r.tag = withoutDocumentClass(i, r.tag);
        }
        // Dropped tags never get here, so the set reflects only what is emitted.
        depths_.apply(r.tag);
        out_.emit(r, int(i), k);
    }
}

// A later ActionScript 3 input cannot bind its document class to the main timeline, which
// the first input's class already owns; the entry is left out and the user told.
Tag TimelineBuilder::withoutDocumentClass(std::size_t i, const Tag& tag) {
    ByteReader r(tag.body);
    NamedIds classes = readNamedIds(r);
    for (const NamedId& documentClass : takeEntriesOf(classes, 0))
        out_.note(i, inputs_[i].name + ": its document class " + std::string(documentClass.name) +
                  " cannot take over the main timeline after " + inputs_[0].name +
                  "; its code is kept but will not run as the document class");
    classes.after = {};  // nothing belongs after the list
    ByteWriter kept;
    appendNamedIds(kept, classes);
    Tag t = tag;
    // A deque does not move its elements when it grows at the end, so earlier tags can go on
    // referring to their bodies.
    t.body = out_.storage().emplace_back(std::move(kept.buffer()));
    return t;
}

}  // namespace swf
