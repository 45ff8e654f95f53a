// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a bytecode block's pool, rewritten where code uses them as values: the entry takes
// the new text, so every push of it reads the new one, and names that shared it keep the old.
#include "code/abc_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace {

namespace mk = swf::abc::multiname_kind;
namespace nk = swf::abc::namespace_kind;

// Strings: 1 "", 2 "Face", 3 "font", 4 "p { font-family: Face; }", 5 "flash.text".
// Namespaces: 1 the unnamed package, 2 flash.text, 3 a package named "Face".
// Multinames: 1 QName font, 2 QName Face (a property named like the font), 3 a late-bound
// Multiname Face in set 1. One method whose body pushes string 2 and string 4.
swf::abc::Block sample() {
    swf::abc::Block block;
    block.minorVersion = 16;
    block.majorVersion = 46;
    block.pool.strings = {"", "Face", "font", "p { font-family: Face; }", "flash.text"};
    block.pool.namespaces = {{.start = 0, .name = 1, .kind = nk::Package},
                             {.start = 0, .name = 5, .kind = nk::Package},
                             {.start = 0, .name = 2, .kind = nk::Package}};
    block.pool.nsSetMembers = {1, 2};
    block.pool.nsSetStarts = {0, 2};
    block.pool.multinames = {{.start = 0, .name = 3, .ns = 1, .nsSet = 0, .kind = mk::QName},
                             {.start = 0, .name = 2, .ns = 1, .nsSet = 0, .kind = mk::QName},
                             {.start = 0, .name = 2, .ns = 0, .nsSet = 1, .kind = mk::Multiname}};
    block.methods.resize(1);
    block.scripts = {{.init = 0, .traits = {}}};
    static const std::uint8_t code[] = {0xd0, 0x30, 0x2c, 2, 0x29, 0x2c, 4, 0x29, 0x47};  // push, pop, twice
    swf::abc::MethodBody body;
    body.maxStack = 1;
    body.localCount = 1;
    body.maxScopeDepth = 1;
    body.code = code;
    block.bodies = {body};
    return block;
}

std::string textOf(const swf::abc::ConstantPool& pool, swf::abc::Index i) {
    return std::string(pool.strings.at(i - 1));
}

// "Face" becomes "Face 2" as a text of its own and inside the style sheet.
std::optional<std::string> renameFace(std::string_view s) {
    if (s == "Face") return "Face 2";
    if (s == "p { font-family: Face; }") return "p { font-family: Face 2; }";
    return std::nullopt;
}

TEST(AbcStrings, ValuesTakeTheNewTextWhileNamesKeepTheirs) {
    const std::vector<std::uint8_t> in = swf::abc::writeBlock(sample());
    const std::optional<std::vector<std::uint8_t>> out = swf::rewriteAbcStrings(in, renameFace);
    ASSERT_TRUE(out.has_value());
    const swf::abc::Block block = swf::abc::readBlock(*out);
    ASSERT_TRUE(block.complete()) << block.stopReason;
    const swf::abc::ConstantPool& pool = block.pool;
    // Entries keep their indices, so the code's pushes (of entries 2 and 4) read the new texts.
    EXPECT_EQ(textOf(pool, 2), "Face 2");
    EXPECT_EQ(textOf(pool, 4), "p { font-family: Face 2; }");
    EXPECT_EQ(textOf(pool, 3), "font");
    ASSERT_EQ(block.bodies.size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.bodies[0].code.begin(), block.bodies[0].code.end()),
              std::vector<std::uint8_t>(sample().bodies[0].code.begin(), sample().bodies[0].code.end()));
    // Every name still reads as it did: the property, the late-bound name, the package.
    std::vector<std::string> names;
    for (const swf::abc::Multiname& m : pool.multinames) names.push_back(textOf(pool, m.name));
    EXPECT_EQ(names, (std::vector<std::string>{"font", "Face", "Face"}));
    EXPECT_EQ(textOf(pool, pool.namespaces[2].name), "Face");
    EXPECT_EQ(textOf(pool, pool.namespaces[0].name), "");
    EXPECT_EQ(pool.strings.size(), 6u) << "one copy of the old text for all three names";
}

TEST(AbcStrings, NothingToChangeOrAnUnreadableBlockGivesNothing) {
    const std::vector<std::uint8_t> in = swf::abc::writeBlock(sample());
    EXPECT_EQ(swf::rewriteAbcStrings(in, [](std::string_view) { return std::nullopt; }), std::nullopt);
    EXPECT_EQ(swf::rewriteAbcStrings(in, [](std::string_view s) { return std::string(s); }), std::nullopt);
    for (std::size_t size : {std::size_t(0), std::size_t(3), in.size() / 2, in.size() - 1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(swf::rewriteAbcStrings(std::span(in).first(size), renameFace), std::nullopt);
    }
}

TEST(AbcStrings, EveryStringOfThePoolIsVisitedInOrder) {
    const std::vector<std::uint8_t> in = swf::abc::writeBlock(sample());
    std::vector<std::string> seen;
    EXPECT_TRUE(swf::forEachAbcString(in, [&](std::string_view s) { seen.emplace_back(s); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Face", "font", "p { font-family: Face; }", "flash.text"}));
    seen.clear();
    EXPECT_FALSE(
        swf::forEachAbcString(std::span(in).first(in.size() - 1), [&](std::string_view s) { seen.emplace_back(s); }));
    EXPECT_EQ(seen.size(), 5u) << "the pool is whole though the block ends early";
}

}  // namespace
