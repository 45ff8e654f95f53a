// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timers that an ActionScript 3 movie starts are kept by the player, not by the movie's clips: a
// clip taken off the stage leaves its timers ticking and tracing into whatever plays next. So the
// join points every name of flash.utils.Timer, setInterval and setTimeout in a joined input's
// bytecode at the input's own: a subclass of Timer and two functions in a package of the input's,
// that record each timer made (the input's own subclasses of Timer included) for the input, whose
// timers only are stopped when its turn ends (see clip_turns.h). Internal to the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace swf {

// The block with each multiname naming flash.utils.Timer, setInterval or setTimeout naming the
// same name in `package` instead: a qualified name in flash.utils, or a name looked up in a
// namespace set holding flash.utils where the block defines none of the three itself. Only the constant pool changes.
// nullopt when the block names no such Timer or cannot be read completely; never throws.
std::optional<std::vector<std::uint8_t>> withTimersIn(std::span<const std::uint8_t> abc, std::string_view package);

}  // namespace swf
