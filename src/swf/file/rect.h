// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RECT, the record of a file's stage and of every bounding box: its value, its reader and its
// writer.
#include <cstdint>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/units.h"

namespace swf {

struct Rect {
    Twips xMin, xMax, yMin, yMax;
    unsigned bits = 0;  // field width used in the file; 0 lets the writer choose the smallest
    Twips width() const { return xMax - xMin; }
    Twips height() const { return yMax - yMin; }
    bool operator==(const Rect& o) const {
        return xMin == o.xMin && xMax == o.xMax && yMin == o.yMin && yMax == o.yMax;
    }
};

Rect readRect(ByteReader& r);
// Writes the smallest field width that holds the values, or the rectangle's own width when that
// is wider, and ends on a byte boundary.
void appendRect(ByteWriter& w, const Rect& r);

}  // namespace swf
