// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_relayout.h"

#include <cstddef>
#include <limits>

#include "base/byte_writer.h"

namespace swf::abc {

namespace {

constexpr std::size_t kNoInstruction = std::numeric_limits<std::size_t>::max();

void putS24At(std::vector<std::uint8_t>& code, std::size_t at, std::int64_t offset) {
    for (int i = 0; i < 3; ++i) code[at + std::size_t(i)] = std::uint8_t(std::uint64_t(offset) >> (8 * i));
}

// The length of the u30 at `at`, as the walk read it.
std::size_t u30Length(std::span<const std::uint8_t> code, std::size_t at) {
    std::size_t n = 1;
    while (n < 5 && (code[at + n - 1] & 0x80)) ++n;
    return n;
}

bool fitsS24(std::int64_t offset) { return offset >= -(std::int64_t(1) << 23) && offset < (std::int64_t(1) << 23); }

}  // namespace

std::optional<RelaidBody> withOperandsReplaced(
    const MethodBody& body, const std::function<std::optional<std::uint32_t>(const Instruction&)>& operandFor) {
    const std::span<const std::uint8_t> code = body.code;
    std::vector<Instruction> instructions;
    if (!walkInstructions(code, [&](const Instruction& in) {
            instructions.push_back(in);
            return true;
        }))
        return std::nullopt;

    RelaidBody out;
    std::vector<std::size_t> moved(code.size() + 1, kNoInstruction);  // old offset -> new
    std::vector<std::size_t> starts;                                  // new offset of each instruction
    for (const Instruction& in : instructions) {
        moved[in.offset] = out.code.size();
        starts.push_back(out.code.size());
        const Operands kind = instructionFacts(in.opcode).operands;
        const std::optional<std::uint32_t> operand =
            kind == Operands::U30 || kind == Operands::U30U30 ? operandFor(in) : std::nullopt;
        if (operand) {
            out.code.push_back(in.opcode);
            appendU30(out.code, *operand);
            if (kind == Operands::U30U30) appendU30(out.code, in.second);  // the argument count as it was
        } else {
            out.code.insert(out.code.end(), code.begin() + std::ptrdiff_t(in.offset),
                            code.begin() + std::ptrdiff_t(in.offset + in.length));
        }
    }
    moved[code.size()] = out.code.size();

    // Branches count from the next instruction, a switch's cases from the switch itself.
    for (std::size_t k = 0; k < instructions.size(); ++k) {
        const Instruction& in = instructions[k];
        const Operands kind = instructionFacts(in.opcode).operands;
        for (std::size_t target : in.targets)
            if (moved[target] == kNoInstruction) return std::nullopt;  // into an instruction
        if (kind == Operands::S24) {
            const std::int64_t offset = std::int64_t(moved[in.targets[0]]) - std::int64_t(starts[k] + in.length);
            if (!fitsS24(offset)) return std::nullopt;
            putS24At(out.code, starts[k] + 1, offset);
        } else if (kind == Operands::LookupSwitch) {
            std::size_t at = starts[k] + 1;
            for (std::size_t t = 0; t < in.targets.size(); ++t) {
                const std::int64_t offset = std::int64_t(moved[in.targets[t]]) - std::int64_t(starts[k]);
                if (!fitsS24(offset)) return std::nullopt;
                putS24At(out.code, at, offset);
                at += 3;
                if (t == 0) at += u30Length(code, in.offset + 4);  // the case count after the default
            }
        }
    }

    for (ExceptionHandler e : body.exceptions) {
        for (Index* at : {&e.from, &e.to, &e.target}) {
            if (*at > code.size() || moved[*at] == kNoInstruction) return std::nullopt;
            *at = Index(moved[*at]);
        }
        out.exceptions.push_back(e);
    }
    return out;
}

}  // namespace swf::abc
