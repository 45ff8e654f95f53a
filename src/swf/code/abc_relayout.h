// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A method body's code with some instructions' operand replaced by another of any length: every
// branch, switch and exception range is laid out again around the instructions that grew or
// shrank. Internal to the engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "code/abc_instructions.h"
#include "code/abc_reader.h"

namespace swf::abc {

struct RelaidBody {
    std::vector<std::uint8_t> code;
    std::vector<ExceptionHandler> exceptions;
};

// `operandFor` gives the new first operand of an instruction whose operands are variable-length
// integers (an index: getlex, findpropstrict, callsuper's first, ...), or nullopt to keep it.
// nullopt when the code cannot be walked, or an exception range does not begin and end at
// instructions.
std::optional<RelaidBody> withOperandsReplaced(
    const MethodBody& body, const std::function<std::optional<std::uint32_t>(const Instruction&)>& operandFor);

}  // namespace swf::abc
