// SPDX-License-Identifier: GPL-3.0-or-later
// The class the join binds to the main timeline to end each clip's turn, and the Timer that
// records the inputs' timers: the bytecode reads back whole, every method body walks instruction
// by instruction with its branches inside it, and the main timeline's class stays dynamic, as a
// main timeline's class is.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "code/abc.h"
#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"
#include "code/clip_turns.h"

namespace {

TEST(ClipTurns, TheCodeReadsWholeAndDefinesTheDynamicClassAndTheRecordingTimer) {
    const std::vector<std::uint8_t> body = swf::clipTurnsCode();
    ASSERT_GT(body.size(), 5u);
    EXPECT_EQ(body[0], 1);  // lazy initialisation
    EXPECT_EQ(body[4], 0);  // no name
    const std::span<const std::uint8_t> bytecode = std::span(body).subspan(5);
    const swf::AbcSummary summary = swf::summarizeAbc(bytecode);
    EXPECT_EQ(summary.note, "");
    EXPECT_EQ(summary.classNames,
              (std::vector<std::string>{std::string(swf::kClipTurnsClass), std::string(swf::kRecordingTimerClass)}));

    const swf::abc::Block block = swf::abc::readBlock(bytecode);
    ASSERT_TRUE(block.complete()) << block.stopReason;
    ASSERT_EQ(block.instances.size(), 2u);
    EXPECT_EQ(block.instances[0].flags & swf::abc::instance_flag::Sealed, 0);
    // The recording Timer is one: what the inputs' code takes for a Timer must behave as one.
    const swf::abc::Multiname& base = block.pool.multinames[block.instances[1].superName - 1];
    EXPECT_EQ(block.pool.strings[base.name - 1], "Timer");
    EXPECT_EQ(block.pool.strings[block.pool.namespaces[base.ns - 1].name - 1], "flash.utils");
    EXPECT_EQ(swf::abc::writeBlock(block), std::vector<std::uint8_t>(bytecode.begin(), bytecode.end()));
}

// A branch offset off by one lands inside an instruction, which a player refuses to verify.
TEST(ClipTurns, EveryBranchLandsOnAnInstruction) {
    const std::vector<std::uint8_t> body = swf::clipTurnsCode();
    const swf::abc::Block block = swf::abc::readBlock(std::span(body).subspan(5));
    ASSERT_EQ(block.bodies.size(), block.methods.size());
    for (const swf::abc::MethodBody& method : block.bodies) {
        SCOPED_TRACE(method.method);
        std::vector<std::size_t> starts, targets;
        const bool whole = swf::abc::walkInstructions(method.code, [&](const swf::abc::Instruction& in) {
            starts.push_back(in.offset);
            targets.insert(targets.end(), in.targets.begin(), in.targets.end());
            return true;
        });
        ASSERT_TRUE(whole);
        EXPECT_TRUE(method.code.back() == swf::abc::opcode::ReturnVoid || method.code.back() == swf::abc::opcode::ReturnValue);
        for (std::size_t target : targets) EXPECT_NE(std::find(starts.begin(), starts.end(), target), starts.end()) << target;
    }
}

}  // namespace
