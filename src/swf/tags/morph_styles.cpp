// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/morph_styles.h"

#include <string>

namespace swf {

namespace {

// Four bits, so a gradient has at most 15 records.
constexpr std::uint8_t kGradientCountMask = 0x0F;
constexpr std::uint8_t kLineHasFill = 0x08;
constexpr std::uint8_t kMiterJoin = 2;
// 1 + 4 bytes for the start and 1 + 4 for the end.
constexpr std::size_t kGradientRecordSize = 10;  // two ratios and two colours with alpha

// The join style lies in bits 4 and 5: flags of 0x28 give 2, a miter join, and also have the fill
// bit 0x08 set.
unsigned joinStyle(std::uint8_t flags) { return (flags >> 4) & 0x03; }

// Pairs of start and end values are read as one piece of data, so that a pair cut short is
// reported where the pair begins.
void readColors(ByteReader& r, Rgba& start, Rgba& end) {
    const std::span<const std::uint8_t> b = r.bytes(8);
    // A shorter span leaves both colours as they were, so that no index below runs past it.
    if (b.size() < 8) return;
    start = {b[0], b[1], b[2], b[3]};
    end = {b[4], b[5], b[6], b[7]};
}

void appendColors(ByteWriter& w, const Rgba& start, const Rgba& end) {
    appendRgba(w, start);
    appendRgba(w, end);
}

void readWidths(ByteReader& r, std::uint16_t& start, std::uint16_t& end) {
    const std::span<const std::uint8_t> b = r.bytes(4);
    if (b.size() < 4) return;
    start = u16At(b, 0);
    end = u16At(b, 2);
}

MorphGradient readGradient(ByteReader& r, bool focal) {
    MorphGradient g;
    g.head = r.u8();
    // A head of 0x43 announces 3 records, so 30 bytes. The records are kept as a view, not a copy,
    // so the data under the reader must outlive the gradient.
    g.records = r.bytes((g.head & kGradientCountMask) * kGradientRecordSize);
    if (!focal) return g;
    const std::span<const std::uint8_t> points = r.bytes(4);
    if (points.size() < 4) return g;
    // The focal points are signed: 0xFF80 becomes -128, which is -0.5 in 8.8 fixed point.
    g.startFocalPoint = std::int16_t(u16At(points, 0));
    g.endFocalPoint = std::int16_t(u16At(points, 2));
    return g;
}

void appendGradient(ByteWriter& w, const MorphGradient& g, bool focal) {
    // The head is written as it stands, with the record count in its low bits. Whoever changes the
    // records must change the head to match, or a reader takes the wrong number of bytes.
    w.u8(g.head);
    w.bytes(g.records);
    if (!focal) return;
    w.u16(std::uint16_t(g.startFocalPoint));
    w.u16(std::uint16_t(g.endFocalPoint));
}

}  // namespace

MorphFillStyle readMorphFillStyle(ByteReader& r) {
    MorphFillStyle f;
    f.type = r.u8();
    if (f.type == fill_type::Solid) {
        readColors(r, f.startColor, f.endColor);
    } else if (fill_type::isGradient(f.type)) {
        f.startMatrix = readMatrix(r);
        f.endMatrix = readMatrix(r);
        // Only a focal gradient has the two focal points behind its records, so the type must be
        // passed on; the head does not tell.
        f.gradient = readGradient(r, f.type == fill_type::FocalGradient);
    } else if (fill_type::isBitmap(f.type)) {
        // Noted before the ID is read: the morph shape finder reports the reference at this place.
        f.bitmapAt = r.pos();
        f.bitmap = r.u16();
        f.startMatrix = readMatrix(r);
        f.endMatrix = readMatrix(r);
    } else {
        // The length of an unknown style cannot be told, so nothing behind it could be found
        // either.
        r.fail("unknown morph fill style type " + std::to_string(f.type));
    }
    return f;
}

void appendMorphFillStyle(ByteWriter& w, const MorphFillStyle& f) {
    w.u8(f.type);
    if (f.type == fill_type::Solid) {
        appendColors(w, f.startColor, f.endColor);
    } else if (fill_type::isGradient(f.type)) {
        appendMatrix(w, f.startMatrix);
        appendMatrix(w, f.endMatrix);
        appendGradient(w, f.gradient, f.type == fill_type::FocalGradient);
    } else if (fill_type::isBitmap(f.type)) {
        w.u16(f.bitmap);
        appendMatrix(w, f.startMatrix);
        appendMatrix(w, f.endMatrix);
    }
}

MorphLineStyle readMorphLineStyle(ByteReader& r, bool lineStyle2) {
    MorphLineStyle l;
    readWidths(r, l.startWidth, l.endWidth);
    // The older form ends after the widths and two colours, and leaves the flags at 0 and the fill
    // empty.
    if (!lineStyle2) {
        readColors(r, l.startColor, l.endColor);
        return l;
    }
    l.flags = r.u8();
    l.flags2 = r.u8();
    // The miter limit is present only for this join and lies before the fill or the colours, so
    // the join must be tested first.
    if (joinStyle(l.flags) == kMiterJoin) l.miterLimit = r.u16();
    if (l.flags & kLineHasFill)
        l.fill = readMorphFillStyle(r);
    else
        readColors(r, l.startColor, l.endColor);
    return l;
}

void appendMorphLineStyle(ByteWriter& w, const MorphLineStyle& l, bool lineStyle2) {
    w.u16(l.startWidth);
    w.u16(l.endWidth);
    if (!lineStyle2) {
        appendColors(w, l.startColor, l.endColor);
        return;
    }
    w.u8(l.flags);
    w.u8(l.flags2);
    if (joinStyle(l.flags) == kMiterJoin) w.u16(l.miterLimit);
    // The flag decides, not whether a fill is held. If the flag is set and the fill is empty, a
    // default solid fill is written, so that a reader finds a fill where the flag announces one.
    if (l.flags & kLineHasFill)
        appendMorphFillStyle(w, l.fill.value_or(MorphFillStyle{}));
    else
        appendColors(w, l.startColor, l.endColor);
}

MorphStyles readMorphStyles(ByteReader& r, bool lineStyle2) {
    MorphStyles s;
    // Each style takes at least a byte, so a hostile count cannot grow the lists past the data.
    const unsigned fills = readStyleCount(r, true, s.fillCountExtended);
    // Fills lie one behind another without sizes, so each must be read whole to find the next, and
    // all of them to find the count of lines.
    for (unsigned i = 0; i < fills; ++i) s.fills.push_back(readMorphFillStyle(r));
    const unsigned lines = readStyleCount(r, true, s.lineCountExtended);
    for (unsigned i = 0; i < lines; ++i) s.lines.push_back(readMorphLineStyle(r, lineStyle2));
    return s;
}

void appendMorphStyles(ByteWriter& w, const MorphStyles& styles, bool lineStyle2) {
    // The count comes from the list itself, so styles may be added or removed freely. The flag
    // keeps the longer form for a small count that was read in it.
    appendStyleCount(w, styles.fills.size(), true, styles.fillCountExtended);
    for (const MorphFillStyle& f : styles.fills) appendMorphFillStyle(w, f);
    appendStyleCount(w, styles.lines.size(), true, styles.lineCountExtended);
    // lineStyle2 must be the value the lines were read with, as it decides whether flags, miter
    // limits and fills are written at all.
    for (const MorphLineStyle& l : styles.lines) appendMorphLineStyle(w, l, lineStyle2);
}

}  // namespace swf
