/*
 * Encodes the bodies of tags that a join adds: a filled rectangle, a placement, a removal and an
 * action that locks the root. It also computes the matrix that fits one stage inside another,
 * which a placement then carries through appendMatrix. Fields packed in bits get their widths from
 * the values themselves, and the width is written ahead of them, so both must come from the same
 * calculation.
 */
#include "made_tags.h"

#include <algorithm>
#include <cmath>

#include "byte_writer.h"
#include "writer.h"

namespace swf {

namespace {

// Finds one width that holds all the values with their signs; it is at least 1.
unsigned bitsFor(std::initializer_list<std::int32_t> values) {
    unsigned n = 1;
    for (std::int32_t v : values) n = std::max(n, signedBitsFor(v));
    return n;
}

// A straight edge: general when both deltas move, else the shorter vertical or horizontal form.
void straightEdge(ByteWriter& w, std::int32_t dx, std::int32_t dy) {
    // The four-bit field stores the width less two, so a width of 8 is written as 6. Anything
    // below 2 would wrap round, hence the minimum.
    const unsigned bits = std::max(2u, bitsFor({dx, dy}));
    w.ub(1, 1);  // edge
    w.ub(1, 1);  // straight
    w.ub(4, bits - 2);
    if (dx != 0 && dy != 0) {
        w.ub(1, 1);
        w.sb(bits, dx);
        w.sb(bits, dy);
    } else {
        w.ub(1, 0);
        w.ub(1, dx == 0 ? 1 : 0);  // vertical
        w.sb(bits, dx == 0 ? dy : dx);
    }
}

}  // namespace

// Draws the outline from the top left corner: right, down, left and up. The deltas cancel out, so
// the path closes, and going clockwise keeps the inside on the right, the side that fill style 1
// colours.
std::vector<std::uint8_t> rectangleShape(std::uint16_t id, const Rect& area, Rgb color) {
    ByteWriter w;
    w.u16(id);
    appendRect(w, area);
    w.u8(1);     // fill styles
    w.u8(0x00);  // solid
    w.u8(color.r);
    w.u8(color.g);
    w.u8(color.b);
    w.u8(0);     // line styles
    w.ub(4, 1);  // fill index bits
    w.ub(4, 0);  // line index bits
    // Style change: fill style 1 and a move to the top left corner.
    w.ub(1, 0);
    // The bits stand for new styles, line style, fill style 1, fill style 0 and move; only fill
    // style 1 and move are set. The fields that follow must match them.
    w.ub(5, 0b00101);
    const unsigned moveBits = bitsFor({area.xMin, area.yMin});
    w.ub(5, moveBits);
    w.sb(moveBits, area.xMin);
    w.sb(moveBits, area.yMin);
    w.ub(1, 1);  // fill style 1: the only fill
    straightEdge(w, area.width(), 0);
    straightEdge(w, 0, area.height());
    straightEdge(w, -area.width(), 0);
    straightEdge(w, 0, -area.height());
    w.ub(6, 0);  // end of shape
    w.flushBits();
    return std::move(w.buffer());
}

void appendMatrix(ByteWriter& w, const Matrix& m) {
    w.ub(1, m.hasScale);
    if (m.hasScale) {
        const unsigned bits = bitsFor({m.scaleX, m.scaleY});
        w.ub(5, bits);
        w.sb(bits, m.scaleX);
        w.sb(bits, m.scaleY);
    }
    w.ub(1, m.hasRotate);
    if (m.hasRotate) {
        const unsigned bits = bitsFor({m.rotateSkew0, m.rotateSkew1});
        w.ub(5, bits);
        w.sb(bits, m.rotateSkew0);
        w.sb(bits, m.rotateSkew1);
    }
    // Without translation the width is 0 and the two values take up no bits.
    const unsigned bits = m.translateX || m.translateY ? bitsFor({m.translateX, m.translateY}) : 0;
    w.ub(5, bits);
    w.sb(bits, m.translateX);
    w.sb(bits, m.translateY);
    // A matrix ends on a whole byte, since the fields after it are written as bytes.
    w.flushBits();
}

std::vector<std::uint8_t> placeObject2(const NewPlacement& p) {
    ByteWriter w;
    // Each flag announces a field below, and the fields must keep this order, which is the one
    // readPlacement expects. The move flag 0x01 is never set, so the tag always places a new
    // object.
    w.u8(std::uint8_t((p.clipDepth ? 0x40 : 0) | (!p.name.empty() ? 0x20 : 0) | (p.matrix ? 0x04 : 0) |
                      (p.character ? 0x02 : 0)));
    w.u16(p.depth);
    if (p.character) w.u16(*p.character);
    if (p.matrix) appendMatrix(w, *p.matrix);
    if (!p.name.empty()) w.cstring(p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    return std::move(w.buffer());
}

std::vector<std::uint8_t> removeObject2(std::uint16_t depth) {
    ByteWriter w;
    w.u16(depth);
    return std::move(w.buffer());
}

// Encodes this._lockroot = true. The object, the member name and the value are pushed in that
// order, as ActionSetMember takes them from the stack.
std::vector<std::uint8_t> lockRootAction() {
    ByteWriter w;
    auto push = [&w](std::initializer_list<std::string_view> strings) {
        std::size_t length = 0;
        // Each string adds a type byte and a closing zero to its characters, so "this" counts 6.
        for (std::string_view s : strings) length += 2 + s.size();
        w.u8(0x96);  // ActionPush
        w.u16(std::uint16_t(length));
        for (std::string_view s : strings) {
            w.u8(0);  // string
            w.cstring(s);
        }
    };
    push({"this"});
    w.u8(0x1C);  // ActionGetVariable
    push({"_lockroot"});
    w.u8(0x96);  // ActionPush: true
    w.u16(2);
    w.u8(5);     // boolean
    w.u8(1);
    w.u8(0x4F);  // ActionSetMember
    w.u8(0);     // end of actions
    return std::move(w.buffer());
}

// Uses the largest even scale at which inner still fits in outer, and centres it. A 100 by 100
// inner in a 400 by 200 outer, both at the origin, gets min(4, 2) = 2, so scaleX is 131072,
// translateX is 100 and translateY 0. An inner without area gets the default matrix.
Matrix fitInside(const Rect& inner, const Rect& outer) {
    Matrix m;
    if (inner.width() <= 0 || inner.height() <= 0) return m;
    const double scale = std::min(double(outer.width()) / inner.width(), double(outer.height()) / inner.height());
    m.hasScale = true;
    m.scaleX = m.scaleY = std::int32_t(std::lround(scale * 65536));
    // Scaling works from the origin, so the scaled xMin is subtracted to bring the left edge to
    // its place.
    m.translateX = std::int32_t(std::lround(outer.xMin + (outer.width() - inner.width() * scale) / 2 - inner.xMin * scale));
    m.translateY = std::int32_t(std::lround(outer.yMin + (outer.height() - inner.height() * scale) / 2 - inner.yMin * scale));
    return m;
}

}  // namespace swf
