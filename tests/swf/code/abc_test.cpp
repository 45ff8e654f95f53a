// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "abc_fixture.h"
#include "allocation_counter.h"

namespace {

using abcfixture::Abc;

Abc version() { return Abc().u16(16).u16(46); }

// int, uint, double, string, namespace, namespace set and multiname pools, all empty.
Abc emptyPools() {
    Abc a;
    for (int i = 0; i < 7; ++i) a.u30(0);
    return a;
}

// A block declaring game.Player, game.Enemy and the top-level Main, with every kind of pool
// entry, method, metadata and trait in it so that a misread of any of them shows.
struct GameAbc {
    Abc abc;
    std::size_t poolEnd = 0, methodsEnd = 0, metadataEnd = 0, classListEnd = 0;
    std::vector<std::size_t> instanceNameAt;

    GameAbc() {
        abc = version();
        // clang-format off
        abc.u30(3).s32(-1).s32(300);         // ints
        abc.u30(2).u30(0xFFFFFFFF);          // uints
        abc.u30(2).f64(1.5);                 // doubles
        abc.u30(9)                           // strings
            .str("game").str("Player").str("Enemy").str("Main").str("")
            .str(std::string(300, 'x')).str("flash.display").str("Sprite");
        abc.u30(5)                           // namespaces
            .u8(0x16).u30(1)                 // 1: package game
            .u8(0x16).u30(5)                 // 2: the top-level package
            .u8(0x16).u30(7)                 // 3: package flash.display
            .u8(0x05).u30(0);                // 4: a private namespace
        abc.u30(2).u30(3).u30(1).u30(2).u30(3);  // namespace sets
        abc.u30(15)                          // multinames
            .u8(0x07).u30(1).u30(2)          // 1: game.Player
            .u8(0x07).u30(1).u30(3)          // 2: game.Enemy
            .u8(0x07).u30(2).u30(4)          // 3: Main
            .u8(0x07).u30(3).u30(8)          // 4: flash.display.Sprite
            .u8(0x0F).u30(6)                 // RTQName
            .u8(0x11)                        // RTQNameL
            .u8(0x09).u30(6).u30(1)          // Multiname
            .u8(0x1B).u30(1)                 // MultinameL
            .u8(0x1D).u30(4).u30(1).u30(4)   // TypeName
            .u8(0x0D).u30(4).u30(6)          // QNameA
            .u8(0x12)                        // RTQNameLA
            .u8(0x0E).u30(6).u30(1)          // MultinameA
            .u8(0x1C).u30(1)                 // MultinameLA
            .u8(0x10).u30(6);                // RTQNameA
        poolEnd = abc.size();
        abc.u30(3)                                              // methods
            .u30(0).u30(0).u30(0).u8(0)                         // no parameters
            .u30(2).u30(4).u30(0).u30(4).u30(6).u8(0x88)        // two parameters,
            .u30(1).u30(1).u8(0x03)                             //   one optional,
            .u30(2).u30(3)                                      //   and their names
            .u30(1).u30(0).u30(4).u30(6).u8(0x04);              // a rest parameter
        methodsEnd = abc.size();
        abc.u30(1).u30(2).u30(2).u30(1).u30(2).u30(3).u30(4);   // metadata with two items
        metadataEnd = abc.size();
        abc.u30(3);  // classes
        instanceNameAt.push_back(abc.size());
        abc.u30(1).u30(4).u8(0x08).u30(4).u30(0).u30(0)  // game.Player, with a protected namespace
            .u30(5)
            .u30(5).u8(0x00).u30(1).u30(4).u30(1).u8(0x03)  // slot with a default value
            .u30(5).u8(0x06).u30(2).u30(0).u30(0)           // const without one
            .u30(5).u8(0x01).u30(1).u30(1)                  // method
            .u30(5).u8(0x42).u30(0).u30(2).u30(1).u30(0)    // getter with metadata
            .u30(5).u8(0x13).u30(0).u30(2);                 // final setter
        instanceNameAt.push_back(abc.size());
        abc.u30(2).u30(1).u8(0x01).u30(1).u30(7).u30(1)  // game.Enemy, with an interface
            .u30(2)
            .u30(5).u8(0x04).u30(0).u30(0)                  // class
            .u30(5).u8(0x05).u30(0).u30(0);                 // function
        instanceNameAt.push_back(abc.size());
        abc.u30(3).u30(4).u8(0).u30(0).u30(2).u30(0);       // Main
        classListEnd = abc.size();
        for (int i = 0; i < 3; ++i) abc.u30(0).u30(0);      // the static halves
        abc.u30(1).u30(0).u30(0);                           // a script
        abc.u30(0);                                         // no method bodies
        // clang-format on
    }
};

const std::vector<std::string> kGameClasses = {"game.Player", "game.Enemy", "Main"};

swf::AbcSummary summarize(const std::vector<std::uint8_t>& bytes) { return swf::summarizeAbc(bytes); }

TEST(AbcSummary, ListsTheClassesOfABlockWithTheirPackages) {
    const GameAbc game;
    const swf::AbcSummary s = summarize(game.abc.bytes());
    EXPECT_EQ(s.minorVersion, 16);
    EXPECT_EQ(s.majorVersion, 46);
    EXPECT_EQ(s.classNames, kGameClasses);
    EXPECT_EQ(s.note, "");
}

TEST(AbcSummary, NamesClassesItCannotResolveByTheirIndex) {
    // clang-format off
    const Abc pool = Abc()
                         .u30(0).u30(0).u30(0)
                         .u30(2).str("Lost")
                         .u30(2).u8(0x16).u30(9)                 // a namespace naming a missing string
                         .u30(0)
                         .u30(3).u8(0x07).u30(1).u30(1).u8(0x11);  // 1: ?.Lost, 2: RTQNameL
    const Abc rest = Abc().u30(0).u30(0).u30(3)
                         .u30(1).u30(0).u8(0).u30(0).u30(0).u30(0)
                         .u30(2).u30(0).u8(0).u30(0).u30(0).u30(0)
                         .u30(99).u30(0).u8(0).u30(0).u30(0).u30(0);
    // clang-format on
    const swf::AbcSummary s = summarize(version().append(pool).append(rest).bytes());
    EXPECT_EQ(s.classNames, (std::vector<std::string>{"Lost", "(multiname 2)", "(multiname 99)"}));
    EXPECT_EQ(s.note, "");
}

// Cutting the block anywhere keeps every class whose name was read, in order, and says which part
// of the block it could not finish.
TEST(AbcSummary, ACutBlockGivesTheClassesBeforeTheCutAndWhereItStopped) {
    const GameAbc game;
    for (std::size_t length = 0; length <= game.abc.size(); ++length) {
        const std::vector<std::uint8_t> prefix(game.abc.bytes().begin(),
                                               game.abc.bytes().begin() + std::ptrdiff_t(length));
        const swf::AbcSummary s = summarize(prefix);
        const auto namesRead = std::size_t(std::count_if(game.instanceNameAt.begin(), game.instanceNameAt.end(),
                                                         [&](std::size_t at) { return at < length; }));
        const std::vector<std::string> expectedNames(kGameClasses.begin(),
                                                     kGameClasses.begin() + std::ptrdiff_t(namesRead));
        EXPECT_EQ(s.classNames, expectedNames) << "cut after " << length << " bytes";
        std::string section;
        if (length < 4)
            section = "too short for a version";
        else if (length < game.poolEnd)
            section = "constant pool ends early at byte ";
        else if (length < game.methodsEnd)
            section = "method list ends early at byte ";
        else if (length < game.metadataEnd)
            section = "metadata ends early at byte ";
        else if (length < game.classListEnd)
            section = "class list ends early at byte " + std::to_string(length);
        EXPECT_EQ(s.note.substr(0, section.size()), section) << "cut after " << length << " bytes";
        EXPECT_EQ(s.note.empty(), section.empty()) << "cut after " << length << " bytes: " << s.note;
    }
}

TEST(AbcSummary, StopsAtKindsItDoesNotKnow) {
    const std::size_t kindAt = 4 + 3 + 3 + 1;  // version, pools before the multinames, their count
    const Abc badMultiname = version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x42);
    EXPECT_EQ(summarize(badMultiname.bytes()).note,
              "constant pool: unknown multiname kind 0x42 at byte " + std::to_string(kindAt));

