// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming the strings of AVM1 code in place: constant pools and pushes, in nested blocks too.
#include "code/avm1_rename.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "avm1_fixture.h"

namespace {

using fixtures::Bytes;
using namespace avm1fixture;

// The names a case's code holds where renaming applies; the code is built once with the old
// names and once with the new ones, everything else identical.
struct Names {
    std::string_view cls, pkg;
};
// Old and new names have equal lengths, 4 and 3 bytes, as renaming in place requires. kRenames
// must hold the same pairs, or the code built from kNew would not be what the rename gives.
const Names kOld{"Name", "pkg"}, kNew{"Nam1", "pk1"};
const std::map<std::string, std::string> kRenames{{"Name", "Nam1"}, {"pkg", "pk1"}};

TEST(Avm1Strings, ConstantPoolAndPushStringsAreRenamedInPlace) {
    struct Case {
        const char* what;
        std::function<Code(Names)> build;
    };
    // A lambda uses its Names argument where a rename is due and a literal where the string must
    // stay, so a literal "Name" in a case is an expectation that it survives.
    const Case cases[] = {
        {"constant pool entries",
         [](Names n) {
             // "Names" starts with a renamed name but is another string: entries are matched
             // whole.
             return constantPool({"_global", n.pkg, "Names", n.cls}).op(0x17).op(0);
         }},
        {"pushed strings among other values",
         [](Names n) {
             // Values of each type from 0 to 9 lie between the two names, with widths from no
             // bytes (null, undefined) to eight (a double). The second name is found only if each
             // value before it is stepped over by its right width.
             Code values;
             values.u8(0).str(n.cls).u8(7).u16(5).u16(0).u8(8).u8(1).u8(6).u16(0).u16(0).u16(0).u16(0x3ff0);
             values.u8(4).u8(2).u8(0).str("_global").u8(1).u16(0).u16(0).u8(2).u8(3).u8(5).u8(1).u8(9).u16(300);
             values.u8(0).str(n.pkg);
             return Code().record(0x96, values).op(0x1C).op(0);
         }},
        {"inside a DefineFunction2 body",
         [](Names n) {
             Code body = Code().pushString(n.cls).op(0x1C).op(0x3E);
             return defineFunction2("init", body).pushString(n.pkg).op(0);
         }},
        {"inside DefineFunction, with, try, catch and finally blocks",
         [](Names n) {
             // The same body goes into the with block and the catch block, so the names must be
             // renamed in each block separately, at two levels of nesting.
             Code inner = Code().pushString(n.cls).op(0x17);
             Code t = tryBlocks(Code().pushString(n.pkg).op(0x17), inner, Code().pushString(n.cls).op(0x17));
             return defineFunction("f", withBlock(inner).append(t)).pushString("other").op(0);
         }},
        {"nested functions",
         [](Names n) {
             // The constant pool lies behind the outer function, so the walk has to come back out
             // of two bodies and go on with the code after them.
             return defineFunction2("outer", defineFunction2("inner", Code().pushString(n.cls).op(0x3E)))
                 .append(constantPool({n.pkg}))
                 .op(0);
         }},
        {"strings that are not constants or pushes stay",
         [](Names n) {
             Code c = defineFunction("Name", Code().pushString(n.pkg));  // a function's own name
             c.record(0x8C, Code().str("Name"));                         // GotoLabel
             c.record(0x83, Code().str("Name").str("pkg"));              // GetURL
             return c.append(tryBlocks(Code(), Code(), Code())).op(0);
         }},
        {"inside try blocks whose record lacks its catch name",
         [](Names n) {
             const Code inner = Code().pushString(n.cls).op(0x17);
             // The payload ends after the flags and the three sizes, with no name or register byte
             // following. The try block still begins right behind the record and its string is
             // renamed.
             return Code().record(0x8F, Code().u8(0).u16(unsigned(inner.size())).u16(0).u16(0)).append(inner).op(0);
         }},
        {"code after the End action is left alone",
         [](Names n) { return Code().pushString(n.cls).op(0).pushString("Name"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Code input = c.build(kOld), expected = c.build(kNew);
        ASSERT_EQ(input.size(), expected.size());
        const auto renamed = swf::withAvm1StringsRenamed(input.bytes(), kRenames);
        // This must stop the test on failure, since the result is dereferenced next.
        ASSERT_TRUE(renamed.has_value());
        EXPECT_EQ(*renamed, expected.bytes());
    }
}

TEST(Avm1Strings, BranchesStillLandOnTheSameRecords) {
    // Push "Name"; If +N over a push; Push "pkg"; Jump back to the first record; End.
    auto build = [](Names n) {
        Code skipped = Code().pushString(n.pkg).op(0x17);
        Code c = Code().pushString(n.cls);
        c.record(0x9D, Code().u16(unsigned(skipped.size()))).append(skipped);
        // A branch counts from the end of its own record, and the Jump takes 5 bytes: action, two
        // of length, two of offset. To reach byte 0 it goes back by jumpEnd, masked to 16 bits as
        // two's complement; a jumpEnd of 28 would be written as 0xFFE4.
        const std::size_t jumpEnd = c.size() + 5;
        return c.record(0x99, Code().u16(unsigned(-int(jumpEnd)) & 0xffff)).op(0);
    };
    const Code input = build(kOld);
    const auto renamed = swf::withAvm1StringsRenamed(input.bytes(), kRenames);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(*renamed, build(kNew).bytes());
    // Every byte outside the strings is the same, so each branch still counts to a record start.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < input.size(); ++i) differing += input.bytes()[i] != (*renamed)[i];
    EXPECT_EQ(differing, 2u);  // "Name" -> "Nam1", "pkg" -> "pk1": one byte each
    const std::size_t ifRecord = Code().pushString("Name").size();
    ASSERT_EQ((*renamed)[ifRecord], 0x9D);
    // The offset sits behind the action byte and the two length bytes, low byte first, and counts
    // from the end of the 5-byte record.
    const std::size_t ifTarget = ifRecord + 5 + std::size_t((*renamed)[ifRecord + 3] | (*renamed)[ifRecord + 4] << 8);
    EXPECT_EQ((*renamed)[ifTarget], 0x99);  // lands on the jump, past the skipped push
}

// Matching is exact: a longer string, a shorter one and another case all miss. No match gives
// nullopt rather than an unchanged copy, so a caller can tell that there is nothing to replace.
TEST(Avm1Strings, NothingChangesWithoutAMatch) {
    const Code code = constantPool({"Names", "name", "pk"}).pushString("Nam").pushString("pkg2").op(0);
    EXPECT_EQ(swf::withAvm1StringsRenamed(code.bytes(), kRenames), std::nullopt);
    EXPECT_EQ(swf::withAvm1StringsRenamed(Code().pushString("Name").op(0).bytes(), {}), std::nullopt);
    EXPECT_EQ(swf::withAvm1StringsRenamed(Bytes{}, kRenames), std::nullopt);
}

// Sizes and branch offsets are left as they are by a rename in place, so a replacement of another
// length cannot be written. The map is judged as a whole: in the first one "Name" fits, but "pkg"
// does not, and nothing is renamed.
TEST(Avm1Strings, MapsThatWouldMoveBytesAreRejected) {
    const Code code = Code().pushString("Name").pushString("pkg").op(0);
    ASSERT_TRUE(swf::withAvm1StringsRenamed(code.bytes(), kRenames).has_value());
    // The last replacement has the right length, four bytes, so a check of lengths alone would let
    // it pass. Its length is given explicitly because the literal would otherwise end at the zero
    // byte.
    const std::map<std::string, std::string> maps[] = {
        {{"Name", "Nam1"}, {"pkg", "pkg2"}},  // one entry grows
        {{"Name", "Nam"}},                    // shrinks
        {{"other", "other_2"}},               // grows even though it does not occur
        {{"Name", std::string("Na\0e", 4)}},  // would cut the string short
    };
    for (const auto& renames : maps) EXPECT_EQ(swf::withAvm1StringsRenamed(code.bytes(), renames), std::nullopt);
}

TEST(Avm1Strings, CodeThatCannotBeWalkedGivesNothing) {
    struct Case {
        const char* what;
        Code code;
    };
    // Each case starts with a push that could be renamed, so a nullopt comes from the broken part
    // behind it and not from a lack of matches.
    const Code push = Code().pushString("Name");
    // Blocks are checked against the block that holds them, not just the end of the code. The With
    // in the last case claims 2 bytes and two do follow, but they lie outside the function. In the
    // straddling case the body is given 4 bytes, while the push of "pkg" starting in it needs 8.
    const Case cases[] = {
        {"a record longer than the code", Code(push).u8(0x96).u16(10).u8(0).str("pkg")},
        {"a record header cut short", Code(push).u8(0x96).u8(4)},
        {"a pushed string without its zero byte", Code(push).record(0x96, Code().u8(0).u8('p').u8('k').u8('g'))},
        {"a pushed value cut short", Code(push).record(0x96, Code().u8(7).u16(1))},
        {"an unknown push value type", Code(push).record(0x96, Code().u8(12).u8(0))},
        {"a constant pool with fewer entries than it claims", Code(push).record(0x88, Code().u16(3).str("a").str("b"))},
        {"a function body past the end", Code(push).record(0x9B, Code().str("f").u16(0).u16(40)).op(0x17)},
        {"a record straddling the end of a function body",
         Code(push).record(0x8E, Code().str("f").u16(0).u8(0).u16(0).u16(4)).pushString("pkg").op(0)},
        {"try blocks past the end",
         Code(push).record(0x8F, Code().u8(0).u16(1).u16(1).u16(30).str("e")).op(0x17).op(0x17)},
        {"a with block past the end of the function holding it",
         Code(push).append(defineFunction("f", Code().record(0x94, Code().u16(2)))).op(0x17).op(0x17).op(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes exact(c.code.bytes());  // no spare capacity: a read past the end trips the sanitizer
        EXPECT_EQ(swf::withAvm1StringsRenamed(exact, kRenames), std::nullopt);
    }
}

TEST(Avm1Strings, EveryTruncationIsHandled) {
    Code body = Code().pushString("Name").append(withBlock(Code().pushString("pkg").op(0x17)));
    const Code code = constantPool({"Name"}).append(defineFunction2("f", body)).pushString("pkg").op(0);
    for (std::size_t size = 0; size <= code.size(); ++size) {
        SCOPED_TRACE(size);
        const auto part = std::span(code.bytes()).first(size);
        const auto renamed = swf::withAvm1StringsRenamed(part, kRenames);
        // A cut may still leave code that can be walked, for example right after the pool; the
        // result then has to keep the length of the cut.
        if (renamed) {
            EXPECT_EQ(renamed->size(), size);
        }
        // Cut inside the function (past the pool, before its end) the blocks run past the end.
        const std::size_t functionStart = constantPool({"Name"}).size(),
                          functionEnd = functionStart + defineFunction2("f", body).size();
        // Both bounds are exclusive: at functionStart the code is just the pool, and at
        // functionEnd the function is complete, so neither cut breaks a block.
        if (size > functionStart && size < functionEnd) {
            EXPECT_EQ(renamed, std::nullopt);
        }
    }
}

}  // namespace
