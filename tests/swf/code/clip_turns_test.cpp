// SPDX-License-Identifier: GPL-3.0-or-later
// The class the join binds to the main timeline to end each clip's turn, and the Timer that
// records each input's timers: the bytecode reads back whole, every method body walks instruction
// by instruction with its branches inside it, and the main timeline's class stays dynamic, as a
// main timeline's class is. Each input's listeners and timers are recorded in lists of its own,
// which the end of its clip's turn finds by the clip's name, leaving the other inputs' alone.
#include "code/clip_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "code/abc.h"
#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace {

TEST(ClipTurns, TheCodeReadsWholeAndDefinesTheDynamicClassAndEachInputsRecordingTimer) {
    const std::vector<std::uint8_t> body = swf::clipTurnsCode(3);
    ASSERT_GT(body.size(), 5u);
    EXPECT_EQ(body[0], 1);  // lazy initialisation
    EXPECT_EQ(body[4], 0);  // no name
    const std::span<const std::uint8_t> bytecode = std::span(body).subspan(5);
    const swf::AbcSummary summary = swf::summarizeAbc(bytecode);
    EXPECT_EQ(summary.note, "");
    EXPECT_EQ(summary.classNames,
              (std::vector<std::string>{std::string(swf::kClipTurnsClass), "vantorel.join.Frame00.Timer",
                                        "vantorel.join.Frame01.Timer", "vantorel.join.Frame02.Timer"}));

    const swf::abc::Block block = swf::abc::readBlock(bytecode);
    ASSERT_TRUE(block.complete()) << block.stopReason;
    ASSERT_EQ(block.instances.size(), 4u);
    EXPECT_EQ(block.instances[0].flags & swf::abc::instance_flag::Sealed, 0);
    // Each recording Timer is one: what the inputs' code takes for a Timer must behave as one.
    for (std::size_t i = 1; i < block.instances.size(); ++i) {
        const swf::abc::Multiname& base = block.pool.multinames[block.instances[i].superName - 1];
        EXPECT_EQ(block.pool.strings[base.name - 1], "Timer");
        EXPECT_EQ(block.pool.strings[block.pool.namespaces[base.ns - 1].name - 1], "flash.utils");
    }
    EXPECT_EQ(swf::abc::writeBlock(block), std::vector<std::uint8_t>(bytecode.begin(), bytecode.end()));
}

// A branch offset off by one lands inside an instruction, which a player refuses to verify; and
// past 127 inputs their names' indices take more than one byte each.
class ClipTurnsOf : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ClipTurnsOf, EveryBranchLandsOnAnInstructionAndEachMethodHasOneBody) {
    const std::vector<std::uint8_t> body = swf::clipTurnsCode(GetParam());
    const swf::abc::Block block = swf::abc::readBlock(std::span(body).subspan(5));
    ASSERT_TRUE(block.complete()) << block.stopReason;
    EXPECT_EQ(block.instances.size(), GetParam() + 1);
    ASSERT_EQ(block.bodies.size(), block.methods.size());
    for (std::size_t m = 0; m < block.bodies.size(); ++m) EXPECT_EQ(block.bodies[m].method, m);
    for (const swf::abc::MethodBody& method : block.bodies) {
        SCOPED_TRACE(method.method);
        std::vector<std::size_t> starts, targets;
        const bool whole = swf::abc::walkInstructions(method.code, [&](const swf::abc::Instruction& in) {
            starts.push_back(in.offset);
            targets.insert(targets.end(), in.targets.begin(), in.targets.end());
            return true;
        });
        ASSERT_TRUE(whole);
        EXPECT_TRUE(method.code.back() == swf::abc::opcode::ReturnVoid ||
                    method.code.back() == swf::abc::opcode::ReturnValue);
        for (std::size_t target : targets)
            EXPECT_NE(std::find(starts.begin(), starts.end(), target), starts.end()) << target;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ClipTurnsOf, ::testing::Values(1, 3, 200));

// The names a body's instructions call, get or set, and the strings it pushes, in order.
std::vector<std::string> namesUsedBy(const swf::abc::Block& block, const swf::abc::MethodBody& body) {
    namespace op = swf::abc::opcode;
    const auto& pool = block.pool;
    std::vector<std::string> names;
    swf::abc::walkInstructions(body.code, [&](const swf::abc::Instruction& in) {
        const bool named = in.opcode == op::CallProperty || in.opcode == op::CallPropVoid ||
                           in.opcode == op::GetProperty || in.opcode == op::SetProperty || in.opcode == op::GetLex;
        if (named && pool.multinames[in.first - 1].name)
            names.emplace_back(pool.strings[pool.multinames[in.first - 1].name - 1]);
        if (in.opcode == op::PushString) names.emplace_back(pool.strings[in.first - 1]);
        if (in.opcode == op::NewFunction) names.push_back("function " + std::to_string(in.first));
        return true;
    });
    return names;
}

const swf::abc::MethodBody& bodyOf(const swf::abc::Block& block, swf::abc::Index method) {
    return *std::find_if(block.bodies.begin(), block.bodies.end(),
                         [method](const auto& b) { return b.method == method; });
}

// The method of that name among the Turns class's traits.
swf::abc::Index turnsMethod(const swf::abc::Block& block, std::string_view name) {
    for (const swf::abc::Trait& t : block.instances[0].traits)
        if (block.pool.strings[block.pool.multinames[t.name - 1].name - 1] == name) return t.index;
    ADD_FAILURE() << name;
    return swf::abc::Index(0);
}

bool holds(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
    auto at = names.begin();  // in this order, others between them
    for (const std::string& w : wanted)
        if ((at = std::find(at, names.end(), w)) == names.end()) return false;
    return true;
}

TEST(ClipTurns, EachInputsListenersAreRecordedByAFunctionOfItsOwnAndRemovedWithItsClip) {
    EXPECT_EQ(swf::clipInstanceName(3), "Frame03");
    EXPECT_EQ(swf::clipInstanceName(120), "Frame120");
    EXPECT_EQ(swf::recordingListenerName(2), std::string(swf::kRecordingListenerPrefix) + "Frame02");

    const std::vector<std::uint8_t> body = swf::clipTurnsCode(3);
    const swf::abc::Block block = swf::abc::readBlock(std::span(body).subspan(5));
    ASSERT_TRUE(block.complete()) << block.stopReason;
    const std::string prefix(swf::kRecordingListenerPrefix);
    // The class's initialiser puts one function per clip on every dispatcher's prototype.
    const std::vector<std::string> init = namesUsedBy(block, bodyOf(block, block.classes[0].init));
    ASSERT_TRUE(holds(init, {"Frame00,Frame01,Frame02", ",", "split", "EventDispatcher", "prototype", prefix}));
    const auto made =
        std::find_if(init.begin(), init.end(), [](const std::string& n) { return n.starts_with("function "); });
    ASSERT_NE(made, init.end());
    const swf::abc::Index listen = swf::abc::Index(std::stoul(made->substr(9)));
    EXPECT_TRUE(holds(init, {*made, "list", "setPropertyIsEnumerable"}));
    // That function adds the listener as called, then records it in its own list.
    EXPECT_NE(block.methods[listen].flags & swf::abc::method_flag::NeedArguments, 0);
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, listen)),
                      {"addEventListener", "apply", "callee", "list", "shift", "shift", "shift", "push"}));

    // The end of a turn finds the removed clip's function by the clip's name, puts the rate back
    // and removes what the list holds.
    auto method = [&](std::string_view name) { return turnsMethod(block, name); };
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, method("ended"))), {"target", "parent", "halt", "release"}));
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, method("release"))),
                      {"EventDispatcher", "prototype", prefix, "name", "stage", "rate", "frameRate", "list", "shift",
                       "removeEventListener", "length"}));
    // The rate a turn found: noted each frame before new clips are built, kept as a clip arrives.
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, block.instances[0].init)), {"removed", "added", "enterFrame"}));
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, method("noteRate"))), {"stage", "frameRate", "rate"}));
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, method("arrived"))),
                      {"target", "parent", prefix, "name", "rate", "rate"}));
}

