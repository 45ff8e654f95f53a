#include "join/made_tags.h"

#include <algorithm>
#include <cmath>

#include "base/byte_writer.h"
#include "code/avm1_writer.h"
#include "tags/shape_records.h"
#include "file/writer.h"

namespace swf {

std::vector<std::uint8_t> rectangleShape(std::uint16_t id, const Rect& area, Rgb color) {
    ByteWriter w;
    w.u16(id);
    appendRect(w, area);
    w.u8(1);     // fill styles
    w.u8(0x00);  // solid
    appendRgb(w, Rgba{color.r, color.g, color.b});
    w.u8(0);     // line styles
    w.ub(4, 1);  // fill index bits
    w.ub(4, 0);  // line index bits
    appendStyleChangeWithMove(w, 0x04, area.xMin, area.yMin);  // fill style 1, to the top left corner
    w.ub(1, 1);  // fill style 1: the only fill
    appendStraightEdge(w, area.width(), 0, LineForm::Shortest);
    appendStraightEdge(w, 0, area.height(), LineForm::Shortest);
    appendStraightEdge(w, -area.width(), 0, LineForm::Shortest);
    appendStraightEdge(w, 0, -area.height(), LineForm::Shortest);
    appendShapeEnd(w);
    return std::move(w.buffer());
}

std::vector<std::uint8_t> placeObject2(const NewPlacement& p) {
    ByteWriter w;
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

std::vector<std::uint8_t> lockRootAction() {
    using namespace avm1;
    return CodeWriter()
        .pushStrings({"this"})
        .action(GetVariable)
        .pushStrings({"_lockroot"})
        .pushBoolean(true)
        .action(SetMember)
        .end();
}

Matrix fitInside(const Rect& inner, const Rect& outer) {
    Matrix m;
    if (inner.width() <= 0 || inner.height() <= 0) return m;
    const double scale = std::min(double(outer.width()) / inner.width(), double(outer.height()) / inner.height());
    m.hasScale = true;
    m.scaleX = m.scaleY = std::int32_t(std::lround(scale * 65536));
    m.translateX = std::int32_t(std::lround(outer.xMin + (outer.width() - inner.width() * scale) / 2 - inner.xMin * scale));
    m.translateY = std::int32_t(std::lround(outer.yMin + (outer.height() - inner.height() * scale) / 2 - inner.yMin * scale));
    return m;
}

}  // namespace swf