    // clang-format off
    const Abc badTrait = version().append(emptyPools()).u30(0).u30(0).u30(2)
                             .u30(0).u30(0).u8(0).u30(0).u30(0).u30(1).u30(0).u8(0x07)
                             .u30(0).u30(0).u8(0).u30(0).u30(0).u30(0);
    // clang-format on
    const swf::AbcSummary s = summarize(badTrait.bytes());
    EXPECT_EQ(s.note, "class list: unknown trait kind 7 at byte " + std::to_string(badTrait.size() - 7));
    EXPECT_EQ(s.classNames, (std::vector<std::string>{"(multiname 0)"}));
}

TEST(AbcSummary, HugeCountsInASmallBlockAllocateNothingOfTheirSize) {
    constexpr std::uint32_t kHuge = 0xFFFFFFFF;
    // clang-format off
    const struct {
        const char* what;
        Abc abc;
    } cases[] = {
        {"ints", version().u30(kHuge).u30(1).u30(2)},
        {"doubles", version().u30(0).u30(0).u30(kHuge).f64(1)},
        {"strings", version().u30(0).u30(0).u30(0).u30(kHuge).str("a").str("b")},
        {"a string length", version().u30(0).u30(0).u30(0).u30(2).u30(0x3FFFFFFF).u8('a')},
        {"namespaces", version().u30(0).u30(0).u30(0).u30(0).u30(kHuge).u8(0x16).u30(0)},
        {"a namespace set", version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u30(kHuge).u30(1)},
        {"multinames", version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(kHuge).u8(0x11).u8(0x11)},
        {"type parameters", version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x1D).u30(0).u30(kHuge)},
        {"methods", version().append(emptyPools()).u30(kHuge).u30(0).u30(0).u30(0).u8(0)},
        {"parameters", version().append(emptyPools()).u30(1).u30(kHuge).u30(0).u30(0)},
        {"optional parameters", version().append(emptyPools()).u30(1).u30(0).u30(0).u30(0).u8(0x08).u30(kHuge)},
        {"metadata items", version().append(emptyPools()).u30(0).u30(1).u30(0).u30(kHuge).u30(0)},
        {"classes", version().append(emptyPools()).u30(0).u30(0).u30(kHuge).u30(0).u30(0).u8(0).u30(0).u30(0).u30(0)},
        {"interfaces", version().append(emptyPools()).u30(0).u30(0).u30(1).u30(0).u30(0).u8(0).u30(kHuge)},
        {"traits", version().append(emptyPools()).u30(0).u30(0).u30(1).u30(0).u30(0).u8(0).u30(0).u30(0).u30(kHuge)},
        {"trait metadata",
         version().append(emptyPools()).u30(0).u30(0).u30(1).u30(0).u30(0).u8(0).u30(0).u30(0).u30(1)
             .u30(0).u8(0x41).u30(0).u30(0).u30(kHuge)},
    };
    // clang-format on
    for (const auto& c : cases) {
        allocation_counter::reset();
        const swf::AbcSummary s = summarize(c.abc.bytes());
        const std::size_t largest = allocation_counter::largestSinceReset();
        EXPECT_NE(s.note, "") << c.what;
        EXPECT_LT(largest, 1024u) << c.what;
    }
}

