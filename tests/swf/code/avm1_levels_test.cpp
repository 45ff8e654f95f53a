// SPDX-License-Identifier: GPL-3.0-or-later
// `_level0` paths become `_root` paths in older code, strings of another length: the branches,
// function bodies, with and try blocks around them are sized again, and the code sites of buttons
// and clip events change the size fields in front of them.
#include "code/avm1_levels.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avm1_fixture.h"
#include "base/byte_reader.h"
#include "base/tag_codes.h"
#include "code/avm1_resize.h"
#include "code/avm1_sites.h"
#include "tags/button.h"
#include "tags/place_object.h"

namespace {

using namespace avm1fixture;
namespace C = swf::TagCode;

TEST(Avm1Levels, PathsFromLevelZeroStartAtTheRoot) {
    const struct {
        std::string_view text;
        std::optional<std::string> root;
    } cases[] = {
        {"_level0", "_root"},        {"_level0.a.b", "_root.a.b"}, {"_Level0/a", "_root/a"},
        {"_LEVEL0:v", "_root:v"},    {"_level01", std::nullopt},   {"_level1", std::nullopt},
        {"_level1.a", std::nullopt}, {"x_level0", std::nullopt},   {"", std::nullopt},
        {"_level", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::level0AsRoot(c.text), c.root) << c.text;
}

// The quick look that decides whether a tag's code is rewritten at all: a miss here leaves a
// `_level0` path pointing at the host's root.
TEST(Avm1Levels, AMentionIsFoundAnywhereInTheBytesInAnyCase) {
    using namespace std::literals;
    const struct {
        std::string_view bytes;
        bool mentions;
    } cases[] = {
        {"_level0", true},          {"ab\0_LEVEL0.x"sv, true}, {"__level0", true},        {"_level_Level0", true},
        {"x\0\xff_lEvEl0"sv, true}, {"_level", false},         {"_levex0 level0", false}, {"", false},
        {"_leve", false},           {"______", false},         {"_level1_level", false},
    };
    for (const auto& c : cases) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(swf::mentionsLevel0(bytes), c.mentions) << c.bytes;
    }
}

// Only code is looked through: a picture whose bytes happen to spell the path, in a clip or not,
// is no reason to read and rewrite a tag.
TEST(Avm1Levels, OnlyCodeIsLookedThroughForAMention) {
    using namespace std::literals;
    using Bytes = std::vector<std::uint8_t>;
    auto text = [](std::string_view t) { return Bytes(t.begin(), t.end()); };
    auto innerTag = [](std::uint16_t code, const Bytes& body) {  // short header: bodies below 63 bytes
        Bytes out{std::uint8_t((code << 6) | body.size()), std::uint8_t(code >> 2)};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    auto sprite = [](std::initializer_list<Bytes> inner, bool withEnd = true) {
        Bytes out{1, 0, 1, 0};  // ID 1, one frame
        for (const Bytes& t : inner) out.insert(out.end(), t.begin(), t.end());
        if (withEnd) out.insert(out.end(), {0, 0});
        return out;
    };
    const Bytes path = text("\x96\x09\x00\x00_level0\x00"sv);  // a Push of the string
    const Bytes picture = text("\x01\x00_level0 pixels"sv);
    Bytes cut = sprite({innerTag(C::DoAction, path)}, false);
    cut.resize(cut.size() - 3);
    const struct {
        const char* what;
        std::uint16_t code;
        Bytes body;
        bool mentions;
    } cases[] = {
        {"frame code", C::DoAction, path, true},
        {"a picture", C::DefineBitsLossless, picture, false},
        {"frame code in a clip", C::DefineSprite,
         sprite({innerTag(C::DefineBits, picture), innerTag(C::DoAction, path)}), true},
        {"a picture in a clip", C::DefineSprite, sprite({innerTag(C::DefineBits, picture), innerTag(C::ShowFrame, {})}),
         false},
        {"a clip in a clip, looked at whole", C::DefineSprite, sprite({innerTag(C::DefineSprite, picture)}), true},
        {"a clip cut inside its code", C::DefineSprite, cut, false},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::codeMentionsLevel0(c.code, c.body), c.mentions) << c.what;
}

// Each case's code is built once with `_level0` paths and once with `_root` ones: the builders
// size every block and branch from the bytes they hold, so the second is what the rewrite must
// give, to the byte.
TEST(Avm1Levels, BlocksAndBranchesAroundAPathAreSizedAgain) {
    struct Case {
        const char* what;
        std::function<Code(std::string_view path, std::string_view level)> build;
    };
    const Case cases[] = {
        {"constant pool and push",
         [](auto path, auto level) {
             return constantPool({"x", path}).append(Code().pushString(level)).op(0x1C).op(0);
         }},
        {"a forward If over a push and a Jump back to the start",
         [](auto path, auto) {
             Code skipped = Code().pushString(path).op(0x1C);
             Code c = Code().pushString("a");
             c.record(0x9D, Code().u16(unsigned(skipped.size()))).append(skipped);
             const std::size_t jumpEnd = c.size() + 5;
             return c.record(0x99, Code().u16(unsigned(-int(jumpEnd)) & 0xffff)).op(0);
         }},
        {"function bodies, nested",
         [](auto path, auto level) {
             // clang-format off
             return defineFunction2("outer", defineFunction("inner", Code().pushString(path).op(0x1C)).pushString(level))
                 .pushString("after").op(0);
             // clang-format on
         }},
        {"with, try, catch and finally blocks",
         [](auto path, auto level) {
             const Code inner = Code().pushString(path).op(0x1C);
             return withBlock(inner).append(tryBlocks(inner, Code().pushString(level).op(0x17), inner)).op(0);
         }},
        {"a tellTarget",
         [](auto path, auto) {
             return Code().record(0x8B, Code().str(path)).op(0x06).record(0x8B, Code().str("")).op(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Code input = c.build("_level0.clip", "_level0"), expected = c.build("_root.clip", "_root");
        const auto rewritten = swf::withLevel0AsRoot(input.bytes());
        ASSERT_TRUE(rewritten.has_value());
        EXPECT_EQ(*rewritten, expected.bytes());
    }
}

TEST(Avm1Levels, CodeThatCannotBeRewrittenSafelyIsLeft) {
    // A branch into the middle of a push.
    Code intoPush = Code().record(0x99, Code().u16(2)).pushString("_level0").op(0);
    // An If over nearly as many bytes as its offset can count, to the End.
    Code skipped;
    while (skipped.size() < 32000) skipped.pushString("padding padding padding padding padding");
    skipped.pushString("_level0");
    Code grows = Code().record(0x9D, Code().u16(unsigned(skipped.size()))).append(skipped).op(0);
    const struct {
        const char* what;
        Code code;
    } cases[] = {
        {"nothing names level 0", Code().pushString("_level1").pushString("_root").op(0)},
        {"a branch into a record", intoPush},
        {"a cut record", Code().record(0x96, Code().u8(0).str("_level0")).u8(0x96).u8(40)},
    };
    for (const auto& c : cases) EXPECT_FALSE(swf::withLevel0AsRoot(c.code.bytes())) << c.what;
    // Grown past what the If can count: a replacement that lengthens every string.
    ASSERT_TRUE(swf::withLevel0AsRoot(grows.bytes()));
    const auto longer = swf::withAvm1StringsReplaced(
        grows.bytes(),
        [](std::string_view s) -> std::optional<std::string> { return std::string(s) + std::string(200, 'x'); });
    EXPECT_FALSE(longer);
}

// The code sites of a DefineButton2 and of a PlaceObject2's clip events, rewritten to longer code,
// read back whole: each condition's and event's size field counts its new code.
TEST(Avm1Levels, SitesOfButtonsAndClipEventsTakeCodeOfAnotherLength) {
    const Code first = Code().pushString("_level0.a").op(0x1C).op(0), second = Code().pushString("b").op(0);
    const auto grow = [](std::span<const std::uint8_t> code) -> std::optional<std::vector<std::uint8_t>> {
        return swf::withAvm1StringsReplaced(
            code, [](std::string_view s) -> std::optional<std::string> { return std::string(s) + ".longer"; });
    };
    // DefineButton2: ID, flags, action offset, one record, end, two conditions.
    fixtures::Bytes button;
    {
        Code b;
        b.u16(7).u8(0).u16(2 + 1 + 2 + 2 + 2 + 1 + 1);  // the offset counts from its own field
        b.u8(0x01).u16(3).u16(1).u8(0).u8(0).u8(0);     // a record: up state, character 3, depth 1, matrix, colours
        b.u8(0);                                        // end of records
        b.u16(unsigned(4 + first.size())).u16(0x0008).append(first);
        b.u16(0).u16(0x0004).append(second);
        button = b.bytes();
    }
    const auto rewrittenButton = swf::withAvm1CodeRewritten(C::DefineButton2, button, 8, grow);
    ASSERT_TRUE(rewrittenButton.has_value());
    swf::ByteReader br(*rewrittenButton);
    swf::Button b = swf::readButton(br, C::DefineButton2);
    swf::readButtonConditions(br, b);
    ASSERT_EQ(b.conditions.size(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.conditions[0].actions.begin(), b.conditions[0].actions.end()),
              *grow(first.bytes()));
    EXPECT_EQ(std::vector<std::uint8_t>(b.conditions[1].actions.begin(), b.conditions[1].actions.end()),
              *grow(second.bytes()));

    // PlaceObject2 with clip actions: a key press (with its key code) and an enter-frame event.
    Code place;
    place.u8(0x80 | 0x02).u16(1).u16(3).u16(0).u32(0x00020002);
    place.u32(0x00020000).u32(unsigned(1 + first.size())).u8(65).append(first);
    place.u32(0x00000002).u32(unsigned(second.size())).append(second).u32(0);
    const auto rewrittenPlace = swf::withAvm1CodeRewritten(C::PlaceObject2, place.bytes(), 8, grow);
    ASSERT_TRUE(rewrittenPlace.has_value());
    swf::ByteReader pr(*rewrittenPlace);
    const swf::Placement p = swf::readPlacement(pr, C::PlaceObject2, 8);
    ASSERT_EQ(p.clipActions.size(), 2u);
    EXPECT_EQ(p.clipActions[0].keyCode, 65);
    EXPECT_EQ(std::vector<std::uint8_t>(p.clipActions[0].actions.begin(), p.clipActions[0].actions.end()),
              *grow(first.bytes()));
    EXPECT_EQ(std::vector<std::uint8_t>(p.clipActions[1].actions.begin(), p.clipActions[1].actions.end()),
              *grow(second.bytes()));
}

}  // namespace
