// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/shape_records.h"

#include <algorithm>
#include <cstdlib>

#include "tags/records.h"

namespace swf {

void appendStyleChangeWithMove(ByteWriter& w, unsigned flags, std::int32_t x, std::int32_t y,
                               unsigned leastMoveBits) {
    w.ub(1, 0);  // not an edge
    w.ub(5, flags | 0x01);
    const unsigned bits = signedBitsForAll({x, y}, leastMoveBits);
    w.ub(5, bits);
    w.sb(bits, x);
    w.sb(bits, y);
}

void appendStraightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy, LineForm form) {
    // An edge record's deltas hold at most 17 bits (a 4-bit count plus 2), ±65535 twips; a longer
    // line, such as a side of a stage-sized rectangle on a huge stage, is written as several
    // edges along it.
    constexpr std::int64_t kLongestDelta = 65535;
    const std::int64_t longest = std::max(std::abs(std::int64_t(dx)), std::abs(std::int64_t(dy)));
    if (longest > kLongestDelta) {
        const std::int64_t pieces = (longest + kLongestDelta - 1) / kLongestDelta;
        for (std::int64_t i = 0; i < pieces; ++i) {
            const auto part = [&](std::int32_t d) {
                return std::int32_t(std::int64_t(d) * (i + 1) / pieces - std::int64_t(d) * i / pieces);
            };
            appendStraightEdge(w, part(dx), part(dy), form);
        }
        return;
    }
    const unsigned bits = signedBitsForAll({dx, dy}, 2);
    w.ub(1, 1);  // edge
    w.ub(1, 1);  // straight
    w.ub(4, bits - 2);
    if (form == LineForm::General || (dx != 0 && dy != 0)) {
        w.ub(1, 1);
        w.sb(bits, dx);
        w.sb(bits, dy);
        return;
    }
    w.ub(1, 0);
    w.ub(1, dx == 0 ? 1 : 0);  // vertical
    w.sb(bits, dx == 0 ? dy : dx);
}

void appendCurvedEdge(ByteWriter& w, std::int32_t cx, std::int32_t cy, std::int32_t ax, std::int32_t ay) {
    const unsigned bits = signedBitsForAll({cx, cy, ax, ay}, 2);
    w.ub(1, 1);  // edge
    w.ub(1, 0);  // curved
    w.ub(4, bits - 2);
    w.sb(bits, cx);
    w.sb(bits, cy);
    w.sb(bits, ax);
    w.sb(bits, ay);
}

void appendShapeEnd(ByteWriter& w) {
    w.ub(6, 0);
    w.flushBits();
}

}  // namespace swf
