#pragma once
// Timers that an ActionScript 3 movie starts are kept by the player, not by the movie's clips: a
// clip taken off the stage leaves its timers ticking and tracing into whatever plays next. So the
// join points every name of flash.utils.Timer in a joined input's bytecode at a subclass of its
// own that records each timer made (the input's own subclasses of Timer included), and stops
// them when the input's turn ends (see clip_turns.h). Internal to the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace swf {

// The block with each multiname naming flash.utils.Timer naming `package`.Timer instead: a
// qualified name in flash.utils, or a name looked up in a namespace set holding flash.utils
// where the block defines no Timer of its own. Only the constant pool changes. nullopt when the
// block names no such Timer or cannot be read completely; never throws.
std::optional<std::vector<std::uint8_t>> withTimersIn(std::span<const std::uint8_t> abc, std::string_view package);

}  // namespace swf
