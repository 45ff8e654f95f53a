// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ActionScript 3 bytecode does with frame numbers, for showing a movie at a faster frame
// rate with each of its frames repeated (as code/avm1_frames.h does for older code): the frame
// indices of addFrameScript and the constant frames of gotoAndPlay and gotoAndStop can be sent to
// the first repeat of their frame, in place where the new number fits its instruction; code that
// reads or steps through frames, or listens for every frame, counts repeats as frames.
// Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code/frame_use.h"

namespace swf {

struct AbcFrameConstant {
    enum class Form { PushByte, PushShort };
    Form form = Form::PushByte;
    std::size_t operandAt = 0;  // in the block
    std::size_t length = 0;     // of the operand
    std::size_t frame = 0;      // the 0-based frame it names
    bool oneBased = false;      // a goto's frame number, not a frame script's index
};

using AbcFrameUse = FrameUse<AbcFrameConstant>;

// Reads the block (the bytecode of a DoABC tag) and walks every method body.
AbcFrameUse findAbcFrameUse(std::span<const std::uint8_t> abc);

// The block with each constant of `use` naming output frame `outputFrame(frame)` (0-based both);
// nullopt when a new number does not fit the instruction that pushes it.
std::optional<std::vector<std::uint8_t>> withAbcFramesMapped(
    std::span<const std::uint8_t> abc, const AbcFrameUse& use,
    const std::function<std::size_t(std::size_t)>& outputFrame);

}  // namespace swf
