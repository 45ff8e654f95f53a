// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/place_object.h"

#include "tags/tag_facts.h"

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

// Everything of a PlaceObject2, 3 or 4 before its clip actions; true when they follow.
bool readHead(ByteReader& r, std::uint16_t code, Placement& p) {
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
        const std::size_t start = r.pos();
        skipFilterList(r);
        p.filters = r.data().subspan(start, r.pos() - start);
    }
    if (flags2 & 0x02) p.blendMode = r.u8();
    if (flags2 & 0x04) p.cacheAsBitmap = r.u8();
    p.hasImage = flags2 & 0x10;
    if (flags2 & 0x20) p.visible = r.u8();
    if (flags2 & 0x40) p.background = readRgba(r);
    if (flags & 0x80) p.clipActionsOffset = std::uint32_t(r.pos());
    return flags & 0x80;
}

}  // namespace

Placement readPlacement(ByteReader& r, std::uint16_t code, std::uint8_t version) {
    if (code == TagCode::PlaceObject) return readPlaceObject1(r);
    Placement p;
    if (readHead(r, code, p)) p.clipActions = readClipActions(r, version);
    // PlaceObject4 carries AMF data after the clip actions; it holds no character IDs.
    return p;
}

Placement readPlacementHead(ByteReader& r, std::uint16_t code) {
    if (code == TagCode::PlaceObject) return readPlaceObject1(r);
    Placement p;
    readHead(r, code, p);
    return p;
}

namespace {

void appendPlaceObject1(ByteWriter& w, const Placement& p) {
    w.u16(p.character.value_or(0));
    w.u16(p.depth);
    appendMatrix(w, p.matrix.value_or(Matrix{}));
    if (p.colorTransform) appendColorTransform(w, *p.colorTransform);
}

std::uint8_t flagsOf(const Placement& p) {
    return std::uint8_t((p.clipActions.empty() ? 0 : 0x80) | (p.clipDepth ? 0x40 : 0) | (p.name ? 0x20 : 0) |
                        (p.ratio ? 0x10 : 0) | (p.colorTransform ? 0x08 : 0) | (p.matrix ? 0x04 : 0) |
                        (p.character ? 0x02 : 0) | (p.move ? 0x01 : 0));
}

std::uint8_t moreFlagsOf(const Placement& p) {
    return std::uint8_t((p.background ? 0x40 : 0) | (p.visible ? 0x20 : 0) | (p.hasImage ? 0x10 : 0) |
                        (p.className ? 0x08 : 0) | (p.cacheAsBitmap ? 0x04 : 0) | (p.blendMode ? 0x02 : 0) |
                        (p.filters ? 0x01 : 0));
}

}  // namespace

void appendPlacement(ByteWriter& w, const Placement& p, std::uint16_t code, std::uint8_t version) {
    if (code == TagCode::PlaceObject) return appendPlaceObject1(w, p);
    w.u8(flagsOf(p));
    if (code != TagCode::PlaceObject2) w.u8(moreFlagsOf(p));
    w.u16(p.depth);
    if (p.className) w.cstring(*p.className);
    if (p.character) w.u16(*p.character);
    if (p.matrix) appendMatrix(w, *p.matrix);
    if (p.colorTransform) appendColorTransform(w, *p.colorTransform);
    if (p.ratio) w.u16(*p.ratio);
    if (p.name) w.cstring(*p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    if (p.filters) w.bytes(*p.filters);
    if (p.blendMode) w.u8(*p.blendMode);
    if (p.cacheAsBitmap) w.u8(*p.cacheAsBitmap);
    if (p.visible) w.u8(*p.visible);
    if (p.background) appendRgba(w, *p.background);
    if (!p.clipActions.empty()) appendClipActions(w, p.clipActions, version);
}

Removal readRemoval(ByteReader& r, std::uint16_t code) {
    Removal removal;
    if (code == TagCode::RemoveObject) removal.character = r.u16();
    removal.depth = r.u16();
    return removal;
}

}  // namespace swf

namespace swf {

std::optional<std::vector<std::uint8_t>> widenClipEventFlags(std::span<const std::uint8_t> body, std::uint16_t code) {
    if (!mayCarryClipActions(code) || body.empty() || !(body[0] & 0x80)) return std::nullopt;
    ByteReader reader(body);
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
    while (true) {
        auto events = r.bytes(2);
        const bool end = events[0] == 0 && events[1] == 0;
        widen(events);
        if (end) break;
        auto size = r.bytes(4);
        copy(size);
        copy(r.bytes(u32At(size, 0)));
    }
    copy(r.rest());
    return out;
}

}  // namespace swf

