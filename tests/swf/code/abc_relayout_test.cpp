// SPDX-License-Identifier: GPL-3.0-or-later
// A body whose instruction takes an index of another length is laid out again: the branches
// before and after it, a switch's cases and the exception ranges still reach the instructions
// they reached, and what cannot be laid out is refused.
#include "code/abc_relayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"

namespace {

namespace op = swf::abc::opcode;

// 0 jump to the getlex; 4 label; 5 getlex 5; 7 pop; 8 lookupswitch (default: the label, one case:
// the return); 16 iftrue back to the label; 20 pushnull; 21 returnvoid. The getlex is guarded.
const std::vector<std::uint8_t> kCode = {
    op::Jump, 1,  0, 0, op::Label,  op::GetLex, 5,    op::Pop, op::LookupSwitch, 0xFC,          0xFF, 0xFF,
    0,        13, 0, 0, op::IfTrue, 0xF0,       0xFF, 0xFF,    op::PushNull,     op::ReturnVoid};

struct Walked {
    std::vector<std::uint8_t> opcodes;
    std::vector<std::size_t> starts;
    std::vector<std::vector<std::size_t>> targets;  // as instruction numbers
    std::vector<std::uint32_t> firsts;
};

Walked walk(std::span<const std::uint8_t> code) {
    Walked w;
    std::vector<std::vector<std::size_t>> at;
    EXPECT_TRUE(swf::abc::walkInstructions(code, [&](const swf::abc::Instruction& in) {
        w.opcodes.push_back(in.opcode);
        w.starts.push_back(in.offset);
        w.firsts.push_back(in.first);
        at.push_back(in.targets);
        return true;
    }));
    auto number = [&w](std::size_t offset) {
        return std::size_t(std::find(w.starts.begin(), w.starts.end(), offset) - w.starts.begin());
    };
    for (const auto& targets : at) {
        std::vector<std::size_t>& numbers = w.targets.emplace_back();
        for (std::size_t t : targets) numbers.push_back(number(t));
    }
    return w;
}

swf::abc::MethodBody bodyOf(const std::vector<std::uint8_t>& code, std::vector<swf::abc::ExceptionHandler> exceptions) {
    swf::abc::MethodBody body;
    body.code = code;
    body.exceptions = std::move(exceptions);
    return body;
}

TEST(AbcRelayout, BranchesSwitchesAndExceptionRangesKeepTheirInstructions) {
    const Walked before = walk(kCode);
    ASSERT_EQ(before.opcodes.size(), 8u);
    for (const std::uint32_t index : {300u, 70000u, 9u}) {  // a longer index, a much longer one, one as long
        SCOPED_TRACE(index);
        const swf::abc::MethodBody body = bodyOf(kCode, {{.from = 5, .to = 7, .target = 21, .type = 0, .name = 0}});
        const auto relaid = swf::abc::withOperandsReplaced(
            body, [index](const swf::abc::Instruction& in) -> std::optional<std::uint32_t> {
                if (in.opcode == op::GetLex) return index;
                return std::nullopt;
            });
        ASSERT_TRUE(relaid);
        const Walked after = walk(relaid->code);
        EXPECT_EQ(after.opcodes, before.opcodes);
        EXPECT_EQ(after.targets, before.targets);
        EXPECT_EQ(after.firsts[2], index);
        const std::size_t grown = relaid->code.size() - kCode.size();
        EXPECT_EQ(grown, index < 128 ? 0u : index < (1u << 14) ? 1u : 2u);
        ASSERT_EQ(relaid->exceptions.size(), 1u);
        EXPECT_EQ(relaid->exceptions[0].from, after.starts[2]);
        EXPECT_EQ(relaid->exceptions[0].to, after.starts[3]);
        EXPECT_EQ(relaid->exceptions[0].target, after.starts[7]);
    }
}

TEST(AbcRelayout, OnlyTheFirstIndexOfACallChanges) {
    const std::vector<std::uint8_t> code = {op::GetLocal0, op::CallSuperVoid, 3, 2, op::ReturnVoid};
    const auto relaid = swf::abc::withOperandsReplaced(
        bodyOf(code, {}), [](const swf::abc::Instruction&) -> std::optional<std::uint32_t> { return 200; });
    ASSERT_TRUE(relaid);
    EXPECT_EQ(relaid->code,
              (std::vector<std::uint8_t>{op::GetLocal0, op::CallSuperVoid, 0xC8, 0x01, 2, op::ReturnVoid}));
}

TEST(AbcRelayout, WhatCannotBeLaidOutIsRefused) {
    auto anyIndex = [](const swf::abc::Instruction&) -> std::optional<std::uint32_t> { return 300; };
    // An exception range that begins inside an instruction.
    EXPECT_FALSE(swf::abc::withOperandsReplaced(
        bodyOf(kCode, {{.from = 6, .to = 7, .target = 21, .type = 0, .name = 0}}), anyIndex));
    // Code that cannot be walked: an opcode the format does not have.
    EXPECT_FALSE(swf::abc::withOperandsReplaced(bodyOf({0xFF, op::ReturnVoid}, {}), anyIndex));
}

}  // namespace
