// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/rect.h"

namespace swf {

// Reads and writes a rectangle as a 5-bit width and four signed fields of that width; both
// functions must keep the order xMin, xMax, yMin, yMax.
Rect readRect(ByteReader& r) {
    BitReader bits(r);
    Rect rect;
    rect.bits = bits.ub(5);
    rect.xMin = bits.sb(rect.bits);
    rect.xMax = bits.sb(rect.bits);
    rect.yMin = bits.sb(rect.bits);
    rect.yMax = bits.sb(rect.bits);
    return rect;
}

void appendRect(ByteWriter& w, const Rect& r) {
    unsigned bits = signedBitsForAll({r.xMin, r.xMax, r.yMin, r.yMax});
    // The 5-bit width field cannot state more than 31.
    if (r.bits >= bits && r.bits < 32) bits = r.bits;  // keep the file's own field width
    w.ub(5, bits);
    w.sb(bits, r.xMin);
    w.sb(bits, r.xMax);
    w.sb(bits, r.yMin);
    w.sb(bits, r.yMax);
    w.flushBits();
}

}  // namespace swf
