// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What older (AVM1) code does with frame numbers, for showing a movie at a faster frame rate with
// each of its frames repeated: a goto to a constant frame can be sent to the first repeat of
// that frame, but code that reads the current frame, steps frame by frame or computes where to
// go counts repeats as frames, and a handler run every frame runs once per repeat.
// Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "code/frame_use.h"

namespace swf {

// A constant frame number in code, where its value lies.
struct FrameConstant {
    enum class Form {
        Index16,      // a 0-based frame index of 16 bits (GotoFrame, WaitForFrame)
        PushInteger,  // a pushed 1-based frame number (gotoAndPlay(n), gotoAndStop(n))
        PushDouble,
        PushFloat,
    };
    Form form = Form::Index16;
    std::size_t offset = 0;  // of the value, in the code
    std::size_t frame = 0;   // the 0-based frame it names
};

using Avm1FrameUse = FrameUse<FrameConstant>;

// Walks the code (a DoAction body, or any other site of AVM1 code) and its nested blocks.
Avm1FrameUse findAvm1FrameUse(std::span<const std::uint8_t> code);

// The code, of the same length, with each constant of `use` naming output frame
// `outputFrame(frame)` (0-based both) instead of its own.
std::vector<std::uint8_t> withAvm1FramesMapped(std::span<const std::uint8_t> code, const Avm1FrameUse& use,
                                               const std::function<std::size_t(std::size_t)>& outputFrame);

}  // namespace swf
