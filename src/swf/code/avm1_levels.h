// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `_level0` in older code names the movie at the player's level 0: the input itself when it
// plays alone, but the joined movie once the input is a clip in it. Where the clip locks its
// root, `_root` names the clip, so paths that start at `_level0` are made to start at `_root`.
// Other levels are left alone: code that names them really means other movies. Internal to the
// engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// "_level0", "_level0.a.b", "_level0/a", "_level0:v" (any case, as names before version 7 are)
// with `_root` in place of `_level0`; nullopt for any other text.
std::optional<std::string> level0AsRoot(std::string_view text);

// Whether `bytes` hold the text `_level0` in any case: code without it has nothing to replace,
// and a look through a tag's bytes costs far less than reading its code.
bool mentionsLevel0(std::span<const std::uint8_t> bytes);

// Whether a tag may need the rewrite: code of its own that mentions `_level0`, or in a clip, code
// of an inner tag that does. Pictures and sounds, inside clips too, are not looked through.
bool codeMentionsLevel0(std::uint16_t tagCode, std::span<const std::uint8_t> body);

// The code with every such string replaced (see avm1_resize.h); nullopt when none changed or the
// code cannot be rewritten safely.
std::optional<std::vector<std::uint8_t>> withLevel0AsRoot(std::span<const std::uint8_t> code);

}  // namespace swf
