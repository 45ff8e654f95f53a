// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tag_codes.h"
#include "tags/finders.h"
#include "tags/morph_styles.h"
#include "tags/records.h"
#include "tags/shape_records.h"
#include "tags/shape_styles.h"

namespace swf::finders {

namespace {

// The bitmap a fill names, as a reference at the place of its ID.
void referBitmap(const FillStyle& f, const ScanContext& ctx) {
    // A bitmap fill may hold kNoBitmap, which names no character; reporting it would make a
    // reference to nothing.
    if (fill_type::isBitmap(f.type) && f.bitmap != kNoBitmap) ctx.referAt(f.bitmapAt, f.bitmap);
}

// Style by style: a shape's arrays are not kept, only the bitmaps they name.
void readStyles(ByteReader& r, ShapeVersion v, const ScanContext& ctx) {
    bool extended = false;
    // Whether a fill count may take the longer form depends on the shape's version, while a line
    // count always may. The form found is not needed here, so both calls share one variable.
    const unsigned fills = readStyleCount(r, v.extendedFillCount(), extended);
    for (unsigned i = 0; i < fills; ++i) referBitmap(readFillStyle(r, v), ctx);
    const unsigned lines = readStyleCount(r, true, extended);
    for (unsigned i = 0; i < lines; ++i) {
        const LineStyle l = readLineStyle(r, v);
        // A line style names a bitmap only through a fill of its own; one with a plain colour has
        // nothing to report.
        if (l.fill) referBitmap(*l.fill, ctx);
    }
}

// Walks the shape records; style-change records may bring new style arrays with bitmap fills.
void readShapeRecords(ByteReader& r, ShapeVersion v, const ScanContext& ctx) {
    StyleIndexBits widths = readStyleIndexBits(r);
    // Takes its bits from the same reader that the style arrays are read from, so the two must
    // take turns at byte boundaries.
    BitReader bits(r);
    while (true) {
        const ShapeRecord record = readShapeRecord(bits, widths);
        if (std::holds_alternative<ShapeEnd>(record)) break;
        const auto* change = std::get_if<StyleChange>(&record);
        // Edges, and style changes without new arrays, name no bitmaps, but they still had to be
        // decoded to find where the next record starts.
        if (!change || !(change->flags & style_change::NewStyles)) continue;
        // The new arrays begin on a whole byte, so the unused bits of the current one are dropped
        // before r is read directly.
        bits.align();
        readStyles(r, v, ctx);
        // New arrays bring new index widths. With the old ones, the style indices in later records
        // would be read with the wrong number of bits.
        widths = readStyleIndexBits(r);
    }
}

void referBitmap(const MorphFillStyle& f, const ScanContext& ctx) {
    if (fill_type::isBitmap(f.type) && f.bitmap != kNoBitmap) ctx.referAt(f.bitmapAt, f.bitmap);
}

// Style by style, as for shapes.
void walkMorphStyles(ByteReader& r, bool lineStyle2, const ScanContext& ctx) {
    bool extended = false;
    const unsigned fills = readStyleCount(r, true, extended);
    for (unsigned i = 0; i < fills; ++i) referBitmap(readMorphFillStyle(r), ctx);
    const unsigned lines = readStyleCount(r, true, extended);
    for (unsigned i = 0; i < lines; ++i) {
        const MorphLineStyle l = readMorphLineStyle(r, lineStyle2);
        if (l.fill) referBitmap(*l.fill, ctx);
    }
}

}  // namespace

void shape(ByteReader& r, const ScanContext& ctx) {
    // Any code other than the first three is taken as version 4, so the table must send only shape
    // tags here.
    const ShapeVersion v{ctx.code == TagCode::DefineShape    ? 1
                         : ctx.code == TagCode::DefineShape2 ? 2
                         : ctx.code == TagCode::DefineShape3 ? 3
                                                             : 4};
    ctx.readDefined(r);
    readRect(r);
    // Version 4 has a second rectangle and a flag byte before its styles. They are read only to
    // reach the styles.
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
    // The second version adds another pair of rectangles and a flag byte, so the offset below lies
    // further on.
    if (v2) {
        readRect(r);
        readRect(r);
        r.u8();
    }
    std::uint32_t endEdgesOffset = r.u32();
    // The offset counts from just behind itself, so what remains is its upper limit: with 30 bytes
    // left, 30 passes and 31 fails. It is only checked, not followed, since the walk ends with the
    // styles.
    if (endEdgesOffset > r.remaining()) r.fail("end edges offset points past the end of the tag");
    walkMorphStyles(r, v2, ctx);
}

}  // namespace swf::finders
