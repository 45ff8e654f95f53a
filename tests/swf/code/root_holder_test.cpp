// SPDX-License-Identifier: GPL-3.0-or-later
// The class the join binds to the clip that holds an ActionScript 3 input's root: the bytecode
// reads back whole, every branch lands on an instruction, it is a MovieClip, and at the end of
// each frame it finds the root by its name and takes it out of the tab order.
#include "code/root_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "code/abc.h"
#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace {

namespace op = swf::abc::opcode;

// The names a body's instructions call, get or set, and the strings it pushes, in order.
std::vector<std::string> namesUsedBy(const swf::abc::Block& block, swf::abc::Index method) {
    const auto& pool = block.pool;
    const auto body =
        std::find_if(block.bodies.begin(), block.bodies.end(), [&](const auto& b) { return b.method == method; });
    std::vector<std::string> names;
    if (body == block.bodies.end()) return names;
    swf::abc::walkInstructions(body->code, [&](const swf::abc::Instruction& in) {
        const bool named = in.opcode == op::CallProperty || in.opcode == op::CallPropVoid ||
                           in.opcode == op::GetProperty || in.opcode == op::SetProperty || in.opcode == op::GetLex;
        if (named) names.emplace_back(pool.strings[pool.multinames[in.first - 1].name - 1]);
        if (in.opcode == op::PushString) names.emplace_back(pool.strings[in.first - 1]);
        if (in.opcode == op::PushFalse) names.emplace_back("false");
        return true;
    });
    return names;
}

TEST(RootHolder, TheCodeReadsWholeAndKeepsTheRootOutOfTheTabOrderAtEachFramesEnd) {
    const std::vector<std::uint8_t> body = swf::rootHolderCode("root1");
    ASSERT_GT(body.size(), 5u);
    EXPECT_EQ(body[0], 1);  // lazy initialisation
    const std::span<const std::uint8_t> bytecode = std::span(body).subspan(5);
    const swf::AbcSummary summary = swf::summarizeAbc(bytecode);
    EXPECT_EQ(summary.note, "");
    EXPECT_EQ(summary.classNames, std::vector<std::string>{std::string(swf::kRootHolderClass)});

    const swf::abc::Block block = swf::abc::readBlock(bytecode);
    ASSERT_TRUE(block.complete()) << block.stopReason;
    EXPECT_EQ(swf::abc::writeBlock(block), std::vector<std::uint8_t>(bytecode.begin(), bytecode.end()));
    ASSERT_EQ(block.instances.size(), 1u);
    const swf::abc::Multiname& base = block.pool.multinames[block.instances[0].superName - 1];
    EXPECT_EQ(block.pool.strings[base.name - 1], "MovieClip");
    EXPECT_EQ(block.pool.strings[block.pool.namespaces[base.ns - 1].name - 1], "flash.display");

    ASSERT_EQ(block.bodies.size(), block.methods.size());
    for (const swf::abc::MethodBody& method : block.bodies) {
        SCOPED_TRACE(method.method);
        std::vector<std::size_t> starts, targets;
        ASSERT_TRUE(swf::abc::walkInstructions(method.code, [&](const swf::abc::Instruction& in) {
            starts.push_back(in.offset);
            targets.insert(targets.end(), in.targets.begin(), in.targets.end());
            return true;
        }));
        EXPECT_EQ(method.code.back(), op::ReturnVoid);
        for (std::size_t target : targets)
            EXPECT_NE(std::find(starts.begin(), starts.end(), target), starts.end()) << target;
    }

    // The constructor listens for the end of each frame, with the method that keeps the root out.
    const std::vector<std::string> constructor = namesUsedBy(block, block.instances[0].init);
    EXPECT_EQ(constructor, (std::vector<std::string>{"exitFrame", "keep", "addEventListener"}));
    ASSERT_EQ(block.instances[0].traits.size(), 1u);
    EXPECT_EQ(namesUsedBy(block, block.instances[0].traits[0].index),
              (std::vector<std::string>{"root1", "getChildByName", "false", "tabEnabled"}));
}

}  // namespace
