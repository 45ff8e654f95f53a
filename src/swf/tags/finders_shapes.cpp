// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/finders.h"
#include "tags/records.h"
#include "tags/shape_records.h"
#include "tags/shape_styles.h"
#include "base/tag_codes.h"

namespace swf::finders {

namespace {

// The bitmap a fill names, as a reference at the place of its ID.
void referBitmap(const FillStyle& f, const ScanContext& ctx) {
    if (fill_type::isBitmap(f.type) && f.bitmap != kNoBitmap) ctx.referAt(f.bitmapAt, f.bitmap);
}

// Style by style: a shape's arrays are not kept, only the bitmaps they name.
void readStyles(ByteReader& r, ShapeVersion v, const ScanContext& ctx) {
    bool extended = false;
    const unsigned fills = readStyleCount(r, v.extendedFillCount(), extended);
    for (unsigned i = 0; i < fills; ++i) referBitmap(readFillStyle(r, v), ctx);
    const unsigned lines = readStyleCount(r, true, extended);
    for (unsigned i = 0; i < lines; ++i) {
        const LineStyle l = readLineStyle(r, v);
        if (l.fill) referBitmap(*l.fill, ctx);
    }
}

unsigned readCount(ByteReader& r, bool extendable) {
    unsigned count = r.u8();
    if (count == 0xFF && extendable) count = r.u16();
    return count;
}

void readBitmapId(ByteReader& r, const ScanContext& ctx) {
    std::uint16_t id = r.u16();
    if (id != kNoBitmap) ctx.refer(r, id);
}

// Walks the shape records; style-change records may bring new style arrays with bitmap fills.
void readShapeRecords(ByteReader& r, ShapeVersion v, const ScanContext& ctx) {
    StyleIndexBits widths = readStyleIndexBits(r);
    BitReader bits(r);
    while (true) {
        const ShapeRecord record = readShapeRecord(bits, widths);
        if (std::holds_alternative<ShapeEnd>(record)) break;
        const auto* change = std::get_if<StyleChange>(&record);
        if (!change || !(change->flags & style_change::NewStyles)) continue;
        bits.align();
        readStyles(r, v, ctx);
        widths = readStyleIndexBits(r);
    }
}

void readMorphFillStyle(ByteReader& r, const ScanContext& ctx) {
    std::uint8_t type = r.u8();
    if (type == 0x00) {
        r.skip(8);
    } else if (fill_type::isGradient(type)) {
        readMatrix(r);
        readMatrix(r);
        unsigned count = r.u8() & 0x0F;
        r.skip(count * 10);
        if (type == 0x13) r.skip(4);
    } else if (fill_type::isBitmap(type)) {
        readBitmapId(r, ctx);
        readMatrix(r);
        readMatrix(r);
    } else {
        r.fail("unknown morph fill style type " + std::to_string(type));
    }
}

}  // namespace

void shape(ByteReader& r, const ScanContext& ctx) {
    const ShapeVersion v{ctx.code == TagCode::DefineShape    ? 1
                         : ctx.code == TagCode::DefineShape2 ? 2
                         : ctx.code == TagCode::DefineShape3 ? 3
                                                             : 4};
    ctx.readDefined(r);
    readRect(r);
    if (v.version == 4) {
        readRect(r);
        r.u8();
    }
    readStyles(r, v, ctx);
    readShapeRecords(r, v, ctx);
}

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
