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
// getter as the main timeline's clip of the input's name (`_root.Frame01`). So every `_root` that
// code and its functions look up by name, whenever they run, names the input's clip (which sets
// `_lockroot`) as it named the input's own root alone, and nothing else the code names changes:
// r has no other property. A function compiled to preload `_root` into a register would take it
// from the clip it was defined in, the main timeline: it looks `_root` up by name first thing
// instead, and a path given as one string that starts at `_root` (`"_root.x"`, `"_root/a:v"`),
// which the player also starts at that clip, is made to start at the input's clip. While that clip is not on the stage
// (the code runs before it is placed), `_root` is a holder object of the input's on _global, and the clip's first frame
// copies what the holder got onto the clip ahead of the input's own code:
//
//     var h = _global.vantorelFrame01Root; for (var k in h) this[k] = h[k];
//
// Internal to the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// The actions of an initialisation code (without the sprite ID in front) run with `_root` as
// the clip named `clipName` on the main timeline; nullopt when the code is too long for a with
// block to hold.
std::optional<std::vector<std::uint8_t>> initCodeWithRootAs(std::span<const std::uint8_t> actions,
                                                            std::string_view clipName);

// "_root.x" as "_root.<clipName>.x", and so with `/` and `:`; nullopt for any other text (paths of
// the main timeline start at `_root` exactly, in any version).
std::optional<std::string> rootPathInClip(std::string_view text, std::string_view clipName);

// DoAction for the first frame of the clip named `clipName`: what its initialisation code set on
// `_root` before the clip existed, copied onto the clip.
std::vector<std::uint8_t> initRootCopyAction(std::string_view clipName);

}  // namespace swf
