// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renaming the strings of AVM1 code in place, for names that live in the player's global
// namespaces. Internal to the engine.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

// AVM1 code (a DoAction body, or a DoInitAction body after its sprite ID) with every
// ActionConstantPool entry and every string pushed by ActionPush that equals a key replaced by
// its value, in nested function, with and try blocks too. Branch offsets and block sizes count
// bytes, so only renames that keep the byte length are accepted and the result has the length
// of the input. nullopt when nothing changed, when `renames` holds an entry that changes the
// length or puts a zero byte in a string, or when the records cannot be walked (a record or
// block running past its end, an unknown push value type).
std::optional<std::vector<std::uint8_t>> withAvm1StringsRenamed(std::span<const std::uint8_t> code,
                                                                const std::map<std::string, std::string>& renames);

}  // namespace swf
