// SPDX-License-Identifier: GPL-3.0-or-later
// Frame numbers in ActionScript 3 bytecode: the frame scripts and constant gotos a retimed movie
// sends to the first repeat of their frame, and what keeps a movie at its own frames.
#include "code/abc_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abc_fixture.h"

namespace {

using abcfixture::Abc;
using Form = swf::AbcFrameConstant::Form;

// Pool indices of the block below.
namespace str {
// clang-format off
enum : std::uint8_t { Empty = 1, GotoAndPlay, GotoAndStop, AddFrameScript, CurrentFrame, Frame1, Intro, Listen, EnterFrame, Three, End };
// clang-format on
}  // namespace str
namespace mn {
// The order must match the loop in OneBody that writes the names. Numbering starts at 1 because
// index 0 of a pool is reserved, and End is thus the count the format stores: 7 for six names.
enum : std::uint8_t { GotoAndPlay = 1, GotoAndStop, AddFrameScript, CurrentFrame, Frame1, Listen, End };
}

// How to read the byte lists below: pushbyte is followed by one signed byte, pushshort by a
// variable-length number, pushstring and pushint by a pool index, and callpropvoid by a name index
// and an argument count.
constexpr std::uint8_t kGetLocal0 = 0xD0, kGetLocal1 = 0xD1, kPushByte = 0x24, kPushShort = 0x25, kPushString = 0x2C,
                       kPushInt = 0x2D, kGetProperty = 0x66, kCallPropVoid = 0x4F, kPop = 0x29, kIfTrue = 0x11,
                       kJump = 0x10, kReturnVoid = 0x47;

// A block of one method whose body is `code` (ending in returnvoid); one int, 3, in its pool.
// `codeAt` is where the code starts in it.
struct OneBody {
    Abc block;
    std::size_t codeAt = 0;

    explicit OneBody(const Abc& code) {
        // The parts follow one another in the order the format fixes, with no offsets between
        // them, so a field added or left out shifts the meaning of everything after it.
        block.u16(16).u16(46);
        // A pool's count is one more than its entries, or 0 if it has none. The 3 is therefore
        // entry 1, which is what `kPushInt, 1` pushes.
        block.u30(2).s32(3).u30(0).u30(0);  // one int, no uints or doubles
        // clang-format off
        block.u30(str::End).str("").str("gotoAndPlay").str("gotoAndStop").str("addFrameScript").str("currentFrame")
            .str("frame1").str("intro").str("addEventListener").str("enterFrame").str("3");
        // clang-format on
        block.u30(2).u8(0x16).u30(str::Empty);  // the unnamed package
        block.u30(0);                           // no namespace sets
        block.u30(mn::End);
        // Each name is a QName (0x07) in namespace 1, the unnamed package. The list repeats the
        // order of the mn enum, since a name's index is just its place here.
        for (std::uint8_t name :
             {str::GotoAndPlay, str::GotoAndStop, str::AddFrameScript, str::CurrentFrame, str::Frame1, str::Listen})
            block.u8(0x07).u30(1).u30(name);
        block.u30(1).u30(0).u30(0).u30(0).u8(0);  // one method
        block.u30(0).u30(0);                      // no metadata, no classes
        block.u30(1).u30(0).u30(0);               // one script: method 0, no traits
        // One body, for method 0, with two locals so that getlocal1 is valid. The length counts
        // the returnvoid added below, hence the + 1.
        block.u30(1).u30(0).u30(4).u30(2).u30(0).u30(1).u30(std::uint32_t(code.size() + 1));
        codeAt = block.size();
        block.append(code).u8(kReturnVoid).u30(0).u30(0);  // no exceptions, no traits
    }
};

// The bytes come without a returnvoid, which OneBody appends itself.
Abc code(std::initializer_list<std::uint8_t> bytes) { return Abc().raw(bytes); }

// The fields of a found constant that the tests compare. The frame counts from 0 even where the
// code counts from 1: gotoAndPlay(3) gives frame 2 with oneBased set, while a 4 passed to
// addFrameScript gives frame 4 without it.
struct Constant {
    Form form;
    std::size_t frame;
    bool oneBased;
    bool operator==(const Constant&) const = default;
};

// An empty blocker means the frames can be remapped. A case with a blocker expects no constants
// and leaves `mapped` empty, as the rewriting test skips it.
struct FrameCase {
    const char* name;
    Abc code;
    std::string blocker;
    std::vector<Constant> constants;
    Abc mapped;  // frame f sent to 2f + 1
};

std::vector<FrameCase> frameCases() {
    // addFrameScript(0, frame1, 4, frame1): pairs of a frame counted from 0 and its function,
    // which makes four arguments.
    const Abc frameScripts = code({kGetLocal0, kPushByte, 0, kGetLocal0, kGetProperty, mn::Frame1, kPushByte, 4,
                                   kGetLocal0, kGetProperty, mn::Frame1, kCallPropVoid, mn::AddFrameScript, 4});
    // Frames 0 and 4 become 1 and 9; the function arguments between them stay as they are.
    const Abc mappedFrameScripts = code({kGetLocal0, kPushByte, 1, kGetLocal0, kGetProperty, mn::Frame1, kPushByte, 9,
                                         kGetLocal0, kGetProperty, mn::Frame1, kCallPropVoid, mn::AddFrameScript, 4});
    // gotoAndPlay(c ? 5 : 3): the goto is reached from both pushes.
    const Abc branches = code({kGetLocal0, kGetLocal1, kIfTrue, 6, 0, 0, kPushByte, 5, kJump, 2, 0, 0, kPushByte, 3,
                               kCallPropVoid, mn::GotoAndPlay, 1});
    // In a goto the mapping applies to the frame, not to the number pushed: 3 is frame 2, which
    // goes to 5 and is pushed as 6. Likewise 200 (0xC8 0x01) is frame 199, which goes to 399 and
    // is pushed as 400 (0x90 0x03), still two bytes.
    return {
        {"gotoAndPlay(3)",
         code({kGetLocal0, kPushByte, 3, kCallPropVoid, mn::GotoAndPlay, 1}),
         "",
         {{Form::PushByte, 2, true}},
         code({kGetLocal0, kPushByte, 6, kCallPropVoid, mn::GotoAndPlay, 1})},
        {"gotoAndStop(200), pushed as a short",
         code({kGetLocal0, kPushShort, 0xC8, 0x01, kCallPropVoid, mn::GotoAndStop, 1}),
         "",
         {{Form::PushShort, 199, true}},
         code({kGetLocal0, kPushShort, 0x90, 0x03, kCallPropVoid, mn::GotoAndStop, 1})},
        {"frame scripts on frames 1 and 5",
         frameScripts,
         "",
         {{Form::PushByte, 0, false}, {Form::PushByte, 4, false}},
         mappedFrameScripts},
        {"a label",
         code({kGetLocal0, kPushString, str::Intro, kCallPropVoid, mn::GotoAndPlay, 1}),
         "",
         {},
         code({kGetLocal0, kPushString, str::Intro, kCallPropVoid, mn::GotoAndPlay, 1})},

        {"currentFrame", code({kGetLocal0, kGetProperty, mn::CurrentFrame, kPop}), "currentFrame", {}, {}},
        {"an enterFrame listener",
         code({kGetLocal0, kPushString, str::EnterFrame, kGetLocal0, kGetProperty, mn::Frame1, kCallPropVoid,
               mn::Listen, 2}),
         "an enterFrame listener",
         {},
         {}},
        {"a goto to a variable",
         code({kGetLocal0, kGetLocal1, kCallPropVoid, mn::GotoAndPlay, 1}),
         "a computed goto",
         {},
         {}},
        {"a goto reached from two branches", branches, "a computed goto", {}, {}},
        {"a frame from the int pool",
         code({kGetLocal0, kPushInt, 1, kCallPropVoid, mn::GotoAndPlay, 1}),
         "a frame number kept in the constant pool",
         {},
         {}},
        {"a frame number as text",
         code({kGetLocal0, kPushString, str::Three, kCallPropVoid, mn::GotoAndPlay, 1}),
         "a goto to a frame number given as text",
         {},
         {}},
        {"a goto kept as a function",
         code({kGetLocal0, kGetProperty, mn::GotoAndPlay, kPop}),
         "a goto it computes",
         {},
         {}},
        {"an opcode the format has not", code({0xFF}), "bytecode that cannot be read", {}, {}},
    };
}

TEST(AbcFrames, FrameScriptsAndConstantGotosAreFoundAndAnythingThatCountsFramesBlocks) {
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(c.name);
        const OneBody body(c.code);
        const swf::AbcFrameUse use = swf::findAbcFrameUse(body.block.bytes());
        EXPECT_EQ(use.blocker, c.blocker);
        std::vector<Constant> found;
        for (const swf::AbcFrameConstant& k : use.constants) found.push_back({k.form, k.frame, k.oneBased});
        // Order counts too: the constants are expected in the order they are pushed.
        EXPECT_EQ(found, c.constants);
    }
}

