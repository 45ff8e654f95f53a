// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/join_plan.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/tag_codes.h"
#include "join/frame_code.h"
#include "join/turn_length.h"
#include "tags/file_attributes.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::size_t kFileAttributesSize = 4;
// The clip's DoAction sets _lockroot with SetMember, an action of version 5 on.
constexpr std::uint8_t kFirstLockRootVersion = 5;
constexpr std::size_t kRgbSize = 3;
// A rectangle's fields hold 31 bits at most, signed.
constexpr std::int64_t kLargestRectField = (std::int64_t(1) << 30) - 1;

// Where a stage that starts at `start` ends, `size` on, within what a header's rectangle can hold:
// a stage a hostile header puts far off would otherwise end past it, and the header written
// would not read back.
Twips stageEnd(Twips start, Twips size) {
    return Twips(std::int32_t(std::min(std::int64_t(start.count()) + size.count(), kLargestRectField)));
}

}  // namespace

JoinPlan::JoinPlan(const std::vector<CombineInput>& inputs, const CombineOptions& options)
    : inputs_(inputs), options_(options) {
    // Only an input slower than the joined file is retimed, so only its code is searched.
    Fixed8 fastest = options_.frameRate.value_or(Fixed8());
    for (const CombineInput& in : inputs_) fastest = std::max(fastest, in.movie->header.frameRate);
    for (const CombineInput& in : inputs_) {
        InputPlan& p = inputPlans_.emplace_back(*in.movie);
        const bool slower = clipModes() && in.movie->header.frameRate < fastest;
        if (slower) p.retimingBlocker = retimingBlocker(*in.movie, p.kinds);
        // Stacked, clips stay to the end, and on the main timeline the next input's frames follow.
        const bool held = options_.mode == JoinMode::Concatenate && in.movie->frameCountFromTags() <= 1;
        if (held) p.heldFrames = placedClipFrames(*in.movie);
    }
    decideHeader();
    decideRetimings();
    decideHeldTurns();
    findSharedFonts();
    carriesOlderCode_ = decideCarriesOlderCode();
    decideFileAttributes();
    if (outputAs3_ && !options_.version) header_.version = std::max(header_.version, kFirstAs3Version);
    // An ActionScript 3 file runs no older code, and the player draws some of the older files'
    // pictures otherwise in it (a JPEG with shared tables comes out black): every input a player
    // runs as an older movie is carried whole and loaded as a movie of its own (see
    // keepsFirstKindOfCode).
    for (InputPlan& p : inputPlans_) p.carried = clipModes() && outputAs3_ && !p.kinds.flaggedAs3;
    for (std::size_t i = 0; i < inputs_.size(); ++i) inputPlans_[i].locksRoot = decideLocksRoot(i);
    findBackgrounds();
}

InputRole JoinPlan::role(std::size_t i) const {
    if (inputPlans_[i].carried) return InputRole::Carried;
    return clipModes() ? InputRole::Clip : InputRole::Timeline;
}

void JoinPlan::decideHeader() {
    Header& h = header_;
    const Header& first = movie(0).header;
    h.container = Container::Uncompressed;
    h.frameRate = options_.frameRate.value_or(clipModes() ? outputFrameRate() : first.frameRate);
    h.version = 0;
    for (const CombineInput& in : inputs_) h.version = std::max(h.version, in.movie->header.version);
    if (options_.version) h.version = *options_.version;
    h.stage = first.stage;
    // Stacked, every input shows its stage from the joined stage's corner, as alone it shows
    // from the window's, wherever its own stage starts: the joined one holds the largest.
    if (options_.mode == JoinMode::Stack || options_.mode == JoinMode::StackOneFrame) {
        for (const CombineInput& in : inputs_) {
            const Rect& r = in.movie->header.stage;
            h.stage.xMax = std::max(h.stage.xMax, stageEnd(h.stage.xMin, r.width()));
            h.stage.yMax = std::max(h.stage.yMax, stageEnd(h.stage.yMin, r.height()));
        }
    }
    h.stage.bits = 0;
    if (options_.widthTwips) h.stage.xMax = stageEnd(h.stage.xMin, *options_.widthTwips);
    if (options_.heightTwips) h.stage.yMax = stageEnd(h.stage.yMin, *options_.heightTwips);
}

// One FileAttributes, first, with the inputs' flags combined.
void JoinPlan::decideFileAttributes() {
    namespace Flag = FileAttributeFlag;
    bool any = false, metadata = false;
    std::uint32_t flags = 0;
    for (const CombineInput& in : inputs_)
        for (const Tag& t : in.movie->tags) {
            if (t.code == C::FileAttributes && t.body.size() >= kFileAttributesSize) {
                any = true;
                flags |= u32At(t.body, 0);
            }
            metadata |= t.code == C::Metadata;
        }
    if (carriesOlderCode_) {
        any = true;
        flags |= Flag::ActionScript3;
    }
    if (!any) return;
    if (keepsFirstKindOfCode() && !carriesOlderCode_) {
        flags &= ~Flag::ActionScript3;
        if (runsAnyAs3Code()) flags |= Flag::ActionScript3;
    }
    outputAs3_ = flags & Flag::ActionScript3;
    fileAttributes_ = metadata ? flags | Flag::HasMetadata : flags & ~Flag::HasMetadata;
}

// The colour each input shows under its pictures: its SetBackgroundColor, or white.
void JoinPlan::findBackgrounds() {
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        for (const Tag& t : movie(i).tags)
            if (t.code == C::SetBackgroundColor && t.body.size() >= kRgbSize) {
                inputPlans_[i].background = {t.body[0], t.body[1], t.body[2]};
                break;
            }
}

// Code that names _root reaches the input's clip only where the player runs the older
// ActionScript the clip's code is written in and the clip can set _lockroot, which the player
// honours under every version it can be set in (version 6 movies, common as they are, included).
bool JoinPlan::decideLocksRoot(std::size_t i) const {
    return !outputAs3_ && header_.version >= kFirstLockRootVersion && !isAs3(movie(i)) && mayRunAvm1Code(movie(i));
}

}  // namespace swf
