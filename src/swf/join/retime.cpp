// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/retime.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "tags/sprite.h"

namespace swf {

namespace C = TagCode;

namespace {

// A sound stream head: playback and stream formats (a byte each), then the stream's average
// samples per frame.
constexpr std::size_t kSamplesPerFrameAt = 2, kStreamHeadSize = 4;

}  // namespace

FrameRetiming::FrameRetiming(Fixed8 ownRate, Fixed8 outputRate) {
    active_ = ownRate > Fixed8() && outputRate > ownRate;
    if (active_) outputPerOwn_ = double(outputRate.raw()) / double(ownRate.raw());
}

// Frame f starts at the output frame nearest its own start time, so a rate that is no whole
// multiple (25 in 30) spreads the extra frames evenly instead of bunching them.
std::size_t FrameRetiming::start(std::size_t frame) const {
    return std::size_t(std::llround(double(frame) * outputPerOwn_));
}

std::size_t FrameRetiming::copies(std::size_t frame) const {
    if (!active_) return 1;
    return start(frame + 1) - start(frame);
}

std::size_t FrameRetiming::framesFor(std::size_t frames) const { return active_ ? start(frames) : frames; }

bool FrameRetiming::fits(std::size_t frames) const { return framesFor(frames) <= kMaxTimelineFrames; }

std::vector<std::uint8_t> FrameRetiming::streamHead(std::span<const std::uint8_t> body) const {
    std::vector<std::uint8_t> out(body.begin(), body.end());
    if (!active_ || out.size() < kStreamHeadSize) return out;
    const double samples = double(u16At(out, kSamplesPerFrameAt)) / outputPerOwn_;
    putU16At(out, kSamplesPerFrameAt, std::uint16_t(std::llround(samples)));
    return out;
}

std::vector<std::uint8_t> FrameRetiming::sprite(std::span<const std::uint8_t> body) const {
    if (!active_ || !spriteHeadOf(body)) return {body.begin(), body.end()};
    std::optional<SpriteRewriter> sprite;
    try {
        sprite.emplace(body);
    } catch (const SwfError&) {
        return {body.begin(), body.end()};  // a sprite that cannot be read is copied as it stands
    }
    const std::vector<Tag>& inner = sprite->innerTags();
    const auto frames =
        std::size_t(std::count_if(inner.begin(), inner.end(), [](const Tag& t) { return t.code == C::ShowFrame; }));
    if (!repeats(frames) || !fits(frames)) return {body.begin(), body.end()};
    std::size_t frame = 0, shown = 0;
    for (const Tag& t : inner) {
        if (t.code == C::ShowFrame) {
            const std::size_t n = copies(frame++);
            for (std::size_t c = 0; c < n; ++c) sprite->add(C::ShowFrame, {});
            shown += n;
        } else if (t.code == C::SoundStreamHead || t.code == C::SoundStreamHead2) {
            sprite->replace(t, streamHead(t.body));
        } else {
            sprite->keep(t);
        }
    }
    return sprite->finish(SpriteClose::WithEnd, std::uint16_t(std::min(shown, kMaxTimelineFrames)));
}

}  // namespace swf
