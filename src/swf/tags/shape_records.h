// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the records of a shape's outline: a style change with a move, straight and curved
// edges, the end of the shape. Field widths are the smallest that hold the values.
#include <cstdint>

#include "base/byte_writer.h"

namespace swf {

// A style change record that picks styles (flags: 0x01 move, 0x02 fill style 0, 0x04 fill
// style 1, 0x08 line style) and moves the pen to (x, y); the style indices follow, written by
// the caller in the shape's index widths. A move to (0, 0) may take an empty field (leastMoveBits
// 0) or keep a one-bit one.
void appendStyleChangeWithMove(ByteWriter& w, unsigned flags, std::int32_t x, std::int32_t y,
                               unsigned leastMoveBits = 1);

enum class LineForm {
    General,   // always both deltas
    Shortest,  // a vertical or horizontal line keeps only the delta that moves
};
void appendStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy, LineForm form);
// Through the control point (cx, cy from the pen) to the anchor (ax, ay from the control point).
void appendCurvedEdge(ByteWriter& w, std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay);
// The end of the shape records, padded to a byte.
void appendShapeEnd(ByteWriter& w);

}  // namespace swf
