// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts an ActionScript 3 bytecode (ABC) block holds in its string pool, read and rewritten.
// Code pushes these texts as values (a TextFormat's font, a style sheet's CSS, HTML), and the
// pool shares one entry among every use of a text, names included. Internal to the engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// Calls `visit` with every string of the block's pool, in pool order. False when the block could
// not be read to its end (the strings read before the trouble were visited). Never throws.
bool forEachAbcString(std::span<const std::uint8_t> abc, const std::function<void(std::string_view)>& visit);

// The new text for a string of the pool, or nullopt to keep it.
using AbcStringRewrite = std::function<std::optional<std::string>(std::string_view)>;

// The block with its strings rewritten where `rewrite` gives a new text: every use of the entry
// as a value (pushed by code, a slot's or a parameter's default, debug and metadata text) reads
// the new text, while the namespaces and multinames that named something by it keep their name:
// they take a copy of the old text appended to the pool. Nothing else of the block changes but
// the lengths of the pool's parts. nullopt when no string changes or the block cannot be read
// completely; the caller then keeps it as it is. Never throws.
std::optional<std::vector<std::uint8_t>> rewriteAbcStrings(std::span<const std::uint8_t> abc,
                                                           const AbcStringRewrite& rewrite);

}  // namespace swf
