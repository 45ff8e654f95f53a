// SPDX-License-Identifier: GPL-3.0-or-later
// Frame numbers in older code: the constants through which a retimed movie's gotos are sent to
// the first repeat of their frame, and what keeps a movie at its own frames.
#include "code/avm1_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "avm1_fixture.h"

namespace {

using avm1fixture::Code;
using Form = swf::FrameConstant::Form;

constexpr unsigned kPush = 0x96, kGotoFrame = 0x81, kGotoFrame2 = 0x9F, kWaitForFrame = 0x8A, kIf = 0x9D, kJump = 0x99,
                   kConstantPool = 0x88, kDefineFunction = 0x9B;
constexpr unsigned kGetVariable = 0x1C, kSetVariable = 0x1D, kCallMethod = 0x52, kGetProperty = 0x22, kPlay = 0x06,
                   kNextFrame = 0x04;

// Push values: the type byte, then the value.
Code integer(std::int32_t n) { return Code().u8(7).u32(std::uint32_t(n)); }
Code string(std::string_view s) { return Code().u8(0).str(s); }
// Type 8 holds a one-byte index into the constant pool, so a name pushed this way has to be looked
// up in the pool before it can be recognised as a goto method.
Code constant8(std::uint8_t i) { return Code().u8(8).u8(i); }
Code floating(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return Code().u8(1).u32(bits);
}
// The two 32-bit halves are written separately because Push stores a double with its halves
// swapped, each half little-endian: 5.0 is 0x4014000000000000, so 0x40140000 is written before 0.
Code doubleValue(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return Code().u8(6).u32(std::uint32_t(bits >> 32)).u32(std::uint32_t(bits));  // the high half first
}

// All the values share one Push record and reach the stack in list order, so the last one listed
// is on top when the next action runs.
Code push(std::initializer_list<Code> values) {
    Code payload;
    for (const Code& v : values) payload.append(v);
    return Code().record(kPush, payload);
}
// Bit 0 of the flags means play; bit 1 would announce a scene bias after them. The record holds no
// frame: the action takes it from the stack, so the frame has to be traced back to a push.
Code gotoFrame2() { return Code().record(kGotoFrame2, Code().u8(0x01)); }  // and play
// The index is 0-based, while a pushed frame number is 1-based: gotoFrame(4) and a pushed 5 name
// the same frame.
Code gotoFrame(std::uint16_t index) { return Code().record(kGotoFrame, Code().u16(index)); }
// clip.method(argument): the argument and its count, the clip, the method's name.
Code methodCall(const Code& argument, std::string_view method) {
    // clang-format off
    return Code().append(push({argument, integer(1), string("clip")})).op(kGetVariable).append(push({string(method)})).op(kCallMethod);
    // clang-format on
}
Code end(Code c) { return c.op(0); }

// The parts of a swf::FrameConstant that the cases state: how the number is stored, and the
// 0-based frame it means whatever the form. A pushed 3 is expected as frame 2.
struct Constant {
    Form form;
    std::size_t frame;
    bool operator==(const Constant&) const = default;
};

struct FrameCase {
    const char* name;
    Code code;
    std::string blocker;              // empty: the code can be retimed
    std::vector<Constant> constants;  // in the order they lie
    Code mapped;                      // the code with frame f sent to 2f + 1 (0-based)
};

// For a pushed, 1-based number n the mapping f -> 2f + 1 works out as 2(n - 1) + 1 + 1 = 2n, so 3
// becomes 6. A 0-based index is mapped directly, so 4 becomes 9.
std::vector<FrameCase> frameCases() {
    Code pool = Code().record(kConstantPool, Code().u16(2).str("clip").str("gotoAndPlay"));
    Code branches;  // gotoAndPlay(c ? 3 : 5): the goto is reached from two pushes
    // The If skips 13 bytes: the push of 5 (3 header bytes, a type byte and 4 value bytes, 8 in
    // all) and the 5-byte Jump. It lands on the push of 3.
    branches.append(push({string("c")})).op(kGetVariable).record(kIf, Code().u16(13));
    // The Jump's 8 bytes are the push of 3, so both paths meet at the goto with a different number
    // on the stack.
    branches.append(push({integer(5)})).record(kJump, Code().u16(8)).append(push({integer(3)})).append(gotoFrame2());
    const Code body = Code().append(push({integer(4)})).append(gotoFrame2());
    const Code mappedBody = Code().append(push({integer(8)})).append(gotoFrame2());
    // clang-format off
    const Code outerConstant = Code().append(push({integer(4)}))
                                   .record(kDefineFunction, Code().str("f").u16(0).u16(std::uint16_t(gotoFrame2().size())))
                                   .append(gotoFrame2());
    return {
        {"GotoFrame", end(gotoFrame(4).op(kPlay)), "", {{Form::Index16, 4}}, end(gotoFrame(9).op(kPlay))},
        {"WaitForFrame", end(Code().record(kWaitForFrame, Code().u16(2).u8(1)).op(kPlay)), "", {{Form::Index16, 2}},
         end(Code().record(kWaitForFrame, Code().u16(5).u8(1)).op(kPlay))},
        {"gotoAndPlay(3)", end(push({integer(3)}).append(gotoFrame2())), "", {{Form::PushInteger, 2}},
         end(push({integer(6)}).append(gotoFrame2()))},
        {"a frame pushed as a double", end(push({doubleValue(5)}).append(gotoFrame2())), "", {{Form::PushDouble, 4}},
         end(push({doubleValue(10)}).append(gotoFrame2()))},
        {"a frame pushed as a float", end(push({floating(2)}).append(gotoFrame2())), "", {{Form::PushFloat, 1}},
         end(push({floating(4)}).append(gotoFrame2()))},
        {"clip.gotoAndStop(7)", end(methodCall(integer(7), "gotoAndStop")), "", {{Form::PushInteger, 6}},
         end(methodCall(integer(14), "gotoAndStop"))},
        {"names from a constant pool",
         end(Code(pool).append(push({integer(2), integer(1), constant8(0)})).op(kGetVariable).append(push({constant8(1)})).op(kCallMethod)),
         "", {{Form::PushInteger, 1}},
         end(Code(pool).append(push({integer(4), integer(1), constant8(0)})).op(kGetVariable).append(push({constant8(1)})).op(kCallMethod))},
        {"a goto inside a function", end(Code().record(kDefineFunction, Code().str("f").u16(0).u16(std::uint16_t(body.size()))).append(body)),
         "", {{Form::PushInteger, 3}},
         end(Code().record(kDefineFunction, Code().str("f").u16(0).u16(std::uint16_t(mappedBody.size()))).append(mappedBody))},
        {"a label", end(push({string("intro")}).append(gotoFrame2())), "", {}, end(push({string("intro")}).append(gotoFrame2()))},
        {"no frames at all", end(push({string("x"), integer(1)}).op(kSetVariable)), "", {},
         end(push({string("x"), integer(1)}).op(kSetVariable))},

        {"_currentframe read by index", end(push({string("clip"), integer(4)}).op(kGetProperty)), "_currentframe", {}, {}},
        {"_totalframes in any case", end(push({string("_TotalFrames")})), "_totalframes", {}, {}},
        {"nextFrame()", end(Code().op(kNextFrame)), "nextFrame()", {}, {}},
        {"clip.prevFrame()", end(methodCall(integer(1), "prevFrame")), "prevFrame()", {}, {}},
        {"a handler run every frame", end(push({string("onEnterFrame")})), "onEnterFrame", {}, {}},
        {"a goto to a variable", end(push({string("n")}).op(kGetVariable).append(gotoFrame2())), "a computed goto", {}, {}},
        {"a goto reached from two branches", end(branches), "a computed goto", {}, {}},
        {"a constant pushed outside the function that goes to it", end(outerConstant), "a computed goto", {}, {}},
        {"a goto method kept in a variable", end(push({string("f"), string("gotoAndPlay")}).op(kSetVariable)),
         "a goto it computes", {}, {}},
        {"a frame number as text", end(push({string("3")}).append(gotoFrame2())), "a goto to a frame number given as text",
         {}, {}},
        {"a scene bias", end(push({integer(2)}).record(kGotoFrame2, Code().u8(0x03).u16(1))), "a goto with a scene bias",
         {}, {}},
        {"code that cannot be read", end(Code().record(kPush, Code().u8(0x7F))), "code that cannot be read", {}, {}},
        // Records too short for their value: a player cannot read them, and a new value written
        // in place would run over the next record or past the code.
        {"a GotoFrame without its index", end(Code().record(kGotoFrame, Code())), "code that cannot be read", {}, {}},
        {"a GotoFrame with half its index", end(Code().record(kGotoFrame, Code().u8(4)).op(kPlay)), "code that cannot be read",
         {}, {}},
        {"a pushed frame number cut short", end(Code().record(kPush, Code().u8(7).u16(3)).append(gotoFrame2())),
         "code that cannot be read", {}, {}},
        {"a pushed double cut short", end(Code().record(kPush, Code().u8(6).u32(0x40140000)).append(gotoFrame2())),
         "code that cannot be read", {}, {}},
    };
    // clang-format on
}

// Blocked cases are compared in full too: the code with a scene bias pushes a plain 2, yet its
// list of constants must come back empty.
TEST(Avm1Frames, ConstantFramesAreFoundAndAnythingThatCountsFramesBlocks) {
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(c.name);
        const swf::Avm1FrameUse use = swf::findAvm1FrameUse(c.code.bytes());
        EXPECT_EQ(use.blocker, c.blocker);
        std::vector<Constant> found;
        // Only form and frame are copied over, in the order reported, so the comparison also
        // checks that the constants come in code order.
        for (const swf::FrameConstant& k : use.constants) found.push_back({k.form, k.frame});
        EXPECT_EQ(found, c.constants);
    }
}

