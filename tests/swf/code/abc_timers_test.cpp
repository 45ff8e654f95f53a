// SPDX-License-Identifier: GPL-3.0-or-later
// Every name of flash.utils.Timer, setInterval and setTimeout in a block is pointed at the join's
// recording ones, and only those: a name of another package, or of the block's own where a lookup
// could find either, is kept.
#include "code/abc_timers.h"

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

// Strings: 1 "", 2 "flash.utils", 3 "Timer", 4 "my.pkg", 5 "setTimeout". Namespaces: 1 flash.utils, 2 my.pkg,
// 3 the unnamed package. Set 1: {unnamed, flash.utils}.
swf::abc::Block blockNaming(const std::vector<swf::abc::Multiname>& names, bool ownTimer = false) {
    swf::abc::Block block;
    block.minorVersion = 16;
    block.majorVersion = 46;
    block.pool.strings = {"", "flash.utils", "Timer", "my.pkg", "setTimeout"};
    block.pool.namespaces = {{.start = 0, .name = 2, .kind = nk::Package},
                             {.start = 0, .name = 4, .kind = nk::Package},
                             {.start = 0, .name = 1, .kind = nk::Package}};
    block.pool.nsSetMembers = {3, 1};
    // Starts are offsets into nsSetMembers, so set 1 spans members 0 and 1, which are namespaces 3
    // and 1.
    block.pool.nsSetStarts = {0, 2};
    block.pool.multinames = names;
    if (ownTimer) {
        // Appended after the given names so that those keep positions 0 to n-1, which the test
        // relies on when it pairs results with inputs.
        block.pool.multinames.push_back({.start = 0, .name = 3, .ns = 2, .nsSet = 0, .kind = mk::QName});
        // Method 0 serves as the instance initializer and method 1 as the static one.
        block.methods.resize(2);
        swf::abc::Instance own;
        // Pool indices count from one, so the size after the push is the index of the name just
        // added: with one given name the pool holds two, and this is 2.
        own.name = swf::abc::Index(block.pool.multinames.size());
        own.init = 0;
        block.instances = {own};
        // Instances and classes are parallel lists, so the one instance needs exactly one static
        // half.
        block.classes = {{.init = 1, .traits = {}}};
    }
    return block;
}

const swf::abc::Multiname kQName{.start = 0, .name = 3, .ns = 1, .nsSet = 0, .kind = mk::QName};
// A name by set leaves ns at 0 and gives nsSet instead; the qualified names do the reverse.
const swf::abc::Multiname kBySet{.start = 0, .name = 3, .ns = 0, .nsSet = 1, .kind = mk::Multiname};
const swf::abc::Multiname kOtherPackage{.start = 0, .name = 3, .ns = 2, .nsSet = 0, .kind = mk::QName};
const swf::abc::Multiname kSetTimeout{.start = 0, .name = 5, .ns = 1, .nsSet = 0, .kind = mk::QName};

TEST(AbcTimers, TimerNamesPointAtTheRecordingTimer) {
    struct Case {
        const char* what;
        std::vector<swf::abc::Multiname> names;
        bool ownTimer;
        std::vector<bool> renamed;  // per name given, nullopt expected when none is
    };
    const Case cases[] = {
        {"a qualified name", {kQName}, false, {true}},
        {"a name looked up in a set holding flash.utils", {kBySet}, false, {true}},
        {"both forms", {kBySet, kQName}, false, {true, true}},
        {"a Timer of another package", {kOtherPackage}, false, {}},
        {"setTimeout by its qualified name, beside a Timer looked up in a set",
         {kSetTimeout, kBySet},
         false,
         {true, true}},
        {"a lookup that could find the block's own Timer", {kBySet}, true, {}},
        {"the qualified name beside the block's own Timer", {kQName, kBySet}, true, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> in = swf::abc::writeBlock(blockNaming(c.names, c.ownTimer));
        const std::optional<std::vector<std::uint8_t>> out = swf::withTimersIn(in, "vantorel.join");
        ASSERT_EQ(out.has_value(), !c.renamed.empty());
        if (!out) continue;
        const swf::abc::Block block = swf::abc::readBlock(*out);
        ASSERT_TRUE(block.complete()) << block.stopReason;
        const swf::abc::ConstantPool& pool = block.pool;
        ASSERT_EQ(pool.namespaces.size(), 4u);
        EXPECT_EQ(pool.namespaces[3].kind, nk::Package);
        EXPECT_EQ(pool.strings[pool.namespaces[3].name - 1], "vantorel.join");
        for (std::size_t n = 0; n < c.renamed.size(); ++n) {
            const swf::abc::Multiname& m = pool.multinames[n];
            if (c.renamed[n])
                EXPECT_EQ(m, (swf::abc::Multiname{
                                 .start = m.start, .name = c.names[n].name, .ns = 4, .nsSet = 0, .kind = mk::QName}))
                    << n;
            else
                EXPECT_EQ(m.kind, c.names[n].kind) << n;
        }
    }
}

TEST(AbcTimers, ABlockThatCannotBeReadIsKept) {
    std::vector<std::uint8_t> in = swf::abc::writeBlock(blockNaming({kQName}));
    // Half the bytes cut the block short, and the empty input below lacks even a version.
    in.resize(in.size() / 2);
    EXPECT_FALSE(swf::withTimersIn(in, "vantorel.join"));
    EXPECT_FALSE(swf::withTimersIn({}, "vantorel.join"));
}

}  // namespace
