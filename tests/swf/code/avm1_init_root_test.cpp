// SPDX-License-Identifier: GPL-3.0-or-later
// Initialisation code run with `_root` as the input's clip: the input's code is held whole in a
// with block, its functions that preload `_root` into a register look it up by name first thing
// instead, `_global` put back where it was, and its paths from `_root` start at the clip; the
// branches and blocks around them are sized again.
#include "code/avm1_init_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avm1_fixture.h"
#include "code/avm1_walk.h"

namespace {

using namespace avm1fixture;
using Bytes = std::vector<std::uint8_t>;

Code preloading(std::uint16_t flags, const Code& body) {
    Code header;
    header.str("").u16(0).u8(6).u16(flags).u16(unsigned(body.size()));
    return Code().record(0x8E, header).append(body);
}

// push "<name>"; GetVariable; StoreRegister r; Pop
Code storedIn(std::string_view name, std::uint8_t r) {
    return Code().pushString(name).op(0x1C).record(0x87, Code().u8(r)).op(0x17);
}

// The input's code inside the with block the join writes (the first in the code).
Bytes blockOf(const Bytes& joined) {
    std::optional<swf::avm1::Record> with;
    swf::avm1::walkRecordsStrictly(joined, [&](const swf::avm1::Record& r) {
        if (r.action == 0x94 && !with) with = r;
        return true;
    });
    if (!with) return {};
    const std::size_t size = std::size_t(with->payload[0] | with->payload[1] << 8);
    EXPECT_EQ(with->end() + size + 1, joined.size());
    return Bytes(joined.begin() + long(with->end()), joined.begin() + long(with->end() + size));
}

TEST(Avm1InitRoot, FunctionsThatPreloadRootLookItUpFirstThing) {
    // Registers are preloaded in this order, from 1: this, arguments, super, _root, _parent,
    // _global; a function defined at the top has no _parent, which then takes no register.
    const struct {
        std::uint16_t flags;
        std::optional<std::uint8_t> root, global;  // the registers the start fills
    } cases[] = {
        {0x0040, 1, std::nullopt},             // _root
        {0x0141, 2, 3},                        // this, _root, _global
        {0x0154, 3, 4},                        // arguments, super, _root, _global
        {0x01C0, 1, 2},                        // _root, _parent, _global
        {0x0101, std::nullopt, std::nullopt},  // this, _global: left alone
    };
    const Code body = Code().record(0x96, Code().u8(4).u8(1)).op(0x17);  // push register 1; Pop
    for (const auto& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        const Code function = preloading(c.flags, body);
        // A jump over the function, and the function in a with block.
        const Code input = Code()
                               .record(0x99, Code().u16(unsigned(function.size())))
                               .append(function)
                               .append(withBlock(function))
                               .op(0x00);
        const std::optional<Bytes> joined = swf::initCodeWithRootAs(input.bytes(), "Frame01");
        ASSERT_TRUE(joined.has_value());
        Code start;
        if (c.root) start.append(storedIn("_root", *c.root));
        if (c.global) start.append(storedIn("_global", *c.global));
        const Code expected =
            preloading(std::uint16_t(c.flags & (c.root ? ~0x0040 : 0xFFFF)), Code().append(start).append(body));
        const Bytes want = Code()
                               .record(0x99, Code().u16(unsigned(expected.size())))
                               .append(expected)
                               .append(withBlock(expected))
                               .bytes();
        EXPECT_EQ(blockOf(*joined), want);
    }
}

// The player starts a path given as one string at the main timeline's `_root`, in this case only.
TEST(Avm1InitRoot, PathsFromTheRootStartAtTheClip) {
    const struct {
        std::string_view text;
        std::optional<std::string> inClip;
    } cases[] = {
        {"_root.x", "_root.Frame01.x"},
        {"_root/a:v", "_root/Frame01/a:v"},
        {"_root:v", "_root:Frame01:v"},
        {"_root.a.b", "_root.Frame01.a.b"},
        {"_root", std::nullopt},
        {"_rootx", std::nullopt},
        {"_ROOT.x", std::nullopt},
        {"x._root", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(swf::rootPathInClip(c.text, "Frame01"), c.inClip) << c.text;

    // In the code, in a function too, whose size follows.
    auto reads = [](std::string_view path) {
        const Code body = Code().pushString(path).op(0x1C).op(0x17);
        return Code().append(defineFunction("f", body)).append(body);
    };
    const Code input = Code().append(reads("_root.x")).op(0x00);
    const std::optional<Bytes> joined = swf::initCodeWithRootAs(input.bytes(), "Frame01");
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(blockOf(*joined), reads("_root.Frame01.x").bytes());
}

TEST(Avm1InitRoot, NamesTheClipAndLeavesCodeTooLongForAWithBlockAlone) {
    const Code input = Code().op(0x17).op(0x00);
    const std::optional<Bytes> joined = swf::initCodeWithRootAs(input.bytes(), "Frame07");
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(blockOf(*joined), Bytes({0x17}));
    const Bytes name = {'F', 'r', 'a', 'm', 'e', '0', '7', 0};
    EXPECT_NE(std::search(joined->begin(), joined->end(), name.begin(), name.end()), joined->end());

    const Bytes tooLong(0x10000 + 1, 0x17);  // Pop, 65536 times, and End
    EXPECT_EQ(swf::initCodeWithRootAs(tooLong, "Frame07"), std::nullopt);
}

}  // namespace