// Damaged copies of a real-looking block, run under the sanitizers for stray reads. Every name
// takes at least a byte of the block, so there are never more names than bytes; and damage after
// the class list cannot change what is read before it.
TEST(AbcSummary, DamagedBlocksReadOnlyWhatTheyHold) {
    const GameAbc game;
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> damaged = game.abc.bytes();
        std::size_t firstDamage = damaged.size();
        for (int flips = 1 + int(random() % 4); flips > 0; --flips) {
            // Half the rounds damage only what follows the class list.
            const std::size_t from = round % 2 ? game.classListEnd : 0;
            const std::size_t at = from + random() % (damaged.size() - from);
            damaged[at] = std::uint8_t(random());
            firstDamage = std::min(firstDamage, at);
        }
        const swf::AbcSummary s = summarize(damaged);
        EXPECT_LE(s.classNames.size(), damaged.size()) << "round " << round;
        if (firstDamage >= game.classListEnd) {
            EXPECT_EQ(s.classNames, kGameClasses) << "round " << round;
            EXPECT_EQ(s.note, "") << "round " << round;
        }
    }
}

// Thousands of classes all named by one long string: the names would run to megabytes from a
// block of a few kilobytes, so the list stops, saying so.
TEST(AbcSummary, ManyClassesSharingOneLongNameStopWithANote) {
    const std::string longName(1000, 'x');
    Abc abc = version().u30(0).u30(0).u30(0).u30(2).str(longName).u30(0).u30(0).u30(2).u8(0x07).u30(0).u30(1);
    const std::size_t classes = 2000;
    abc.u30(0).u30(0).u30(classes);
    for (std::size_t i = 0; i < classes; ++i) abc.u30(1).u30(0).u8(0).u30(0).u30(0).u30(0);
    const swf::AbcSummary s = summarize(abc.bytes());
    ASSERT_FALSE(s.classNames.empty());
    EXPECT_LT(s.classNames.size(), classes);
    EXPECT_EQ(s.classNames.front(), longName);
    EXPECT_LE(s.classNames.size() * longName.size(), 32 * abc.size());
    EXPECT_EQ(s.note.rfind("class names stop after " + std::to_string(s.classNames.size()) + " classes", 0), 0u)
        << s.note;
}

}  // namespace