// The script's function or class of the name `local` in `package`, as the inputs' code names it.
const swf::abc::Trait* globalNamed(const swf::abc::Block& block, std::string_view package, std::string_view local) {
    const auto& pool = block.pool;
    for (const swf::abc::Trait& t : block.scripts[0].traits) {
        const swf::abc::Multiname& m = pool.multinames[t.name - 1];
        if (pool.strings[m.name - 1] == local && pool.strings[pool.namespaces[m.ns - 1].name - 1] == package) return &t;
    }
    return nullptr;
}

// Stacked, one clip leaves while the others stay: a turn's end stops the timers of its own input
// only, so each input's Timer and functions record into the lists its clip's name finds.
TEST(ClipTurns, EachInputsTimersAreRecordedInListsOfItsOwnAndStoppedWithItsClipOnly) {
    const std::vector<std::uint8_t> body = swf::clipTurnsCode(3);
    const swf::abc::Block block = swf::abc::readBlock(std::span(body).subspan(5));
    ASSERT_TRUE(block.complete()) << block.stopReason;
    const std::string prefix(swf::kRecordingListenerPrefix);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string clip = "Frame0" + std::to_string(i), package = "vantorel.join." + clip;
        const swf::abc::Trait* timer = globalNamed(block, package, "Timer");
        ASSERT_NE(timer, nullptr);
        const swf::abc::Instance& timerClass = block.instances[timer->index];
        EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, timerClass.init)), {prefix + clip, "timers", "push"}));
        const struct {
            std::string_view name, list;
        } functions[] = {{"setInterval", "intervals"}, {"setTimeout", "timeouts"}};
        for (const auto& f : functions) {
            const swf::abc::Trait* made = globalNamed(block, package, f.name);
            ASSERT_NE(made, nullptr) << f.name;
            EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, made->index)),
                              {std::string(f.name), "apply", prefix + clip, std::string(f.list), "push"}))
                << f.name;
        }
    }
    EXPECT_TRUE(
        holds(namesUsedBy(block, bodyOf(block, block.classes[0].init)), {"list", "timers", "intervals", "timeouts"}));

    auto method = [&](std::string_view name) { return turnsMethod(block, name); };
    // The removed clip's lists are drained where its function is found; no list of all inputs.
    EXPECT_TRUE(holds(namesUsedBy(block, bodyOf(block, method("release"))),
                      {prefix, "name", "timers", "stopTimer", "drain", "intervals", "clearInterval", "drain",
                       "timeouts", "clearTimeout", "drain", "removeEventListener"}));
    for (std::string_view name : {"ended", "release", "arrived", "noteRate"})
        for (const std::string& used : namesUsedBy(block, bodyOf(block, method(name))))
            EXPECT_NE(used, "Turns") << name << ": a list of every input's timers";
}

}  // namespace