namespace swf {

namespace {

// The whole event records of a clip-action list, read up to the first one that is not whole.
struct ClipActionScan {
    std::vector<std::span<const std::uint8_t>> records;  // each with its flags and size fields
    std::uint32_t allEvents = 0;                         // the union of the kept records' events
    std::span<const std::uint8_t> afterEnd;              // what follows the end marker, when reached
    bool keyCodeMissing = false;
    std::string stop;  // why the list stopped before its end marker; empty when it reached it

    std::string problem() const {
        std::string p = stop;
        if (keyCodeMissing) p += (p.empty() ? "" : " and ") + std::string("has a key press event without its key code");
        return p;
    }
};

ClipActionScan scanClipActions(ByteReader& r, std::uint8_t version) {
    const bool wide = version >= 6;
    const std::size_t flagBytes = wide ? 4 : 2;
    auto readFlags = [&] { return wide ? r.u32() : std::uint32_t(r.u16()); };
    ClipActionScan scan;
    if (r.remaining() < 2 + flagBytes) {
        scan.stop = "is cut short";
        return scan;
    }
    r.skip(2 + flagBytes);  // reserved, union of all events (recomputed from what is kept)
    while (true) {
        if (r.atEnd()) {
            scan.stop = "lacks its end marker";
            return scan;
        }
        const std::size_t recordStart = r.pos();
        if (r.remaining() < flagBytes) {
            scan.stop = "is cut short";
            return scan;
        }
        const std::uint32_t events = readFlags();
        if (events == 0) break;
        if (r.remaining() < 4) {
            scan.stop = "is cut short";
            return scan;
        }
        const std::uint32_t size = r.u32();
        if (size > r.remaining()) {
            scan.stop = "is cut short";
            return scan;
        }
        r.skip(size);
        // Key press is bit 17 of the 32-bit flags; its record starts with the key code.
        if (wide && (events & clip_event::KeyPress) && size == 0) {
            scan.keyCodeMissing = true;
            continue;
        }
        scan.records.push_back(r.data().subspan(recordStart, r.pos() - recordStart));
        scan.allEvents |= events;
    }
    scan.afterEnd = r.rest();
    return scan;
}

void putFlags(std::vector<std::uint8_t>& out, std::uint32_t flags, bool wide) {
    for (int i = 0; i < (wide ? 4 : 2); ++i) out.push_back(std::uint8_t(flags >> (8 * i)));
}

}  // namespace

std::optional<ClipActionRepair> repairClipActions(std::span<const std::uint8_t> body, std::uint16_t code,
                                                  std::uint8_t version) {
    if (!mayCarryClipActions(code)) return std::nullopt;
    ByteReader r(body);
    Placement head;
    if (!readHead(r, code, head)) return std::nullopt;
    const ClipActionScan scan = scanClipActions(r, version);
    if (scan.problem().empty()) return std::nullopt;

    // What a player shows of such a placement is the placement itself: it places the character
    // whatever its event handlers hold. So the placement stays, with the whole event records
    // read before the break (a player runs those) and without the broken rest; when none is
    // whole, the list goes with its flag, as if it never had clip actions.
    ClipActionRepair repair;
    repair.problem = scan.problem();
    repair.keptEvents = scan.records.size();
    repair.body.assign(body.begin(), body.begin() + long(head.clipActionsOffset));
    if (scan.records.empty()) {
        repair.body[0] &= std::uint8_t(~0x80);
        repair.body.insert(repair.body.end(), scan.afterEnd.begin(), scan.afterEnd.end());
        return repair;
    }
    const bool wide = version >= 6;
    repair.body.push_back(0);  // reserved
    repair.body.push_back(0);
    putFlags(repair.body, scan.allEvents, wide);
    for (std::span<const std::uint8_t> record : scan.records)
        repair.body.insert(repair.body.end(), record.begin(), record.end());
    putFlags(repair.body, 0, wide);  // end marker
    repair.body.insert(repair.body.end(), scan.afterEnd.begin(), scan.afterEnd.end());
    return repair;
}

}  // namespace swf
