// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>

#include "base/error.h"
#include "base/tag_codes.h"
#include "join/clip_builder.h"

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

}  // namespace

// Places the clip over what the input needs under it: a rectangle of its own background
// where that differs from the joined file's, and, where the clip is scaled to another stage,
// a mask that hides what lies outside its own stage, as a player hides it when the input
// plays alone.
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
    if (fit) {
        Placement p{mask, rectangleId(), fit, {}, top};
        parts_.out.emitMade(C::PlaceObject2, placeObject2(p));
        shownDepths_.push_back(mask);
    }
    parts_.out.emitMade(C::PlaceObject2, placeObject2({top, clip, fit, clipName(i), {}}));
    shownDepths_.push_back(top);

    if (parts_.plan.mode() == JoinMode::Stack) parts_.out.emitMade(C::ShowFrame, {});
    if (concatenate)  // a player shows a file without frames for one
        for (std::size_t f = 0; f < std::max<std::size_t>(frames, 1); ++f) parts_.out.emitMade(C::ShowFrame, {});
}

std::string ClipBuilder::clipName(std::size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "Frame%02zu", i);
    return name;
}

std::size_t ClipBuilder::concatenatedBand(std::size_t i) const {
    const std::size_t count = parts_.inputs.size();
    if (count > 1 && count % kConcatenatedBands == 1 && i + 1 == count) return kLastOfOddBand;
    return i % kConcatenatedBands;
}

void ClipBuilder::removeShown() {
    for (std::uint16_t depth : shownDepths_) parts_.out.emitMade(C::RemoveObject2, removeObject2(depth));
}

// A stage of another size or place: alone, the player showed it at the window's corner.
std::optional<Matrix> ClipBuilder::fitOf(std::size_t i) const {
    const Rect& stage = parts_.movie(i).header.stage;
    const Rect& joined = parts_.plan.header().stage;
    if (parts_.plan.mode() != JoinMode::Concatenate || stage == joined) return std::nullopt;
    return fitInside(stage, joined);
}

}  // namespace swf
