// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/finders.h"
#include "tags/records.h"
#include "base/tag_codes.h"

namespace swf::finders {

namespace {

// A bitmap fill without a bitmap. Any other value names a character, 0 included: some
// producers define their bitmaps as character 0.
constexpr std::uint16_t kNoBitmap = 0xFFFF;

bool isBitmapFill(std::uint8_t type) { return type >= 0x40 && type <= 0x43; }
// 0x11 is not among them, so a fill of that type ends in the unknown-type failure.
bool isGradientFill(std::uint8_t type) { return type == 0x10 || type == 0x12 || type == 0x13; }

// The shape version decides the colour size, the fill count's range and the form of the line
// styles, so it is passed down to the readers that depend on it.
struct ShapeKind {
    int version;  // 1 to 4 for DefineShape..DefineShape4
    bool alpha() const { return version >= 3; }
};

// The two ID bytes are consumed even when they name no bitmap, so the matrix after them is read
// from the right place.
void readBitmapId(ByteReader& r, const ScanContext& ctx) {
    std::uint16_t id = r.u16();
    if (id != kNoBitmap) ctx.refer(r, id);
}

void readGradient(ByteReader& r, ShapeKind kind, bool focal) {
    // Only the low four bits count the stops. Each stop is a ratio byte and a colour of three
    // bytes, or four with alpha: 0x43 means 3 stops, 12 bytes or 15 with alpha.
    unsigned count = r.u8() & 0x0F;
    r.skip(count * (kind.alpha() ? 5 : 4));
    // The focal point, a 16-bit number that only type 0x13 stores.
    if (focal) r.skip(2);
}

void readFillStyle(ByteReader& r, ShapeKind kind, const ScanContext& ctx) {
    std::uint8_t type = r.u8();
    if (type == 0x00) {
        kind.alpha() ? readRgba(r) : readRgb(r);
    } else if (isGradientFill(type)) {
        readMatrix(r);
        readGradient(r, kind, type == 0x13);
    } else if (isBitmapFill(type)) {
        // A bitmap fill stores its ID before the matrix, whereas a gradient stores its matrix
        // first.
        readBitmapId(r, ctx);
        readMatrix(r);
    } else {
        // The length of an unknown fill cannot be told, so nothing after it could be located.
        r.fail("unknown fill style type " + std::to_string(type));
    }
}

// In an extendable count, 0xFF announces a 16-bit count: FF 2C 01 gives 300. Otherwise 0xFF is
// simply 255.
unsigned readCount(ByteReader& r, bool extendable) {
    unsigned count = r.u8();
    if (count == 0xFF && extendable) count = r.u16();
    return count;
}

void readStyles(ByteReader& r, ShapeKind kind, const ScanContext& ctx) {
    // Only the fill count depends on the version; the line count is extendable in DefineShape too.
    unsigned fills = readCount(r, kind.version >= 2);
    for (unsigned i = 0; i < fills; ++i) readFillStyle(r, kind, ctx);
    unsigned lines = readCount(r, true);
    for (unsigned i = 0; i < lines; ++i) {
        r.u16();  // width
        if (kind.version < 4) {
            kind.alpha() ? readRgba(r) : readRgb(r);
            continue;
        }
        std::uint8_t flags = r.u8();
        std::uint8_t flags2 = r.u8();
        bool hasFill = flags & 0x08;
        // Bits 4 and 5 hold the join style, and only style 2, the miter join, stores a limit:
        // flags 0x28 mean a limit and then a fill.
        if (((flags >> 4) & 0x03) == 2) r.u16();  // miter limit
        (void)flags2;
        // The fill replaces the colour and may be a bitmap fill, so it goes through readFillStyle
        // to have its ID reported.
        if (hasFill)
            readFillStyle(r, kind, ctx);
        else
            readRgba(r);
    }
}

// Walks the shape records; style-change records may bring new style arrays with bitmap fills.
void readShapeRecords(ByteReader& r, ShapeKind kind, const ScanContext& ctx) {
    // The high half is the width in bits of a fill index, the low half that of a line index: 0x21
    // means 2 and 1.
    std::uint8_t counts = r.u8();
    unsigned fillBits = counts >> 4, lineBits = counts & 0x0F;
    BitReader bits(r);
    while (true) {
        if (bits.flag()) {  // edge
            bool straight = bits.flag();
            // The width is stored less two, so four bits cover 2 to 17 bits per delta.
            unsigned n = bits.ub(4) + 2;
            if (straight) {
                // A general line has both deltas; otherwise one more bit tells vertical from
                // horizontal and a single delta follows.
                if (bits.flag()) {
                    bits.sb(n);
                    bits.sb(n);
                } else {
                    bits.flag();
                    bits.sb(n);
                }
            } else {
                // A curve stores the control point's two deltas, then the anchor point's.
                bits.sb(n);
                bits.sb(n);
                bits.sb(n);
                bits.sb(n);
            }
            continue;
        }
        unsigned flags = bits.ub(5);
        if (flags == 0) break;  // end of shape
        if (flags & 0x01) {
            // A move carries its own five-bit width, used for both coordinates.
            unsigned n = bits.ub(5);
            bits.sb(n);
            bits.sb(n);
        }
        if (flags & 0x02) bits.ub(fillBits);
        if (flags & 0x04) bits.ub(fillBits);
        if (flags & 0x08) bits.ub(lineBits);
        if (flags & 0x10) {
            // The style arrays start on a byte boundary and are read through r itself, so the rest
            // of the current byte has to be dropped first.
            bits.align();
            readStyles(r, kind, ctx);
            // The new arrays come with their own index widths, which hold for all records up to
            // the next change; the old widths would misread every later index.
            std::uint8_t newCounts = r.u8();
            fillBits = newCounts >> 4;
            lineBits = newCounts & 0x0F;
        }
    }
}

void readMorphFillStyle(ByteReader& r, const ScanContext& ctx) {
    std::uint8_t type = r.u8();
    if (type == 0x00) {
        // Start and end colour, four bytes each.
        r.skip(8);
    } else if (isGradientFill(type)) {
        readMatrix(r);
        readMatrix(r);
        unsigned count = r.u8() & 0x0F;
        // Each stop holds a ratio and a four-byte colour for the start and again for the end, ten
        // bytes in all.
        r.skip(count * 10);
        if (type == 0x13) r.skip(4);
    } else if (isBitmapFill(type)) {
        readBitmapId(r, ctx);
        readMatrix(r);
        readMatrix(r);
    } else {
        r.fail("unknown morph fill style type " + std::to_string(type));
    }
}

}  // namespace

// Any code other than the first three is read as DefineShape4, so the tag table must send only
// shape tags here.
void shape(ByteReader& r, const ScanContext& ctx) {
    ShapeKind kind{ctx.code == TagCode::DefineShape    ? 1
                   : ctx.code == TagCode::DefineShape2 ? 2
                   : ctx.code == TagCode::DefineShape3 ? 3
                                                       : 4};
    ctx.readDefined(r);
    readRect(r);
    // DefineShape4 adds the edge bounds and a flag byte before the styles.
    if (kind.version == 4) {
        readRect(r);
        r.u8();
    }
    readStyles(r, kind, ctx);
    readShapeRecords(r, kind, ctx);
}

// Reads up to the end of the line styles and leaves the edges unread, so the references come from
// the style arrays alone.
void morphShape(ByteReader& r, const ScanContext& ctx) {
    const bool v2 = ctx.code == TagCode::DefineMorphShape2;
    ctx.readDefined(r);
    readRect(r);
    readRect(r);
    if (v2) {
        readRect(r);
        readRect(r);
        r.u8();
    }
    std::uint32_t endEdgesOffset = r.u32();
    // Counted from the end of the offset field itself; an offset equal to the bytes left still
    // passes. The value is only checked, not followed.
    if (endEdgesOffset > r.remaining()) r.fail("end edges offset points past the end of the tag");
    unsigned fills = readCount(r, true);
    for (unsigned i = 0; i < fills; ++i) readMorphFillStyle(r, ctx);
    unsigned lines = readCount(r, true);
    for (unsigned i = 0; i < lines; ++i) {
        r.skip(4);  // start and end width
        if (!v2) {
            r.skip(8);
            continue;
        }
        std::uint8_t flags = r.u8();
        r.u8();
        if (((flags >> 4) & 0x03) == 2) r.u16();
        if (flags & 0x08)
            readMorphFillStyle(r, ctx);
        else
            r.skip(8);
    }
}

}  // namespace swf::finders
