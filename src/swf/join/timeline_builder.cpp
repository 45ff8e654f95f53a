// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/timeline_builder.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "join/made_tags.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/records.h"
#include "tags/tag_facts.h"

namespace swf {

namespace C = TagCode;

namespace {

// Where a placement's matrix is, or would go, in its body: after the flags, depth, class name
// and character ID. PlaceObject always has one, after its character ID and depth.
std::size_t matrixAt(const Tag& t, ByteReader& r) {
    if (t.code == C::PlaceObject) return 4;
    const std::uint8_t flags = r.u8();
    const bool extended = t.code != C::PlaceObject2;  // PlaceObject3 and 4: a second flags byte
    const std::uint8_t more = extended ? r.u8() : 0;
    r.u16();                       // the depth
    if (more & 0x08) r.cstring();  // the class name
    if (flags & 0x02) r.u16();     // the character
    return r.pos();
}

// A placement of the main timeline moved by (dx, dy) twips: its matrix gets the move, and a new
// object placed without one gets a matrix of the move alone; an object moved without a matrix
// keeps the one it has, moved already. The rest of the body stays byte for byte. A placement cut
// short stays as it is: a player shows nothing it cannot read either.
std::optional<std::vector<std::uint8_t>> movedPlacement(const Tag& t, std::int64_t dx, std::int64_t dy) {
    try {
        ByteReader r(t.body);
        const std::size_t at = matrixAt(t, r);
        const std::uint8_t flags = t.code == C::PlaceObject ? 0x04 : t.body[0];
        const bool hasMatrix = flags & 0x04, placesNew = (flags & 0x02) && !(flags & 0x01);
        if (!hasMatrix && !placesNew) return std::nullopt;
        r.seek(at);
        Matrix m = hasMatrix ? readMatrix(r) : Matrix{};
        m.translateX = matrixTwips(m.translateX.count() + dx);
        m.translateY = matrixTwips(m.translateY.count() + dy);
        ByteWriter w;
        w.bytes(t.body.subspan(0, at));
        appendMatrix(w, m);
        w.bytes(t.body.subspan(r.pos()));
        std::vector<std::uint8_t> body = std::move(w.buffer());
        if (t.code != C::PlaceObject) body[0] |= 0x04;
        return body;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

}  // namespace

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
    if (i > 0)
        for (std::uint16_t depth : depths_.takeAll()) out_.emitMade(C::RemoveObject2, removeObject2(depth));
    const Movie& m = parts_.movie(i);
    // Alone, the player showed the input's stage from the window's corner, wherever the stage
    // starts; here its objects show from the joined stage's.
    const Rect &own = m.header.stage, &joined = parts_.plan.header().stage;
    const std::int64_t dx = std::int64_t(joined.xMin.count()) - own.xMin.count();
    const std::int64_t dy = std::int64_t(joined.yMin.count()) - own.yMin.count();
    for (std::size_t k = 0; k < m.tags.size(); ++k) {
        if (parts_.tags.dropped(i, m.tags[k])) continue;
        Relocated r = parts_.tags.relocated(i, k);
        if (r.tag.code == C::SymbolClass && i > 0) {
            parts_.ids.materialize(r);
            r.tag = withoutDocumentClass(i, r.tag);
        }
        const DisplayList change = displayListOf(r.tag.code);
        if ((dx || dy) && (change == DisplayList::Place || change == DisplayList::PlaceWithClipActions)) {
            parts_.ids.materialize(r);
            if (auto moved = movedPlacement(r.tag, dx, dy)) r.tag.body = out_.storage().emplace_back(std::move(*moved));
        }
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
    t.body = out_.storage().emplace_back(std::move(kept.buffer()));
    return t;
}

}  // namespace swf
