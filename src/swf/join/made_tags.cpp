// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/made_tags.h"

#include <algorithm>
#include <cmath>

#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "code/avm1_writer.h"
#include "file/writer.h"
#include "tags/shape_records.h"
#include "tags/shape_styles.h"

namespace swf {

// Builds the bodies of tags that the join writes by itself, and the matrix values for its
// placements. Each body function fills a writer of its own and gives back the bytes, so nothing is
// shared between calls. ownRootAction is put together from the inside out: focusRectOfPlayer gives
// the function bodies, these go into a block of their own, and that block goes behind a branch.
std::vector<std::uint8_t> rectangleShape(std::uint16_t id, const Rect& area, const Rgba& color) {
    ByteWriter w;
    w.u16(id);
    appendRect(w, area);
    FillStyle fill;  // solid
    fill.color = color;
    ShapeStyles styles;  // the fill alone, no lines
    styles.fills.push_back(fill);
    appendShapeStyles(w, styles, ShapeVersion{1});  // a DefineShape
    // One bit is enough for the only fill index, 1, and without lines their index takes none. The
    // style change below must be written with these same widths.
    const StyleIndexBits widths{1, 0};
    appendStyleIndexBits(w, widths);
    // Fill style 1, the only fill, from the top left corner.
    StyleChange start = styleChangeWithMove(style_change::FillStyle1, area.xMin.count(), area.yMin.count());
    start.fillStyle1 = 1;
    appendShapeRecord(w, start, widths);
    const std::int32_t width = area.width().count(), height = area.height().count();
    // Right, down, left, up: the inside stays on the right of each edge, the side that fill style
    // 1 paints, and the steps add up to zero, so the outline closes.
    appendStraightEdge(w, width, 0, LineForm::Shortest);
    appendStraightEdge(w, 0, height, LineForm::Shortest);
    appendStraightEdge(w, -width, 0, LineForm::Shortest);
    appendStraightEdge(w, 0, -height, LineForm::Shortest);
    appendShapeEnd(w);
    return std::move(w.buffer());
}

std::vector<std::uint8_t> placeObject2(const Placement& p) {
    ByteWriter w;
    // The version only sets the width of clip-action flags, and the join's placements have none.
    appendPlacement(w, p, TagCode::PlaceObject2, 6);
    return std::move(w.buffer());
}

std::vector<std::uint8_t> removeObject2(std::uint16_t depth) {
    ByteWriter w;
    w.u16(depth);
    return std::move(w.buffer());
}

std::vector<std::uint8_t> symbolClass(std::vector<NamedId> bindings) {
    NamedIds symbols;
    symbols.entries = std::move(bindings);
    ByteWriter w;
    appendNamedIds(w, symbols);
    return std::move(w.buffer());
}

namespace {

// From this version on a clip's _focusrect is its own, not the player's setting, and objects
// have hasOwnProperty.
constexpr std::uint8_t kFirstOwnFocusRectVersion = 6;

// The player's focus-rectangle setting, read or set through the joined file's root.
avm1::CodeWriter focusRectOfPlayer(bool set) {
    using namespace avm1;
    CodeWriter w;
    // Leaves the root object and the member name on the stack, the operands both SetMember and
    // GetMember start from; the setter adds its parameter v.
    w.pushStrings({"_level0"}).action(GetVariable).pushStrings({"_focusrect"});
    if (set)
        w.pushStrings({"v"}).action(GetVariable).action(SetMember);
    else
        w.action(GetMember).action(Return);
    return w;
}

}  // namespace

std::vector<std::uint8_t> ownRootAction(std::uint8_t version, bool startsTurn) {
    using namespace avm1;
    CodeWriter w;
    w.pushStrings({"this"}).action(GetVariable).pushStrings({"_lockroot"}).pushBoolean(true).action(SetMember);
    w.pushStrings({"this"}).action(GetVariable).pushStrings({"tabEnabled"}).pushBoolean(false).action(SetMember);
    if (version >= kFirstOwnFocusRectVersion) {
        // Built apart, since the branch over it needs the finished block to know how far to jump.
        CodeWriter redirect;
        if (startsTurn)
            redirect.pushStrings({"_level0"})
                .action(GetVariable)
                .pushStrings({"_focusrect"})
                .pushBoolean(true)
                .action(SetMember);
        // Arguments are pushed last first: setter, getter, name, then their count, the object and
        // the method name. Pop drops the call's result.
        redirect.defineFunction("", {"v"}, focusRectOfPlayer(true))
            .defineFunction("", {}, focusRectOfPlayer(false))
            .pushStrings({"_focusrect"})
            .pushInteger(3)
            .pushStrings({"this"})
            .action(GetVariable)
            .pushStrings({"addProperty"})
            .action(CallMethod)
            .action(Pop);
        // If jumps when the value is true, so a clip that already has the property skips the
        // block.
        w.pushStrings({"_focusrect"})
            .pushInteger(1)
            .pushStrings({"this"})
            .action(GetVariable)
            .pushStrings({"hasOwnProperty"})
            .action(CallMethod)
            .branchOver(If, redirect)
            .code(redirect);
    }
    w.pushInteger(1)
        .pushStrings({"tabEnabled,_focusrect", "this"})
        .action(GetVariable)
        .pushInteger(3)
        .pushStrings({"ASSetPropFlags"})
        .action(CallFunction)
        .action(Pop);
    return w.end();
}

// Takes 64 bits and clamps before narrowing: 2000000000 becomes 1073741823, where a plain cast to
// a matrix field would lose the top bits.
Twips matrixTwips(std::int64_t twips) {
    constexpr std::int64_t kWidest = (std::int64_t(1) << 30) - 1;
    return Twips(std::int32_t(std::clamp(twips, -kWidest - 1, kWidest)));
}

Matrix fitInside(const Rect& inner, const Rect& outer) {
    Matrix m;
    const std::int32_t innerWidth = inner.width().count(), innerHeight = inner.height().count();
    const std::int32_t outerWidth = outer.width().count(), outerHeight = outer.height().count();
    // An empty inner area would mean dividing by zero below, so it gets the matrix as constructed,
    // without scale.
    if (innerWidth <= 0 || innerHeight <= 0) return m;
    // The smaller ratio lets both sides fit: 400 by 300 in 800 by 900 gives min(2, 3) = 2, so 800
    // by 600 and 150 left free above and below.
    const double scale = std::min(double(outerWidth) / innerWidth, double(outerHeight) / innerHeight);
    m.hasScale = true;
    m.scaleX = m.scaleY = Fixed16::nearest(scale);
    // Scaling also moves the inner corner away from the origin, so its scaled position is taken
    // off again.
    m.translateX =
        Twips::nearest(outer.xMin.count() + (outerWidth - innerWidth * scale) / 2 - inner.xMin.count() * scale);
    m.translateY =
        Twips::nearest(outer.yMin.count() + (outerHeight - innerHeight * scale) / 2 - inner.yMin.count() * scale);
    return m;
}

}  // namespace swf
