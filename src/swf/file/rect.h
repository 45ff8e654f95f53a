// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RECT, the record of a file's stage and of every bounding box: its value, its reader and its
// writer.
#include <cstdint>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

// Coordinates are in twips (1/20 pixel).
struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    unsigned bits = 0;  // field width used in the file; 0 lets the writer choose the smallest
    std::int32_t width() const { return xMax - xMin; }
    std::int32_t height() const { return yMax - yMin; }
    bool operator==(const Rect& o) const {
        return xMin == o.xMin && xMax == o.xMax && yMin == o.yMin && yMax == o.yMax;
    }
};

Rect readRect(ByteReader& r);
// Writes the smallest field width that holds the values, or the rectangle's own width when that
// is wider, and ends on a byte boundary.
void appendRect(ByteWriter& w, const Rect& r);

}  // namespace swf
