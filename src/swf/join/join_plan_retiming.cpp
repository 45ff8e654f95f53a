// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's pace of each input: the joined rate, each slower input's repeats, how long each
// input's turn lasts and why an input plays at another rate than its own.
#include <algorithm>

#include "join/frame_code.h"
#include "join/join_plan.h"
#include "tags/sprite.h"

namespace swf {

// The highest of the inputs' rates, which every slower input is retimed to, unless an input
// whose code counts frames itself, which cannot be retimed, plays at another rate: then the
// first input's, as the user sees that first.
Fixed8 JoinPlan::outputFrameRate() const {
    Fixed8 highest;
    for (const CombineInput& in : inputs_) highest = std::max(highest, in.movie->header.frameRate);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (movie(i).header.frameRate != highest && !inputPlans_[i].retimingBlocker.empty())
            return movie(0).header.frameRate;
    return highest;
}

FrameRetiming JoinPlan::retiming(std::size_t i) const { return inputPlans_[i].retiming; }

// As long as its own frames take, repeated or not: a timeline of one frame is not repeated but
// shown for as long, a clip's and a carried movie's alike. A one-frame turn held for its clips is
// not repeated either (its frame code would run again), and their frames are retimed as any are.
std::size_t JoinPlan::shownFrames(std::size_t i) const {
    return holdsTurn(i) ? inputPlans_[i].heldTurn : retiming(i).framesFor(movie(i).frameCountFromTags());
}

bool JoinPlan::holdsTurn(std::size_t i) const { return inputPlans_[i].heldTurn > 0; }

// A held turn takes its clips' frames, retimed, but never the joined file past a timeline's 65535
// frames, which would fail a join that fits unheld: each input's turn unheld is counted first,
// then each held turn, in order, takes what it needs of what is left.
void JoinPlan::decideHeldTurns() {
    const auto unheld = [&](std::size_t i) {
        return std::max<std::size_t>(1, retiming(i).framesFor(movie(i).frameCountFromTags()));
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < inputs_.size(); ++i) total += unheld(i);
    std::size_t left = total < kMaxTimelineFrames ? kMaxTimelineFrames - total : 0;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const std::size_t wanted = retiming(i).framesFor(inputPlans_[i].heldFrames);
        const std::size_t more = wanted > unheld(i) ? std::min(wanted - unheld(i), left) : 0;
        left -= more;
        inputPlans_[i].heldTurn = more ? unheld(i) + more : 0;
    }
}

// Concatenated, each clip leaves with the next input's first frame (a file without frames
// shows for one); stacked, each clip after the first leaves when the joined file loops, the
// first one never.
std::optional<std::uint32_t> JoinPlan::turnFrames(std::size_t i) const {
    if (options_.mode == JoinMode::Concatenate) return std::uint32_t(std::max<std::size_t>(shownFrames(i), 1));
    if (options_.mode == JoinMode::Stack && i > 0) return std::uint32_t(inputs_.size() - i);
    return std::nullopt;
}

// Once the joined rate is known: each input's repeats, unless its code counts frames, it would
// need more frames than a timeline holds, or its bytecode's frame numbers outgrow their
// instructions.
void JoinPlan::decideRetimings() {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        InputPlan& p = inputPlans_[i];
        FrameRetiming timing(movie(i).header.frameRate, header_.frameRate);
        const bool keepsFrames = !p.retimingBlocker.empty() || !timing.fits(movie(i).frameCountFromTags());
        p.codeOutgrows = !keepsFrames && !retimedCodeFits(movie(i), p.kinds, timing);
        p.retiming = keepsFrames || p.codeOutgrows ? FrameRetiming(Fixed8(), Fixed8()) : timing;
    }
}

// Why an input plays at another rate than its own.
std::string JoinPlan::retimingLimit(std::size_t i) const {
    const InputPlan& p = inputPlans_[i];
    if (!p.retimingBlocker.empty())
        return "its code counts frames itself (" + p.retimingBlocker + "), so it keeps its frames";
    if (movie(i).header.frameRate > header_.frameRate) return "frames are repeated, never dropped";
    if (p.codeOutgrows) return "the frame numbers in its bytecode would outgrow the instructions that hold them";
    return "repeating its frames would make more than 65535";
}

}  // namespace swf
