// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/shape_styles.h"

#include <string>

namespace swf {

namespace {

// Converts a shape's fill and line styles between bytes and values, in pairs of functions that
// must agree on the order of fields. The array functions handle a count and then each style; a
// line style may hold a whole fill style, which goes through the same fill functions. The version
// decides the layout but is not kept in the values, so writing the same bytes back takes the
// version they were read with. Gradient records are a view of the bytes read, which must outlive
// the styles.
constexpr std::uint8_t kExtendedCount = 0xFF;
constexpr std::uint8_t kGradientCountMask = 0x0F;
constexpr std::uint8_t kLineHasFill = 0x08;
constexpr std::uint8_t kMiterJoin = 2;

// The join sits in bits 4 and 5: flags of 0x28 give 2, a miter join, and also have the fill bit
// 0x08 set.
unsigned joinStyle(std::uint8_t flags) { return (flags >> 4) & 0x03; }

std::size_t gradientRecordSize(ShapeVersion v) { return v.alpha() ? 5 : 4; }  // a ratio and a colour

Rgba readColor(ByteReader& r, bool alpha) { return alpha ? readRgba(r) : readRgb(r); }

void appendColor(ByteWriter& w, const Rgba& c, bool alpha) { alpha ? appendRgba(w, c) : appendRgb(w, c); }

Gradient readGradient(ByteReader& r, ShapeVersion v, bool focal) {
    Gradient g;
    g.head = r.u8();
    // The upper bits of the head are modes and must be masked off: a head of 0x43 with alpha
    // colours means 3 records of 5 bytes, 15 in all.
    g.records = r.bytes((g.head & kGradientCountMask) * gradientRecordSize(v));
    // Read as a piece of data, so that a cut focal point is reported as the records are.
    if (focal) g.focalPoint = std::int16_t(u16At(r.bytes(2), 0));
    return g;
}

void appendGradient(ByteWriter& w, const Gradient& g, bool focal) {
    // The head carries the record count, so whoever swaps the records must also update its low 4
    // bits.
    w.u8(g.head);
    w.bytes(g.records);
    if (focal) w.u16(std::uint16_t(g.focalPoint));
}

}  // namespace

FillStyle readFillStyle(ByteReader& r, ShapeVersion v) {
    FillStyle f;
    f.type = r.u8();
    if (f.type == fill_type::Solid) {
        f.color = readColor(r, v.alpha());
    } else if (fill_type::isGradient(f.type)) {
        f.matrix = readMatrix(r);
        f.gradient = readGradient(r, v, f.type == fill_type::FocalGradient);
    } else if (fill_type::isBitmap(f.type)) {
        // Taken before the ID is read, so that it is the offset of the ID's first byte.
        f.bitmapAt = r.pos();
        f.bitmap = r.u16();
        f.matrix = readMatrix(r);
    } else {
        // A fill style has no length of its own, so past an unknown type there is no telling where
        // the next style starts.
        r.fail("unknown fill style type " + std::to_string(f.type));
    }
    return f;
}

void appendFillStyle(ByteWriter& w, const FillStyle& f, ShapeVersion v) {
    w.u8(f.type);
    if (f.type == fill_type::Solid) {
        appendColor(w, f.color, v.alpha());
    } else if (fill_type::isGradient(f.type)) {
        appendMatrix(w, f.matrix);
        appendGradient(w, f.gradient, f.type == fill_type::FocalGradient);
    } else if (fill_type::isBitmap(f.type)) {
        w.u16(f.bitmap);
        appendMatrix(w, f.matrix);
    }
}

LineStyle readLineStyle(ByteReader& r, ShapeVersion v) {
    LineStyle l;
    l.width = r.u16();
    // Before version 4 a line style is just a width and a colour; the flags, miter limit and fill
    // keep their defaults.
    if (!v.lineStyle2()) {
        l.color = readColor(r, v.alpha());
        return l;
    }
    l.flags = r.u8();
    l.flags2 = r.u8();
    // The limit is present only for a miter join and lies before the colour or fill, so skipping
    // this test would shift everything after it.
    if (joinStyle(l.flags) == kMiterJoin) l.miterLimit = r.u16();
    if (l.flags & kLineHasFill)
        l.fill = readFillStyle(r, v);
    else
        l.color = readRgba(r);
    return l;
}

void appendLineStyle(ByteWriter& w, const LineStyle& l, ShapeVersion v) {
    w.u16(l.width);
    if (!v.lineStyle2()) {
        appendColor(w, l.color, v.alpha());
        return;
    }
    w.u8(l.flags);
    w.u8(l.flags2);
    if (joinStyle(l.flags) == kMiterJoin) w.u16(l.miterLimit);
    // The flag decides the layout. If it is set while no fill is held, a default solid fill is
    // written so that the bytes still match the flag.
    if (l.flags & kLineHasFill)
        appendFillStyle(w, l.fill.value_or(FillStyle{}), v);
    else
        appendRgba(w, l.color);
}

unsigned readStyleCount(ByteReader& r, bool extendable, bool& extended) {
    unsigned count = r.u8();
    // Where the count cannot be extended, 0xFF is simply a count of 255.
    extended = count == kExtendedCount && extendable;
    if (extended) count = r.u16();
    return count;
}

void appendStyleCount(ByteWriter& w, std::size_t count, bool extendable, bool extended) {
    // A count of 255 needs the long form too, because its single byte would be taken for the
    // marker. The count must fit in 16 bits.
    if (extendable && (extended || count >= kExtendedCount)) {
        w.u8(kExtendedCount);
        w.u16(std::uint16_t(count));
    } else {
        w.u8(std::uint8_t(count));
    }
}

ShapeStyles readShapeStyles(ByteReader& r, ShapeVersion v) {
    ShapeStyles s;
    // Each style takes at least a byte, so a hostile count cannot grow the lists past the data.
    const unsigned fills = readStyleCount(r, v.extendedFillCount(), s.fillCountExtended);
    for (unsigned i = 0; i < fills; ++i) s.fills.push_back(readFillStyle(r, v));
    // Line counts may be extended in every version, fill counts only from version 2 on.
    const unsigned lines = readStyleCount(r, true, s.lineCountExtended);
    for (unsigned i = 0; i < lines; ++i) s.lines.push_back(readLineStyle(r, v));
    return s;
}

void appendShapeStyles(ByteWriter& w, const ShapeStyles& styles, ShapeVersion v) {
    appendStyleCount(w, styles.fills.size(), v.extendedFillCount(), styles.fillCountExtended);
    for (const FillStyle& f : styles.fills) appendFillStyle(w, f, v);
    appendStyleCount(w, styles.lines.size(), true, styles.lineCountExtended);
    for (const LineStyle& l : styles.lines) appendLineStyle(w, l, v);
}

}  // namespace swf
