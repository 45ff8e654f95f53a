// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing a movie at a higher frame rate than its own without changing its pace: each of its
// frames is shown for as many of the faster frames as cover the same time, on the main timeline
// and in every clip, and its streaming sound is announced per faster frame.
//
// A movie with code is retimed only where its code names frames by constants, which are sent to
// the first repeat of their frame (join/frame_code.h). A timeline of one frame is not repeated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/units.h"

namespace swf {

class FrameRetiming {
public:
    // Inactive (one copy a frame) unless the movie's own rate is known and lower than the output's.
    FrameRetiming(Fixed8 ownRate, Fixed8 outputRate);

    bool active() const { return active_; }
    // The output frame (0-based) that first shows the movie's frame `frame`.
    std::size_t firstOutputFrame(std::size_t frame) const { return active_ ? start(frame) : frame; }
    // How many frames of the output show the movie's frame `frame` (0-based); at least 1.
    std::size_t copies(std::size_t frame) const;
    // Whether a timeline of `frames` frames has them repeated. One frame is not: it shows the
    // same for as long, and repeated it would loop and run its code again, which alone it does not.
    bool repeats(std::size_t frames) const { return active_ && frames > 1; }
    // The output frames the movie's first `frames` frames take, and whether that many fit in a
    // timeline (65535 frames); a sprite that would not is left as it is.
    std::size_t framesFor(std::size_t frames) const;
    bool fits(std::size_t frames) const;

    // The bodies that change: a sound stream head announces samples per output frame; a
    // sprite's frames are repeated as the main timeline's are.
    std::vector<std::uint8_t> streamHead(std::span<const std::uint8_t> body) const;
    std::vector<std::uint8_t> sprite(std::span<const std::uint8_t> body) const;

private:
    std::size_t start(std::size_t frame) const;

    bool active_ = false;
    double outputPerOwn_ = 1.0;  // output frames per frame of the movie
};

}  // namespace swf
