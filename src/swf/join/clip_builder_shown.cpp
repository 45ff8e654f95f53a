// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "base/error.h"
#include "base/tag_codes.h"
#include "code/clip_turns.h"
#include "code/root_holder.h"
#include "file/writer.h"
#include "join/clip_builder.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

namespace C = TagCode;

// Each input takes a band of three depths: its background, its mask and its clip.
constexpr std::size_t kDepthsPerBand = 3, kBackgroundInBand = 1, kMaskInBand = 2, kClipInBand = 3;
// Concatenated clips take turns, so two bands serve them all, and a third the last of an odd
// count: when the joined file loops, the first clip comes back at its band, and a player that
// finds another clip there keeps that object and swaps its character in, without building the
// first input's clip afresh (its class and frame scripts never run again).
constexpr std::size_t kConcatenatedBands = 2, kLastOfOddBand = 2;
constexpr std::size_t kMaxDepth = 0xFFFF;
// A player names the root of an ActionScript 3 movie after its depth on the stage, which is 0
// for the movie it plays: `root1`, whatever the movie.
constexpr const char* kAs3RootName = "root1";
constexpr std::uint16_t kHeldClipDepth = 1;

}  // namespace

// Places the clip over what the input needs under it: a rectangle of its own background
// where that differs from the joined file's, and, where the clip is scaled to another stage or
// moved to another place, a mask that hides what lies outside its own stage, as a player hides
// it when the input plays alone.
void ClipBuilder::show(std::size_t i, std::uint16_t clip, std::size_t frames) {
    const bool concatenate = parts_.plan.mode() == JoinMode::Concatenate;
    // A clip never takes the depth of the one it replaces in the same frame.
    const std::size_t band = kDepthsPerBand * (concatenate ? concatenatedBand(i) : i);
    if (band + kClipInBand > kMaxDepth) throw SwfError("more inputs than the stack's depths can hold");
    const auto background = std::uint16_t(band + kBackgroundInBand), mask = std::uint16_t(band + kMaskInBand),
               top = std::uint16_t(band + kClipInBand);
    if (concatenate) removeShown();
    shownDepths_.clear();

    const Rect& stage = parts_.movie(i).header.stage;
    const std::optional<Matrix> fit = fitOf(i);
    std::optional<std::uint16_t> rectangle;
    auto rectangleId = [&] {
        if (!rectangle) {
            rectangle = parts_.ids.allocate();
            parts_.out.emitMade(C::DefineShape, rectangleShape(*rectangle, stage, parts_.plan.background(i)));
        }
        return *rectangle;
    };
    if (parts_.plan.background(i) != parts_.plan.background(0)) {
        Placement p{background, rectangleId(), fit, {}, {}};
        parts_.out.emitMade(C::PlaceObject2, placeObject2(p));
        shownDepths_.push_back(background);
    }
    if (fit && concatenate) {
        Placement p{mask, rectangleId(), fit, {}, top};
        parts_.out.emitMade(C::PlaceObject2, placeObject2(p));
        shownDepths_.push_back(mask);
    }
    const std::string name = clipInstanceName(i);
    const std::uint16_t shown = showsAs3Root(i) ? holderOf(clip) : clip;
    parts_.out.emitMade(C::PlaceObject2, placeObject2({top, shown, fit, name, {}}));
    shownDepths_.push_back(top);

    if (parts_.plan.mode() == JoinMode::Stack) parts_.out.emitMade(C::ShowFrame, {});
    if (concatenate)  // a player shows a file without frames for one
        for (std::size_t f = 0; f < std::max<std::size_t>(frames, 1); ++f) parts_.out.emitMade(C::ShowFrame, {});
}

// Alone, an ActionScript 3 movie's document object is the root, which code reads: its name, and
// its place and scale, which the player keeps at the stage's corner and at 1. So the clip takes
// the root's name, and a clip of one frame that holds it takes the clip's place on the main
// timeline, with its name there and whatever the input's stage needs to show as alone. Older
// code reads its root's name and place too, but a holder would add a level to the clip's path
// (`_level0.Frame01.clip`), which that code writes and compares far more often. The holder's
// class keeps the root out of the tab order, where the player never puts a root (root_holder.h).
bool ClipBuilder::showsAs3Root(std::size_t i) const {
    return parts_.plan.outputAs3() && parts_.plan.kinds(i).flaggedAs3 && parts_.plan.role(i) == InputRole::Clip;
}

std::uint16_t ClipBuilder::holderOf(std::uint16_t clip) {
    const std::uint16_t holder = parts_.ids.allocate();
    ByteWriter sprite;
    appendSpriteHead(sprite, {holder, 1});
    appendTagRecord(sprite, C::PlaceObject2, placeObject2({kHeldClipDepth, clip, {}, kAs3RootName, {}}));
    appendTagRecord(sprite, C::ShowFrame, {});
    appendTagRecord(sprite, C::End, {});
    if (!holderClassDefined_) parts_.out.emitMade(C::DoABC, rootHolderCode(kAs3RootName));
    holderClassDefined_ = true;
    parts_.out.emitMade(C::DefineSprite, std::move(sprite.buffer()));
    parts_.out.emitMade(C::SymbolClass, symbolClass({{.id = holder, .name = kRootHolderClass}}));
    return holder;
}

std::size_t ClipBuilder::concatenatedBand(std::size_t i) const {
    const std::size_t count = parts_.inputs.size();
    if (count > 1 && count % kConcatenatedBands == 1 && i + 1 == count) return kLastOfOddBand;
    return i % kConcatenatedBands;
}

void ClipBuilder::removeShown() {
    for (std::uint16_t depth : shownDepths_) parts_.out.emitMade(C::RemoveObject2, removeObject2(depth));
}

// Alone, the player shows the stage's top left corner at the window's, wherever the stage
// starts (a header's frame size may start off 0,0): concatenated, a stage of another size is
// scaled to fit the joined one; of the same size, or stacked, it is moved to the joined stage's
// corner.
std::optional<Matrix> ClipBuilder::fitOf(std::size_t i) const {
    const Rect& stage = parts_.movie(i).header.stage;
    const Rect& joined = parts_.plan.header().stage;
    const bool sameSize = stage.width() == joined.width() && stage.height() == joined.height();
    if (parts_.plan.mode() == JoinMode::Concatenate && !sameSize) return fitInside(stage, joined);
    if (stage.xMin == joined.xMin && stage.yMin == joined.yMin) return std::nullopt;
    Matrix moved;
    moved.translateX = matrixTwips(std::int64_t(joined.xMin.count()) - stage.xMin.count());
    moved.translateY = matrixTwips(std::int64_t(joined.yMin.count()) - stage.yMin.count());
    return moved;
}

}  // namespace swf
