// SPDX-License-Identifier: GPL-3.0-or-later
// The versions under which a player runs older code alike: the bands up to 4, 5, 6, 7, 8, 9 and
// 10 on, and from 8 on the rules tied to what code holds, which decide whether a version 8 movie
// beside a newer one must keep its version.
#include "code/avm1_versions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avm1_fixture.h"
#include "code/avm1_uses.h"

namespace {

using namespace avm1fixture;

TEST(Avm1Versions, TheBandsSplitAtNineAndTen) {
    const struct {
        std::uint8_t version, band;
    } bands[] = {{1, 4}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 10}, {15, 10}, {43, 10}};
    for (const auto& b : bands) EXPECT_EQ(swf::avm1VersionBand(b.version), b.band) << int(b.version);
    const struct {
        std::uint8_t written, runs;
        bool alike;
    } pairs[] = {{8, 9, false},  {9, 8, false},  {9, 10, false}, {8, 10, false}, {8, 15, false},
                 {10, 15, true}, {11, 32, true}, {3, 4, true},   {7, 8, false}};
    for (const auto& p : pairs)
        EXPECT_EQ(swf::avm1RunsAlike(p.written, p.runs), p.alike) << int(p.written) << " under " << int(p.runs);
}

// `>>>` is signed under 8 and 9 only; properties marked as of 9 or 10 are seen from there on;
// ExternalInterface's blank text changes at 9, the largest BitmapData at 10 and 13.
TEST(Avm1Versions, FromEightOnTheRulesThatDifferAreTiedToWhatCodeHolds) {
    const std::string all = ">>> ASSetPropFlags ASSetNative ExternalInterface BitmapData ";
    const struct {
        std::uint8_t written, runs;
        std::string differ;
    } cases[] = {
        {8, 9, "ASSetPropFlags ASSetNative ExternalInterface "},
        {8, 10, all},
        {8, 15, all},
        {15, 8, all},
        {9, 10, ">>> ASSetPropFlags ASSetNative BitmapData "},
        {10, 12, ""},
        {10, 13, "BitmapData "},
        {13, 32, ""},
        {7, 10, ""},  // before 8 the band decides for all code
        {8, 8, ""},
    };
    for (const auto& c : cases) {
        std::string differ;
        for (const swf::Avm1TiedRule& rule : swf::avm1TiedRulesThatDiffer(c.written, c.runs))
            differ += std::string(rule.action ? ">>>" : rule.name) + " ";
        EXPECT_EQ(differ, c.differ) << int(c.written) << " under " << int(c.runs);
    }
}

// The action is found as a record only, in nested blocks too; code the walk cannot follow, or a
// branch into the middle of a record, may run it anyway.
TEST(Avm1Versions, CodeHoldsAnActionAsARecordOrWhereItMayRunBytesUnseen) {
    constexpr unsigned kShift = 0x65;
    const Code push2 = Code().record(0x96, Code().u8(7).u32(1).u8(7).u32(2));
    const Code shift = Code().append(push2).op(kShift).op(0x26);
    // A Push of the byte 0x65 in a string ("e"), then a Jump of +0, to the next record.
    const Code letter = Code().pushString("e").op(0x26).record(0x99, Code().u16(0));
    const struct {
        const char* name;
        Code code;
        bool holds;
    } cases[] = {
        {"the action itself", Code().append(shift).op(0), true},
        {"in a function body", Code().append(defineFunction2("f", shift)).op(0), true},
        {"in a try block", Code().append(tryBlocks(Code().op(0x26), shift, Code())).op(0), true},
        {"only the byte, in a string, a branch to the next record", Code().append(letter).op(0), false},
        {"a branch to the End", Code().append(push2).record(0x9D, Code().u16(1)).op(0x17).op(0), false},
        {"a branch back to the start", Code().append(push2).record(0x99, Code().u16(std::uint16_t(-18))).op(0), false},
        {"the byte after the End", Code().append(letter).op(0).op(kShift), false},
        {"a branch into a Push's string", Code().append(letter).record(0x99, Code().u16(std::uint16_t(-13))).op(0),
         true},
        {"a branch past the End", Code().append(letter).record(0x99, Code().u16(1)).op(0).op(kShift), true},
        {"a branch before the code", Code().record(0x99, Code().u16(std::uint16_t(-6))).op(0), true},
        {"a record cut short", Code().append(letter).u8(0x96).u16(9).u8(0), true},
        {"no code", Code(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::avm1CodeHoldsAction(c.code.bytes(), kShift), c.holds) << c.name;
}

}  // namespace
