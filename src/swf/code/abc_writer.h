// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes an ABC block from the values abc_reader.h reads: a block read whole and written again
// gives its bytes back, as long as it stores every number in its shortest form and counts an
// empty pool as 0 (as compilers do). Internal to the engine.
#include <cstdint>
#include <vector>

#include "code/abc_reader.h"

namespace swf::abc {

// Where-it-lies fields (starts and offsets) are not read; a Multiname of kind TypeName takes the
// next entry of pool.typeNames.
std::vector<std::uint8_t> writeBlock(const Block& block);

}  // namespace swf::abc
