// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/shape_records.h"

#include <algorithm>
#include <cstdlib>

#include "tags/records.h"

namespace swf {

namespace {

// An edge's deltas take a 4-bit count of bits plus 2: never fewer than 2.
constexpr unsigned kEdgeBitsBias = 2;

// Called once readShapeRecord has taken the leading 1 bit. The straight flag comes before the
// width count in both forms, and all deltas of an edge share one width: a count of 3 gives 5-bit
// deltas, -16 to 15.
ShapeRecord readEdge(BitReader& bits) {
    const bool straight = bits.flag();
    const unsigned n = bits.ub(4) + kEdgeBitsBias;
    if (!straight) {
        CurvedEdge e;
        e.bits = n;
        e.cx = bits.sb(n);
        e.cy = bits.sb(n);
        e.ax = bits.sb(n);
        e.ay = bits.sb(n);
        return e;
    }
    StraightEdge e;
    e.bits = n;
    e.general = bits.flag();
    if (e.general) {
        e.dx = bits.sb(n);
        e.dy = bits.sb(n);
        return e;
    }
    // This flag is present only when a single delta is stored; the delta that is not read stays 0.
    e.vertical = bits.flag();
    (e.vertical ? e.dy : e.dx) = bits.sb(n);
    return e;
}

}  // namespace

// A byte of 0x21 gives 2-bit fill indices and 1-bit line indices.
StyleIndexBits readStyleIndexBits(ByteReader& r) {
    const std::uint8_t counts = r.u8();
    return {unsigned(counts >> 4), unsigned(counts & 0x0F)};
}

// The two fields fill exactly one byte, so the writer has to stand at a byte boundary for
// readStyleIndexBits to find it, and neither width may exceed 15.
void appendStyleIndexBits(ByteWriter& w, StyleIndexBits widths) {
    w.ub(4, widths.fill);
    w.ub(4, widths.line);
}

ShapeRecord readShapeRecord(BitReader& bits, StyleIndexBits widths) {
    if (bits.flag()) return readEdge(bits);
    StyleChange c;
    c.flags = bits.ub(5);
    // Six zero bits in all mark the end. The padding after them is not read here.
    if (c.flags == 0) return ShapeEnd{};
    if (c.flags & style_change::Move) {
        // Unlike an edge's count this one has no bias, so a width of 0 is possible and the range
        // is 0 to 31.
        c.moveBits = bits.ub(5);
        c.moveX = bits.sb(c.moveBits);
        c.moveY = bits.sb(c.moveBits);
    }
    // These indices use the widths in force before this record even when NewStyles is set, since
    // the new widths lie behind the new style arrays.
    if (c.flags & style_change::FillStyle0) c.fillStyle0 = bits.ub(widths.fill);
    if (c.flags & style_change::FillStyle1) c.fillStyle1 = bits.ub(widths.fill);
    if (c.flags & style_change::LineStyle) c.lineStyle = bits.ub(widths.line);
    return c;
}

// Writes the fields in the widths the record holds and does not widen them, so code that changes a
// delta or a move must set its width again.
void appendShapeRecord(ByteWriter& w, const ShapeRecord& record, StyleIndexBits widths) {
    if (const auto* c = std::get_if<StyleChange>(&record)) {
        w.ub(1, 0);  // not an edge
        // Flags of 0 would put out the same six bits as the end of the shape and be read back as
        // that.
        w.ub(5, c->flags);
        if (c->flags & style_change::Move) {
            w.ub(5, c->moveBits);
            w.sb(c->moveBits, c->moveX);
            w.sb(c->moveBits, c->moveY);
        }
        if (c->flags & style_change::FillStyle0) w.ub(widths.fill, c->fillStyle0);
        if (c->flags & style_change::FillStyle1) w.ub(widths.fill, c->fillStyle1);
        if (c->flags & style_change::LineStyle) w.ub(widths.line, c->lineStyle);
    } else if (const auto* e = std::get_if<StraightEdge>(&record)) {
        w.ub(1, 1);  // edge
        w.ub(1, 1);  // straight
        // The width must be 2 to 17: 7 is stored as 5, while anything below 2 would wrap round in
        // this unsigned subtraction.
        w.ub(4, e->bits - kEdgeBitsBias);
        w.ub(1, e->general);
        if (e->general) {
            w.sb(e->bits, e->dx);
            w.sb(e->bits, e->dy);
        } else {
            w.ub(1, e->vertical);
            w.sb(e->bits, e->vertical ? e->dy : e->dx);
        }
    } else if (const auto* e = std::get_if<CurvedEdge>(&record)) {
        w.ub(1, 1);  // edge
        w.ub(1, 0);  // curved
        w.ub(4, e->bits - kEdgeBitsBias);
        w.sb(e->bits, e->cx);
        w.sb(e->bits, e->cy);
        w.sb(e->bits, e->ax);
        w.sb(e->bits, e->ay);
    } else {
        w.ub(6, 0);  // not an edge, no fields
        // Only the end pads to a byte; every other record leaves the next one to start at the very
        // next bit.
        w.flushBits();
    }
}

// The style indices stay 0 whatever flags are given, so a caller that names them fills them in
// before writing the record.
StyleChange styleChangeWithMove(unsigned flags, std::int32_t x, std::int32_t y, unsigned leastMoveBits) {
    StyleChange c;
    c.flags = flags | style_change::Move;
    c.moveBits = signedBitsForAll({x, y}, leastMoveBits);
    c.moveX = x;
    c.moveY = y;
    return c;
}

// The flags still announce the indices, so the caller must write them next, before any other
// record: fill 0, fill 1, then line.
void appendStyleChangeWithMove(ByteWriter& w, unsigned flags, std::int32_t x, std::int32_t y, unsigned leastMoveBits) {
    // Index widths of 0 leave the indices out, for the caller to write.
    appendShapeRecord(w, styleChangeWithMove(flags, x, y, leastMoveBits), StyleIndexBits{});
}

StraightEdge straightEdge(std::int32_t dx, std::int32_t dy, LineForm form) {
    StraightEdge e{.bits = signedBitsForAll({dx, dy}, kEdgeBitsBias), .dx = dx, .dy = dy};
    // A slanted line needs both deltas whatever the form. With Shortest, (0, 40) becomes a
    // vertical edge that stores only 40, (40, 0) a horizontal one, and (0, 0) counts as vertical.
    e.general = form == LineForm::General || (dx != 0 && dy != 0);
    e.vertical = !e.general && dx == 0;
    return e;
}

void appendStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy, LineForm form) {
    // An edge record's deltas hold at most 17 bits (a 4-bit count plus 2), ±65535 twips; a longer
    // line, such as a side of a stage-sized rectangle on a huge stage, is written as several
    // edges along it.
    constexpr std::int64_t kLongestDelta = 65535;
    // Widened before std::abs, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t longest = std::max(std::abs(std::int64_t(dx)), std::abs(std::int64_t(dy)));
    if (longest > kLongestDelta) {
        // Rounded up, so that no piece exceeds the limit: 65536 takes 2 pieces, 131070 also 2, and
        // 131071 takes 3.
        const std::int64_t pieces = (longest + kLongestDelta - 1) / kLongestDelta;
        for (std::int64_t i = 0; i < pieces; ++i) {
            const auto part = [&](std::int32_t d) {
                // Each piece is the difference of two running totals, so the pieces add up to
                // exactly d and the pen ends where one edge would have left it. For d = 100001 in
                // 2 pieces they are 50000 and 50001.
                return std::int32_t(std::int64_t(d) * (i + 1) / pieces - std::int64_t(d) * i / pieces);
            };
            // Each part is within the limit, so the recursion goes one level deep.
            appendStraightEdge(w, part(dx), part(dy), form);
        }
        return;
    }
    appendShapeRecord(w, straightEdge(dx, dy, form), StyleIndexBits{});
}

// Curves are not split as long lines are, so each delta must fit in 17 bits.
CurvedEdge curvedEdge(std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay) {
    return {.bits = signedBitsForAll({cx, cy, ax, ay}, kEdgeBitsBias), .cx = cx, .cy = cy, .ax = ax, .ay = ay};
}

void appendCurvedEdge(ByteWriter& w, std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay) {
    appendShapeRecord(w, curvedEdge(cx, cy, ax, ay), StyleIndexBits{});
}

void appendShapeEnd(ByteWriter& w) { appendShapeRecord(w, ShapeEnd{}, StyleIndexBits{}); }

}  // namespace swf