TEST(Avm1Frames, ConstantsAreRewrittenInPlace) {
    for (const FrameCase& c : frameCases()) {
        if (!c.blocker.empty()) continue;
        SCOPED_TRACE(c.name);
        const swf::Avm1FrameUse use = swf::findAvm1FrameUse(c.code.bytes());
        // The mapping works on 0-based frames for each form, and the rewrite converts back: the
        // double 5.0 is frame 4, is sent to 9 and is written as 10.0. Comparing whole byte vectors
        // shows that nothing else moved.
        const auto mapped = swf::withAvm1FramesMapped(c.code.bytes(), use, [](std::size_t f) { return 2 * f + 1; });
        EXPECT_EQ(mapped, c.mapped.bytes());
    }
}

// Frame 60000 maps to 120000, which the 16-bit index cannot hold. Keeping only the low 16 bits
// would give 54464, an earlier frame that a long movie could have, so the index has to stop at
// 0xFFFF.
TEST(Avm1Frames, AGotoPastTheLastFrameStaysPastIt) {
    const Code code = end(gotoFrame(60000));
    const swf::Avm1FrameUse use = swf::findAvm1FrameUse(code.bytes());
    ASSERT_EQ(use.constants.size(), 1u);
    EXPECT_EQ(swf::withAvm1FramesMapped(code.bytes(), use, [](std::size_t f) { return 2 * f; }),
              end(gotoFrame(0xFFFF)).bytes());
}

}  // namespace
