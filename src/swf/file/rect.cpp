// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/rect.h"

namespace swf {

// Converts between a Rect and its packed form: a 5-bit field width, then four signed values of
// that width. The width read stays in the rectangle, so that writing can use it again.
Rect readRect(ByteReader& r) {
    BitReader bits(r);
    Rect rect;
    rect.bits = bits.ub(5);
    rect.xMin = Twips(bits.sb(rect.bits));
    rect.xMax = Twips(bits.sb(rect.bits));
    rect.yMin = Twips(bits.sb(rect.bits));
    rect.yMax = Twips(bits.sb(rect.bits));
    return rect;
}

void appendRect(ByteWriter& w, const Rect& r) {
    unsigned bits = signedBitsForAll({r.xMin.count(), r.xMax.count(), r.yMin.count(), r.yMax.count()});
    // Five bits state a width of 31 at most.
    if (r.bits >= bits && r.bits < 32) bits = r.bits;  // keep the file's own field width
    w.ub(5, bits);
    w.sb(bits, r.xMin.count());
    w.sb(bits, r.xMax.count());
    w.sb(bits, r.yMin.count());
    w.sb(bits, r.yMax.count());
    w.flushBits();
}

}  // namespace swf
