// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of a shape's outline, read into values and written from them: a style change (with
// a move, style picks, new style arrays), straight and curved edges, the end of the shape. A
// record keeps the field widths it was read with, so one read and written again gives its bits;
// the helpers below build records in the smallest widths that hold their values.
#include <cstdint>
#include <variant>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

// Which fields a style change holds.
namespace style_change {
constexpr unsigned Move = 0x01, FillStyle0 = 0x02, FillStyle1 = 0x04, LineStyle = 0x08, NewStyles = 0x10;
}  // namespace style_change

struct StyleChange {
    unsigned flags = 0;  // style_change bits; never 0, which is the end of the shape
    unsigned moveBits = 0;
    std::int32_t moveX = 0, moveY = 0;
    std::uint32_t fillStyle0 = 0, fillStyle1 = 0, lineStyle = 0;  // style indices, 0: none
    bool operator==(const StyleChange&) const = default;
};

struct StraightEdge {
    unsigned bits = 2;    // of each delta, 2 to 17
    bool general = true;  // both deltas; otherwise one, vertical or horizontal
    bool vertical = false;
    std::int32_t dx = 0, dy = 0;
    bool operator==(const StraightEdge&) const = default;
};

// Through the control point (cx, cy from the pen) to the anchor (ax, ay from the control point).
struct CurvedEdge {
    unsigned bits = 2;  // of each delta, 2 to 17
    std::int32_t cx = 0, cy = 0, ax = 0, ay = 0;
    bool operator==(const CurvedEdge&) const = default;
};

struct ShapeEnd {
    bool operator==(const ShapeEnd&) const = default;
};

using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge, ShapeEnd>;

// The widths of the style indices in a style change, set by the shape and by each style change
// with new styles.
struct StyleIndexBits {
    unsigned fill = 0, line = 0;
};

// The byte that gives them: fill index bits, then line index bits.
StyleIndexBits readStyleIndexBits(ByteReader& r);
void appendStyleIndexBits(ByteWriter& w, StyleIndexBits widths);

// One record, from where the last one ended. A style change with NewStyles ends before its style
// arrays: the caller aligns the bits and reads them, and the new index widths after them.
ShapeRecord readShapeRecord(BitReader& bits, StyleIndexBits widths);
// The mirror of readShapeRecord; after a style change with NewStyles the caller flushes the bits
// and writes the style arrays and the new index widths. After ShapeEnd the bits are flushed.
void appendShapeRecord(ByteWriter& w, const ShapeRecord& record, StyleIndexBits widths);

// A style change that moves the pen to (x, y), with the fields `flags` names besides the move. A
// move to (0, 0) may take an empty field (leastMoveBits 0) or keep a one-bit one.
StyleChange styleChangeWithMove(unsigned flags, std::int32_t x, std::int32_t y, unsigned leastMoveBits = 1);
// Writes a style change with a move and its flags, without its style indices, which the caller
// writes in the shape's index widths.
void appendStyleChangeWithMove(ByteWriter& w, unsigned flags, std::int32_t x, std::int32_t y,
                               unsigned leastMoveBits = 1);

enum class LineForm {
    General,   // always both deltas
    Shortest,  // a vertical or horizontal line keeps only the delta that moves
};
// A line of deltas a record holds (±65535 twips).
StraightEdge straightEdge(std::int32_t dx, std::int32_t dy, LineForm form);
// A line of any length: as several edges along it where one cannot hold it.
void appendStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy, LineForm form);
CurvedEdge curvedEdge(std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay);
void appendCurvedEdge(ByteWriter& w, std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay);
// The end of the shape records, padded to a byte.
void appendShapeEnd(ByteWriter& w);

}  // namespace swf
