// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Initialisation code (DoInitAction) of an input that became a clip of the joined main timeline.
// The player runs a main timeline's initialisation code in the context of that timeline, while the
// file is still being read, before any frame and so before the input's clip exists; the functions
// it defines (ActionScript 2 classes' methods, helpers) keep its scope, so their `_root` would be
// the joined file's main timeline, not the input's clip. The code is run inside
//
//     with (r) { <the input's code> }
//
// where r is an object of the join's with no prototype and one property, `_root`, read through a
// getter as the main timeline's clip of the input's name (`_root.Frame01`), or the main timeline
// itself while that clip is not on the stage. So every `_root` that code and its functions look up
// by name, whenever they run, names the input's clip (which sets `_lockroot`) as it named the
// input's own root alone, and nothing else the code names changes: r has no other property.
// Internal to the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace swf {

// The actions of an initialisation code (without the sprite ID in front) run with `_root` as
// the clip named `clipName` on the main timeline; nullopt when the code is too long for a with
// block to hold.
std::optional<std::vector<std::uint8_t>> initCodeWithRootAs(std::span<const std::uint8_t> actions,
                                                            std::string_view clipName);

}  // namespace swf
