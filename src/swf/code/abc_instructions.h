// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instructions of ActionScript 3 bytecode (ABC) method bodies: how the operands of each
// opcode follow it, and a strict walk over a body's code that decodes them. Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace swf::abc {

// How an instruction's operands follow its opcode.
enum class Operands : std::uint8_t {
    None,
    U8,            // one byte (pushbyte, getscopeobject)
    U30,           // one variable-length integer
    U30U30,        // two of them (an index and an argument count, hasnext2's registers)
    S24,           // a branch offset from the next instruction
    LookupSwitch,  // a default offset, a case count n, n + 1 case offsets, all from the instruction
    Debug,         // a byte, an index, a byte, an index
    Unknown,       // no instruction of the format has this opcode
};

struct InstructionFacts {
    std::string_view name;
    Operands operands = Operands::Unknown;
};
const InstructionFacts& instructionFacts(std::uint8_t opcode);

struct Instruction {
    std::uint8_t opcode = 0;
    std::size_t offset = 0;               // of the opcode, in the code
    std::size_t length = 0;               // opcode and operands
    std::size_t operandAt = 0;            // of the first operand
    std::uint32_t first = 0, second = 0;  // the first two operands as read (u8, u30; an s24 as its 24 bits)
    std::vector<std::size_t> targets;     // where a branch or switch may go, in the code
};

// Calls `onInstruction` for each instruction in order. Returns false, having stopped, at an
// unknown opcode, an instruction running past the code, a branch outside it, or when
// `onInstruction` returns false.
bool walkInstructions(std::span<const std::uint8_t> code, const std::function<bool(const Instruction&)>& onInstruction);

}  // namespace swf::abc
