// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strict walk over AVM1 code for changes made in place: every record, those in the blocks of
// nested functions, with and try statements too, in the order they lie. Internal to the engine.
#include <cstdint>
#include <functional>
#include <span>

#include "code/avm1_records.h"

namespace swf::avm1 {

// Calls `onRecord` for each record up to the End action of the code (an End inside a block is a
// record like any other). Record offsets count from code[0]. Returns false, having stopped, when a
// record or the blocks it owns run past the block that holds them, when a record that owns blocks
// is too short for their sizes, or when `onRecord` returns false.
bool walkRecordsStrictly(std::span<const std::uint8_t> code, const std::function<bool(const Record&)>& onRecord);

}  // namespace swf::avm1
