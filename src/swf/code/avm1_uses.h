// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether older (AVM1) code holds an action, for a rule a player applies to that action alone.
// Internal to the engine.
#include <cstdint>
#include <span>

namespace swf {

// Whether `code` holds `action` as a record, in nested blocks too. Code that could run bytes the
// walk does not see as records is taken to hold it: a record that cannot be walked, or a branch
// (Jump, If) to anywhere but the start of a record or the end of the code, as into the middle of
// a Push's strings.
bool avm1CodeHoldsAction(std::span<const std::uint8_t> code, std::uint8_t action);

}  // namespace swf
