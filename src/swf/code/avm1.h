// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disassembly of AVM1 action records (DoAction, DoInitAction, button and clip actions).
#include <cstdint>
#include <span>

#include "base/text_out.h"

namespace swf {

// Prints one line per action record, indented by `indent` levels, nested function bodies one
// level deeper. `offset` is the absolute file offset of code[0], used for the addresses shown.
// Never throws: a record that runs past the end of the code is printed as far as it goes, with
// a note, and the listing stops there. The output is bounded by a fixed multiple of code.size().
void disassembleActions(std::span<const std::uint8_t> code, std::uint64_t offset, TextOut& out, int indent);

}  // namespace swf
