#include "place_object.h"

#include "tag_facts.h"

namespace swf {

namespace {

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
        skipFilterList(r);
    }
    if (flags2 & 0x02) p.blendMode = r.u8();
    if (flags2 & 0x04) p.cacheAsBitmap = r.u8();
    if (flags2 & 0x20) p.visible = r.u8();
    if (flags2 & 0x40) p.background = readRgba(r);
    if (flags & 0x80) p.clipActions = readClipActions(r, version);
    // PlaceObject4 carries AMF data after the clip actions; it holds no character IDs.
    return p;
}

}  // namespace swf
