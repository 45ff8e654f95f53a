// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player sends enterFrame, frameConstructed, exitFrame and render to every listener of them,
// on the stage or off it, so a clip taken off the stage goes on hearing them, as do the listeners
// its code put on the stage or on objects of its own; and no code can ask a dispatcher for its
// listeners. So the join points every public name `addEventListener` in a joined input's bytecode
// at a function each dispatcher gets from its prototype, which adds the listener and records it
// to be removed when the input's turn ends (see clip_turns.h). Internal to the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace swf {

// The block with each multiname that names the public `addEventListener` (a qualified name in the
// unnamed package, or a name looked up in a namespace set holding it) naming `recording` instead.
// What looks the name up among traits only (a search of the scope chain, as an unqualified call
// makes, and a call of the super class's method) is pointed at a copy of the name as it was, its
// code laid out again around the longer index. nullopt, the block to be kept as it is, where it
// names no such method, cannot be read completely, or defines a trait of that name itself (its
// callers might not be dispatchers); never throws.
std::optional<std::vector<std::uint8_t>> withListenersRecorded(std::span<const std::uint8_t> abc,
                                                               std::string_view recording);

}  // namespace swf