TEST(AbcFrames, ConstantsAreRewrittenInPlace) {
    for (const FrameCase& c : frameCases()) {
        if (!c.blocker.empty()) continue;
        SCOPED_TRACE(c.name);
        // Both blocks come from the same builder, so comparing them whole also shows that nothing
        // but the pushed numbers has changed.
        const OneBody body(c.code), expected(c.mapped);
        const swf::AbcFrameUse use = swf::findAbcFrameUse(body.block.bytes());
        // The function takes and returns frames counted from 0; the shift by one for gotos is left
        // to withAbcFramesMapped.
        const auto mapped = swf::withAbcFramesMapped(body.block.bytes(), use, [](std::size_t f) { return 2 * f + 1; });
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(*mapped, expected.block.bytes());
    }
}

TEST(AbcFrames, ANumberThatOutgrowsItsInstructionIsRefused) {
    struct Outgrown {
        const char* name;
        Abc code;
    };
    // Both push 100, which is frame 99, goes to 198 and would be pushed as 199. A signed byte ends
    // at 127, and a variable-length number needs a second byte from 128 on, which would move the
    // code behind it.
    const Outgrown cases[] = {
        {"past a byte", code({kGetLocal0, kPushByte, 100, kCallPropVoid, mn::GotoAndPlay, 1})},
        {"a short one byte longer", code({kGetLocal0, kPushShort, 100, kCallPropVoid, mn::GotoAndPlay, 1})},
    };
    for (const Outgrown& c : cases) {
        SCOPED_TRACE(c.name);
        const OneBody body(c.code);
        const swf::AbcFrameUse use = swf::findAbcFrameUse(body.block.bytes());
        // The constant must have been found, or the refusal below would not be about its size.
        ASSERT_EQ(use.constants.size(), 1u);
        EXPECT_FALSE(
            swf::withAbcFramesMapped(body.block.bytes(), use, [](std::size_t f) { return 2 * f; }).has_value());
    }
}

}  // namespace
