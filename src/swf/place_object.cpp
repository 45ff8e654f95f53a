/*
 * Decodes the four kinds of placement tag into one Placement, reading the optional fields in the
 * order the body holds them. It also rewrites the clip actions of older files with wider event
 * flags, using the decoder to find where those actions begin and copying the rest of the body
 * unchanged.
 */
#include "place_object.h"

#include "tag_facts.h"

namespace swf {

namespace {

// The oldest form has no flags: the character, depth and matrix are always there, and a colour
// transform follows only if bytes remain.
Placement readPlaceObject1(ByteReader& r) {
    Placement p;
    p.character = r.u16();
    p.characterOffset = 0;
    p.depth = r.u16();
    p.matrix = readMatrix(r);
    if (!r.atEnd()) p.colorTransform = readColorTransform(r, false);
    return p;
}

}  // namespace

Placement readPlacement(ByteReader& r, std::uint16_t code, std::uint8_t version) {
    if (code == TagCode::PlaceObject) return readPlaceObject1(r);

    Placement p;
    const std::uint8_t flags = r.u8();
    // PlaceObject2 has a single flag byte; zero here switches off every later field that depends
    // on the second one.
    const std::uint8_t flags2 = code == TagCode::PlaceObject2 ? 0 : r.u8();
    p.depth = r.u16();
    p.move = flags & 0x01;
    if (flags2 & 0x08) p.className = r.cstring();
    if (flags & 0x02) {
        p.characterOffset = std::uint32_t(r.pos());
        p.character = r.u16();
    }
    if (flags & 0x04) p.matrix = readMatrix(r);
    if (flags & 0x08) p.colorTransform = readColorTransform(r, true);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.cstring();
    if (flags & 0x40) p.clipDepth = r.u16();
    if (flags2 & 0x01) {
        p.hasFilters = true;
        // The filters are not kept, but they have to be passed to reach the fields after them.
        skipFilterList(r);
    }
    if (flags2 & 0x02) p.blendMode = r.u8();
    if (flags2 & 0x04) p.cacheAsBitmap = r.u8();
    if (flags2 & 0x20) p.visible = r.u8();
    if (flags2 & 0x40) p.background = readRgba(r);
    if (flags & 0x80) {
        p.clipActionsOffset = std::uint32_t(r.pos());
        p.clipActions = readClipActions(r, version);
    }
    // PlaceObject4 carries AMF data after the clip actions; it holds no character IDs.
    return p;
}

}  // namespace swf

namespace swf {

std::optional<std::vector<std::uint8_t>> widenClipEventFlags(std::span<const std::uint8_t> body, std::uint16_t code) {
    const bool placement = code == TagCode::PlaceObject2 || code == TagCode::PlaceObject3 || code == TagCode::PlaceObject4;
    if (!placement || body.empty() || !(body[0] & 0x80)) return std::nullopt;
    ByteReader reader(body);
    // Version 5 makes the decoder read 16-bit event flags. Only the offset of the clip actions is
    // used from the result.
    const Placement p = readPlacement(reader, code, 5);
    ByteReader r(body);
    r.skip(p.clipActionsOffset);
    std::vector<std::uint8_t> out(body.begin(), body.begin() + long(p.clipActionsOffset));
    auto copy = [&](std::span<const std::uint8_t> s) { out.insert(out.end(), s.begin(), s.end()); };
    copy(r.bytes(2));  // reserved
    auto widen = [&](std::span<const std::uint8_t> s) {
        copy(s);
        out.push_back(0);
        out.push_back(0);
    };
    widen(r.bytes(2));  // all events
    // Copies the records up to and including the one with zero events, which ends the list and is
    // widened too. A body with one record grows by 6 bytes: 2 for the combined events, 2 for the
    // record and 2 for the end mark.
    while (true) {
        auto events = r.bytes(2);
        const bool end = events[0] == 0 && events[1] == 0;
        widen(events);
        if (end) break;
        auto size = r.bytes(4);
        copy(size);
        // The little-endian size counts the bytes after it and not the flags, so it stays valid as
        // copied.
        copy(r.bytes(std::uint32_t(size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t(size[3]) << 24)));
    }
    // Whatever follows the list, such as the data of a PlaceObject4, is kept.
    copy(r.rest());
    return out;
}

}  // namespace swf
