// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_rename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "abc_fixture.h"
#include "allocation_counter.h"
#include "code/abc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Renames = std::map<std::string, std::string>;

using namespace abcfixture;

// The names the fixture is expected to define, in the order they are listed: both classes first,
// then the function and the constant. The order matters, because the tests on cut blocks compare
// what they read with a prefix of this list.
const std::vector<std::string> kGameNames = {"game.Player", "Test", "game.helper", "game.MAX"};

// Reads a constant pool independently of the code under test, to see what a rewrite made of it.
// Entry 0 of each list is the implicit one.
struct PoolView {
    // The name is an index into strings, kept as read, so a test can tell an untouched entry from
    // one that merely points to an equal text elsewhere.
    struct Namespace {
        std::uint8_t kind = 0;
        std::uint32_t name = 0;
        bool operator==(const Namespace&) const = default;
    };
    // Fields that a kind does not carry stay 0. The tests can therefore compare ns, set and
    // parameters of any entry before and after a rename without asking for its kind.
    struct Multiname {
        std::uint8_t kind = 0;
        std::uint32_t ns = 0, name = 0, set = 0;
        std::vector<std::uint32_t> parameters;
        bool operator==(const Multiname&) const = default;
    };
    // Each list starts with one empty entry, so an index read from the block is a position in the
    // vector as it stands, with no subtraction: index 1 is the first entry stored in the block.
    std::vector<std::string> strings{""};
    std::vector<Namespace> namespaces{{}};
    std::vector<std::vector<std::uint32_t>> sets{{}};
    std::vector<Multiname> multinames{{}};
    // Offset of the first byte after the pool. It is set only when the whole pool has been read.
    std::size_t end = 0;

    // Both lookups use at(), so an index outside the pool throws and fails the test instead of
    // reading stray memory. A multiname that has no name of its own gives the empty string of
    // entry 0.
    std::string nameOf(std::uint32_t multiname) const { return strings.at(multinames.at(multiname).name); }
    std::string nameOfNamespace(std::uint32_t n) const { return strings.at(namespaces.at(n).name); }
};

// Walks the pools in the order they are stored and returns nothing if the block ends early, a
// string runs past the end or a multiname kind is unknown. Indices are stored unchecked; a bad one
// shows up only when nameOf or nameOfNamespace follows it.
std::optional<PoolView> viewPool(const Bytes& b) {
    // The first four bytes are the two 16-bit version numbers.
    std::size_t pos = 4;
    bool ok = b.size() >= 4;
    // A read past the end clears ok for good and gives 0 from then on. The loops below all test
    // ok, so one failed read ends the walk and the single check at the end is enough.
    const auto u8 = [&]() -> std::uint8_t {
        if (pos >= b.size()) ok = false;
        return ok ? b[pos++] : 0;
    };
    // Seven bits per byte, lowest group first, with the high bit set while more follow: 0xC8 0x01
    // is 0x48 + (1 << 7) = 200. At most five bytes are read; the shift by 28 keeps only the low
    // four bits of the fifth, so the result fills 32 bits.
    const auto u30 = [&] {
        std::uint32_t v = 0;
        for (int i = 0; i < 5 && ok; ++i) {
            const std::uint8_t c = u8();
            v |= std::uint32_t(c & 0x7f) << (7 * i);
            if (!(c & 0x80)) break;
        }
        return v;
    };
    // Pool counts are stored as one more than the number of entries, so 0 and 1 both mean none and
    // 128 means 127. Capping at the block size keeps a damaged count from driving a long loop.
    const auto count = [&] {
        const std::uint32_t n = u30();
        return std::min<std::uint32_t>(n ? n - 1 : 0, std::uint32_t(b.size()));  // each entry takes a byte
    };
    PoolView p;
    // The signed and the unsigned integers are skipped; both are stored in the variable-length
    // form, so their values must be read to find where they end.
    for (int pool = 0; pool < 2; ++pool)
        for (std::uint32_t i = count(); i > 0 && ok; --i) u30();
    // Doubles have a fixed size of eight bytes.
    for (std::uint32_t i = count(); i > 0 && ok; --i)
        for (int j = 0; j < 8; ++j) u8();
    for (std::uint32_t i = count(); i > 0 && ok; --i) {
        const std::uint32_t length = u30();
        // Inside this loop pos is at most b.size(), since u8 advances only within the block and
        // this check guards the jump below. The subtraction cannot wrap, whereas pos + length
        // might run past the end.
        if (length > b.size() - pos) return std::nullopt;
        p.strings.emplace_back(b.begin() + std::ptrdiff_t(pos), b.begin() + std::ptrdiff_t(pos + length));
        pos += length;
    }
    for (std::uint32_t i = count(); i > 0 && ok; --i) {
        const std::uint8_t kind = u8();
        p.namespaces.push_back({kind, u30()});
    }
    for (std::uint32_t i = count(); i > 0 && ok; --i) {
        // The reference stays valid through the inner loop, which adds to this set but never to
        // p.sets.
        std::vector<std::uint32_t>& set = p.sets.emplace_back();
        // Unlike the pool counts, the count inside a set is the plain number of members, so it
        // does not go through count(). It gets the same cap by the block size.
        for (std::uint32_t j = std::min<std::uint32_t>(u30(), std::uint32_t(b.size())); j > 0 && ok; --j)
            set.push_back(u30());
    }
    for (std::uint32_t i = count(); i > 0 && ok; --i) {
        PoolView::Multiname& m = p.multinames.emplace_back();
        m.kind = u8();
        // The kind alone decides which indices follow and in what order: the first group stores
        // the namespace before the name, while the group with a namespace set stores the name
        // before the set. Swapping two reads would still consume the right number of bytes but mix
        // up the fields.
        switch (m.kind) {
            case 0x07:
            case 0x0D:
                m.ns = u30();
                m.name = u30();
                break;
            case 0x0F:
            case 0x10:
                m.name = u30();
                break;
            case 0x11:
            case 0x12:
                break;
            case 0x09:
            case 0x0E:
                m.name = u30();
                m.set = u30();
                break;
            case 0x1B:
            case 0x1C:
                m.set = u30();
                break;
            case 0x1D:
                // The first number is kept in ns so that it takes part in the comparison; name
                // stays 0, so nameOf gives an empty string for this kind.
                m.ns = u30();
                for (std::uint32_t j = std::min<std::uint32_t>(u30(), std::uint32_t(b.size())); j > 0 && ok; --j)
                    m.parameters.push_back(u30());
                break;
            default:
                // The length of an unknown kind is unknown too, so nothing after it could be
                // located.
                return std::nullopt;
        }
    }
    if (!ok) return std::nullopt;
    p.end = pos;
    return p;
}

// Valid only when p was read from b, as p.end is an offset into that block. Everything in this
// tail refers to the pool by index, so an unchanged tail is correct only if old pool entries keep
// their positions.
Bytes tailAfterPool(const Bytes& b, const PoolView& p) { return Bytes(b.begin() + std::ptrdiff_t(p.end), b.end()); }

// The fixture also holds the class Test.as$1.hidden, which summarizeAbc lists further down; it
// must not appear among the defined names.
TEST(AbcDefinedNames, ListsClassesFunctionsAndConstantsOfPackagesButNotFilePrivateOnes) {
    const GameAbc game;
    const swf::AbcDefinedNames defined = swf::abcDefinedNames(game.abc.bytes());
    EXPECT_EQ(defined.names, kGameNames);
    EXPECT_TRUE(defined.complete);
}

// The twelve zeros are the seven empty pools followed by empty lists of methods, metadata,
// classes, scripts and bodies. In the third case the class count is 1 and the class's name is
// multiname 9 of an empty pool; in the last, a multiname count of 2 announces one entry, whose
// kind is 0x42.
TEST(AbcDefinedNames, EmptyOrUnreadableBlocksSaySo) {
    const struct {
        const char* what;
        Bytes bytes;
        std::vector<std::string> names;
        bool complete;
    } cases[] = {
        {"nothing", {}, {}, false},
        {"a block without definitions",
         Abc().u16(16).u16(46).raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).bytes(),
         {},
         true},
        {"a class named by a multiname that is not there",
         Abc().u16(16).u16(46).raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}).bytes(),
         {},
         false},
        {"an unknown multiname kind", Abc().u16(16).u16(46).raw({0, 0, 0, 0, 0, 0, 2, 0x42}).bytes(), {}, false},
    };
    for (const auto& c : cases) {
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(c.bytes);
        EXPECT_EQ(defined.names, c.names) << c.what;
        EXPECT_EQ(defined.complete, c.complete) << c.what;
    }
}

// What each multiname of the fixture should be called after a rename, and the strings appended.
struct RenameCase {
    const char* what;
    // Keys are full dotted names, values only the new last part: game.Player mapped to Player_2
    // gives game.Player_2, and the package stays.
    Renames renames;
    // Keyed by index in the pool. An index that is missing here must keep its old string index, so
    // each case also states what may not change. The same holds for the namespaces.
    std::map<std::uint32_t, std::string> renamedMultinames;
    std::map<std::uint32_t, std::string> renamedNamespaces;
    // In the order they are added to the pool. Each text appears once, however many entries use
    // it.
    std::vector<std::string> appendedStrings;
    std::vector<std::string> definedAfter;
};

// Player_2 serves three multinames and game:Player_2 three namespaces, yet each is appended once;
// Test_2 even serves multinames and a namespace together. In the last case P comes before T
// although the map yields Test before game.Player, capitals sorting first, so the order of the
// additions does not follow the map.
const RenameCase kRenameCases[] = {
    {"a class of the unnamed package",
     {{"Test", "Test_2"}},
     {{mn::Test, "Test_2"}, {mn::TestBySet, "Test_2"}},
     {{ns::TestProtected, "Test_2"}},
     {"Test_2"},
     {"game.Player", "Test_2", "game.helper", "game.MAX"}},
    {"a class in a package",
     {{"game.Player", "Player_2"}},
     {{mn::Player, "Player_2"}, {mn::PlayerBySet, "Player_2"}, {mn::PlayerInternal, "Player_2"}},
     {{ns::PlayerProtected, "game:Player_2"},
      {ns::PlayerStatic, "game:Player_2"},
      {ns::PlayerPrivate, "game:Player_2"}},
     {"Player_2", "game:Player_2"},
     {"game.Player_2", "Test", "game.helper", "game.MAX"}},
    {"a package function and constant, with a name the block does not define",
     {{"game.helper", "helper_2"}, {"game.MAX", "MAX_2"}, {"Nope", "Nope_2"}},
     {{mn::Helper, "helper_2"}, {mn::Max, "MAX_2"}},
     {},
     {"helper_2", "MAX_2"},
     {"game.Player", "Test", "game.helper_2", "game.MAX_2"}},
    {"two classes at once",
     {{"Test", "T"}, {"game.Player", "P"}},
     {{mn::Player, "P"}, {mn::PlayerBySet, "P"}, {mn::PlayerInternal, "P"}, {mn::Test, "T"}, {mn::TestBySet, "T"}},
     {{ns::PlayerProtected, "game:P"},
      {ns::PlayerStatic, "game:P"},
      {ns::PlayerPrivate, "game:P"},
      {ns::TestProtected, "T"}},
     {"P", "T", "game:P"},
     {"game.P", "T", "game.helper", "game.MAX"}},
};

TEST(AbcRename, RewritesOnlyTheNamesOfTheRenamedDefinitions) {
    const GameAbc game;
    const std::optional<PoolView> before = viewPool(game.abc.bytes());
    ASSERT_TRUE(before);
    // Checks viewPool against the position the fixture noted while it was built. Were the two to
    // differ, the tail comparison below would start at the wrong byte.
    ASSERT_EQ(before->end, game.poolEnd);
    for (const RenameCase& c : kRenameCases) {
        SCOPED_TRACE(c.what);
        const std::optional<Bytes> renamed = swf::renameAbcDefinitions(game.abc.bytes(), c.renames);
        ASSERT_TRUE(renamed);
        const std::optional<PoolView> after = viewPool(*renamed);
        ASSERT_TRUE(after);

        // Old strings stay where they were, "Test" included although a renamed class used it: the
        // method body pushes it as a plain value.
        ASSERT_EQ(after->strings.size(), before->strings.size() + c.appendedStrings.size());
        // The size check above guarantees that the new list is at least as long as the old one,
        // which this three-iterator form of equal needs.
        EXPECT_TRUE(std::equal(before->strings.begin(), before->strings.end(), after->strings.begin()));
        EXPECT_EQ(std::vector<std::string>(after->strings.begin() + std::ptrdiff_t(before->strings.size()),
                                           after->strings.end()),
                  c.appendedStrings);
        EXPECT_EQ(after->strings[str::Test], "Test");

        ASSERT_EQ(after->multinames.size(), before->multinames.size());
        // Index 0 is the implicit entry and has no bytes in the block.
        for (std::uint32_t i = 1; i < mn::End; ++i) {
            const PoolView::Multiname& was = before->multinames[i];
            const PoolView::Multiname& is = after->multinames[i];
            EXPECT_EQ(is.kind, was.kind) << "multiname " << i;
            EXPECT_EQ(is.ns, was.ns) << "multiname " << i;
            EXPECT_EQ(is.set, was.set) << "multiname " << i;
            EXPECT_EQ(is.parameters, was.parameters) << "multiname " << i;
            const auto renamedTo = c.renamedMultinames.find(i);
            // An entry that is not renamed must keep the very same string index, not just an equal
            // text. A renamed one is compared by text, because its new index depends on how many
            // strings were added before it.
            if (renamedTo == c.renamedMultinames.end())
                EXPECT_EQ(is.name, was.name) << "multiname " << i;
            else
                EXPECT_EQ(after->nameOf(i), renamedTo->second) << "multiname " << i;
        }
        ASSERT_EQ(after->namespaces.size(), before->namespaces.size());
        for (std::uint32_t i = 1; i < ns::End; ++i) {
            EXPECT_EQ(after->namespaces[i].kind, before->namespaces[i].kind) << "namespace " << i;
            const auto renamedTo = c.renamedNamespaces.find(i);
            if (renamedTo == c.renamedNamespaces.end())
                EXPECT_EQ(after->namespaces[i].name, before->namespaces[i].name) << "namespace " << i;
            else
                EXPECT_EQ(after->nameOfNamespace(i), renamedTo->second) << "namespace " << i;
        }
        // Sets hold namespace indices. They can stay as they are because namespaces are changed in
        // place, with none added or moved.
        EXPECT_EQ(after->sets, before->sets);
        EXPECT_EQ(tailAfterPool(*renamed, *after), tailAfterPool(game.abc.bytes(), *before));

        // Reads the result back through the library as well, so that the new names are seen
        // through the definitions and not only in the pool.
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(*renamed);
        EXPECT_EQ(defined.names, c.definedAfter);
        EXPECT_TRUE(defined.complete);
    }
}

// The summary takes in the file-private class too, so its unchanged third entry shows that
// renaming game.Player leaves it alone.
TEST(AbcRename, TheRenamedBlockSummarizesWithTheNewClassNames) {
    const GameAbc game;
    const swf::AbcSummary original = swf::summarizeAbc(game.abc.bytes());
    ASSERT_EQ(original.classNames, (std::vector<std::string>{"game.Player", "Test", "Test.as$1.hidden"}));
    const std::optional<Bytes> renamed = swf::renameAbcDefinitions(game.abc.bytes(), {{"game.Player", "Player_2"}});
    ASSERT_TRUE(renamed);
    const swf::AbcSummary summary = swf::summarizeAbc(*renamed);
    EXPECT_EQ(summary.classNames, (std::vector<std::string>{"game.Player_2", "Test", "Test.as$1.hidden"}));
    EXPECT_EQ(summary.note, "");
    EXPECT_EQ(summary.majorVersion, original.majorVersion);
    EXPECT_EQ(summary.minorVersion, original.minorVersion);
}

// Appending strings can push the string count and the new indices past one byte each; the rest
// must still follow the pool untouched.
TEST(AbcRename, NewStringIndicesLongerThanTheOldOnesStillGiveAWholeBlock) {
    Abc abc;
    abc.u16(16).u16(46).u30(0).u30(0).u30(0);
    // Entry 1 is the empty string, entry 2 is Test and the loop adds 3 to 127, so the next string
    // to be appended gets index 128.
    abc.u30(128).str("").str("Test");  // 127 strings: the count takes one byte, the next one two
    for (int i = 3; i < 128; ++i) abc.str("s" + std::to_string(i));
    // One namespace with the empty name, no sets, and one multiname that points to string 2, an
    // index of a single byte.
    abc.u30(2).u8(0x16).u30(1).u30(0).u30(2).u8(0x07).u30(1).u30(2);
    const std::size_t poolEnd = abc.size();
    // clang-format off
    abc.u30(1).u30(0).u30(0).u30(0).u8(0).u30(0)                       // one method
        .u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).u30(0).u30(0).u30(0)  // class Test
        .u30(1).u30(0).u30(1).u30(1).u8(0x04).u30(1).u30(0)            // its script
        .u30(0);
    // clang-format on
    const std::optional<Bytes> renamed = swf::renameAbcDefinitions(abc.bytes(), {{"Test", "Renamed"}});
    ASSERT_TRUE(renamed);
    const std::optional<PoolView> after = viewPool(*renamed);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->strings.size(), 129u);
    // Index 2 became 128, which takes two bytes (0x80 0x01), so everything after this multiname
    // has moved.
    EXPECT_EQ(after->multinames[1].name, 128u);
    EXPECT_EQ(after->nameOf(1), "Renamed");
    // The tail is cut at a different offset in each block: at after->end in the new one and at
    // poolEnd in the old.
    EXPECT_EQ(tailAfterPool(*renamed, *after), Bytes(abc.bytes().begin() + std::ptrdiff_t(poolEnd), abc.bytes().end()));
    EXPECT_EQ(swf::abcDefinedNames(*renamed).names, std::vector<std::string>{"Renamed"});
}

// The result is empty rather than an unchanged copy, so a caller can tell that there is nothing to
// replace. The key must be the full name: Player does not match game.Player.
TEST(AbcRename, NamesTheBlockDoesNotDefineChangeNothing) {
    const GameAbc game;
    const struct {
        const char* what;
        Renames renames;
    } cases[] = {
        {"no names", {}},
        {"an unknown name", {{"Nope", "X"}}},
        {"a defined name in the wrong package", {{"Player", "X"}}},
        {"a class only referred to", {{"flash.display.Sprite", "X"}}},
        {"a file-private class", {{"Test.as$1.hidden", "X"}}},
        {"a member, not a definition", {{"game:Player.score", "X"}}},
    };
    for (const auto& c : cases) EXPECT_FALSE(swf::renameAbcDefinitions(game.abc.bytes(), c.renames)) << c.what;
}

// A movie may define a class in one block and use it in another: renamed with its references,
// the using block follows the rename; names it neither defines nor uses still change nothing.
TEST(AbcRename, ReferencesFollowARenameMadeInAnotherBlock) {
    const GameAbc game;
    // With the default scope the same rename of flash.display.Sprite gives nothing, as the test
    // above shows, because this block only refers to that class.
    const auto scope = swf::AbcRenameScope::DefinitionsAndReferences;
    const std::optional<Bytes> renamed =
        swf::renameAbcDefinitions(game.abc.bytes(), {{"flash.display.Sprite", "Other"}}, scope);
    ASSERT_TRUE(renamed);
    const std::optional<PoolView> after = viewPool(*renamed);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->nameOf(mn::Sprite), "Other");
    EXPECT_EQ(after->nameOf(mn::Player), "Player");
    // The block still defines what it did before: following a reference changes no definition of
    // its own.
    EXPECT_EQ(swf::abcDefinedNames(*renamed).names, kGameNames);
    EXPECT_FALSE(swf::renameAbcDefinitions(game.abc.bytes(), {{"Nope", "X"}}, scope));
}

// A block cut short keeps the names read before the cut, says it is not complete, and is never
// rewritten: the caller cannot know what the missing bytes would have held.
TEST(AbcRename, CutBlocksGiveTheNamesBeforeTheCutAndAreNotRewritten) {
    const GameAbc game;
    const Renames renames = {{"Test", "T"}, {"game.Player", "P"}};
    const std::vector<std::string> none;
    const std::vector<std::string> playerAndTest(kGameNames.begin(), kGameNames.begin() + 2);
    // Each length is the number of bytes kept. Names come from the first half of each class, so a
    // cut in the static halves still gives both classes, and one in the method bodies gives all
    // four names. Even then the block counts as incomplete and is refused.
    const struct {
        const char* what;
        std::size_t length;
        std::vector<std::string> names;
    } cuts[] = {
        {"inside the version", 3, none},
        {"inside the constant pool", game.poolEnd - 1, none},
        {"inside the method list", game.methodsEnd - 1, none},
        {"right after the first class's name", game.instanceNameAt[0] + 1, {"game.Player"}},
        {"inside the second class", game.instanceNameAt[1] + 3, playerAndTest},
        {"inside the static halves", game.scriptsAt - 1, playerAndTest},
        {"before the package constant", game.scriptTraitAt[4], {"game.Player", "Test", "game.helper"}},
        {"inside the method bodies", game.bodiesAt + 3, kGameNames},
        {"one byte short", game.abc.size() - 1, kGameNames},
    };
    for (const auto& cut : cuts) {
        const Bytes prefix(game.abc.bytes().begin(), game.abc.bytes().begin() + std::ptrdiff_t(cut.length));
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(prefix);
        EXPECT_EQ(defined.names, cut.names) << cut.what;
        EXPECT_FALSE(defined.complete) << cut.what;
        EXPECT_FALSE(swf::renameAbcDefinitions(prefix, renames)) << cut.what;
    }
    // Every cut from the empty block to one byte short of the whole. The names must form a prefix
    // of the full list, so a cut may lose the later ones but not skip, reorder or invent any.
    for (std::size_t length = 0; length < game.abc.size(); ++length) {
        const Bytes prefix(game.abc.bytes().begin(), game.abc.bytes().begin() + std::ptrdiff_t(length));
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(prefix);
        EXPECT_FALSE(defined.complete) << "cut after " << length;
        // Checked first and fatal, because equal below would otherwise read past the end of
        // kGameNames.
        ASSERT_LE(defined.names.size(), kGameNames.size()) << "cut after " << length;
        EXPECT_TRUE(std::equal(defined.names.begin(), defined.names.end(), kGameNames.begin()))
            << "cut after " << length;
        EXPECT_FALSE(swf::renameAbcDefinitions(prefix, renames)) << "cut after " << length;
    }
}

// Damaged copies of the fixture and plain noise, run under the sanitizers for stray reads. Whatever
// is rewritten must read back whole, with what followed the pool unchanged.
TEST(AbcRename, DamagedBlocksAreRewrittenWholeOrNotAtAll) {
    const GameAbc game;
    const Renames renames = {{"Test", "T"}, {"game.Player", "P"}, {"game.helper", "h"}};
    // A fixed seed makes the sequence of raw values the same in every run, so a round number in a
    // failure message can be reproduced.
    std::mt19937 random(11);
    // Counts the rounds that get past the continue below; without it the test would pass even if
    // every block were refused.
    int rewritten = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged;
        // Every third round is noise of 0 to 199 bytes. The others overwrite one to three bytes of
        // the fixture, sometimes with the value already there, so much of its structure survives
        // and the deeper parts of the reader are reached.
        if (round % 3 == 0) {
            damaged.resize(random() % 200);
            for (std::uint8_t& b : damaged) b = std::uint8_t(random());
        } else {
            damaged = game.abc.bytes();
            for (int flips = 1 + int(random() % 3); flips > 0; --flips)
                damaged[random() % damaged.size()] = std::uint8_t(random());
        }
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(damaged);
        EXPECT_LE(defined.names.size(), damaged.size()) << "round " << round;
        const std::optional<Bytes> renamed = swf::renameAbcDefinitions(damaged, renames);
        if (!renamed) continue;
        ++rewritten;
        // A rewrite is only allowed for a block that was read to its end, so success here implies
        // a complete list of names.
        EXPECT_TRUE(defined.complete) << "round " << round;
        EXPECT_TRUE(swf::abcDefinedNames(*renamed).complete) << "round " << round;
        // The tails are compared only when the independent reader can follow both blocks; a round
        // where it cannot still has to pass the checks above.
        const std::optional<PoolView> before = viewPool(damaged), after = viewPool(*renamed);
        if (before && after) {
            EXPECT_EQ(tailAfterPool(*renamed, *after), tailAfterPool(damaged, *before)) << "round " << round;
        }
    }
    EXPECT_GT(rewritten, 0);  // damage outside the names leaves blocks that can still be renamed
}

TEST(AbcRename, HugeCountsInASmallBlockAllocateNothingOfTheirSize) {
    constexpr std::uint32_t kHuge = 0xFFFFFFFF;
    const auto versioned = [] { return Abc().u16(16).u16(46); };
    // Version and seven empty pools, so a case built on it starts at the method count.
    const auto pools = [&] { return versioned().raw({0, 0, 0, 0, 0, 0, 0}); };
    const struct {
        // In each case one count or length claims far more than the few bytes that follow it, and
        // the cases go through the block from its first pool to the exception table. The reader
        // has to find the end of the data without first reserving room for the claimed size.
        const char* what;
        Abc abc;
    } cases[] = {
        {"ints", versioned().u30(kHuge).u30(1).u30(2)},
        {"doubles", versioned().u30(0).u30(0).u30(kHuge).raw({1, 2, 3})},
        {"strings", versioned().u30(0).u30(0).u30(0).u30(kHuge).str("a").str("b")},
        {"a string length", versioned().u30(0).u30(0).u30(0).u30(2).u30(0x3FFFFFFF).u8('a')},
        {"namespaces", versioned().u30(0).u30(0).u30(0).u30(0).u30(kHuge).u8(0x16).u30(0)},
        {"namespace sets", versioned().u30(0).u30(0).u30(0).u30(0).u30(0).u30(kHuge).u30(1).u30(1)},
        {"a namespace set", versioned().u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u30(kHuge).u30(1)},
        {"multinames", versioned().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(kHuge).u8(0x11).u8(0x11)},
        {"methods", pools().u30(kHuge).u30(0).u30(0).u30(0).u8(0)},
        {"classes", pools().u30(0).u30(0).u30(kHuge).u30(0).u30(0).u8(0).u30(0).u30(0).u30(0)},
        {"scripts", pools().u30(0).u30(0).u30(0).u30(kHuge).u30(0).u30(0)},
        {"script traits", pools().u30(0).u30(0).u30(0).u30(1).u30(0).u30(kHuge).u30(1).u8(0x04).u30(0).u30(0)},
        {"method bodies", pools().u30(0).u30(0).u30(0).u30(0).u30(kHuge).raw({0, 0, 0, 0, 0, 0, 0, 0})},
        {"a code length", pools().u30(0).u30(0).u30(0).u30(0).u30(1).raw({0, 0, 0, 0, 0}).u30(0x3FFFFFFF).u8(0)},
        {"exceptions", pools().u30(0).u30(0).u30(0).u30(0).u30(1).raw({0, 0, 0, 0, 0, 0}).u30(kHuge).u30(0)},
    };
    for (const auto& c : cases) {
        // The blocks are already built, so only the two calls below are measured. The limit
        // applies to the largest single allocation, not to their sum.
        allocation_counter::reset();
        const swf::AbcDefinedNames defined = swf::abcDefinedNames(c.abc.bytes());
        const std::optional<Bytes> renamed = swf::renameAbcDefinitions(c.abc.bytes(), {{"Test", "T"}});
        EXPECT_LT(allocation_counter::largestSinceReset(), 1024u) << c.what;
        EXPECT_FALSE(defined.complete) << c.what;
        EXPECT_FALSE(renamed) << c.what;
    }
}

// A block of one class and as many one-byte multinames as it likes: the parsed pool may cost a few
// times the block, never more.
TEST(AbcRename, MemoryStaysASmallMultipleOfTheBlock) {
    // Each filler is one byte in the block but a whole entry once parsed, the worst ratio of
    // memory to input. With about 100,000 bytes of block, the limit below comes to roughly 3.3
    // million bytes, or some 32 for each filler.
    constexpr std::uint32_t kFillers = 100000;
    Abc abc;
    abc.u16(16).u16(46).u30(0).u30(0).u30(0).u30(3).str("").str("Test").u30(2).u8(0x16).u30(1).u30(0);
    // The stored count is one more than the entries: the name of class Test and the fillers make
    // kFillers + 1.
    abc.u30(kFillers + 2).u8(0x07).u30(1).u30(2);
    for (std::uint32_t i = 0; i < kFillers; ++i) abc.u8(0x11);  // RTQNameL
    // clang-format off
    abc.u30(1).u30(0).u30(0).u30(0).u8(0)
        .u30(0)
        .u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).u30(0).u30(0).u30(0)
        .u30(1).u30(0).u30(1).u30(1).u8(0x04).u30(1).u30(0)
        .u30(0);
    // clang-format on
    const std::size_t limit = 32 * abc.size() + 64 * 1024;

    allocation_counter::reset();
    const std::optional<Bytes> renamed = swf::renameAbcDefinitions(abc.bytes(), {{"Test", "Renamed"}});
    // Taken before the result is read back, so that the memory of abcDefinedNames does not count
    // towards the rename.
    const std::size_t renamePeak = allocation_counter::peakBytesSinceReset();
    ASSERT_TRUE(renamed);
    EXPECT_EQ(swf::abcDefinedNames(*renamed).names, std::vector<std::string>{"Renamed"});
    EXPECT_LE(renamePeak, limit);

    // Starts a new measurement, so the peak of the rename cannot hide or inflate that of the
    // listing.
    allocation_counter::reset();
    const swf::AbcDefinedNames defined = swf::abcDefinedNames(abc.bytes());
    EXPECT_LE(allocation_counter::peakBytesSinceReset(), limit);
    EXPECT_EQ(defined.names, std::vector<std::string>{"Test"});
}

// Looking a name up through a namespace set costs a turn for each namespace in it. A block that
// makes many lookups through one huge set would cost far more turns than it has bytes; it is left
// as it is, while the same shape on a small scale is renamed in full.
TEST(AbcRename, LookupsFarBeyondTheBlockSizeLeaveItAsItIs) {
    // Builds a block with one class Test, one set of setSize namespaces and the given number of
    // multinames that look up Test through that set.
    const auto block = [](std::uint32_t setSize, std::uint32_t lookups) {
        Abc abc;
        abc.u16(16).u16(46).u30(0).u30(0).u30(0).u30(4).str("").str("Test").str("other");
        abc.u30(3).u8(0x16).u30(1).u8(0x16).u30(3);
        // The set holds setSize - 1 times namespace 2, named other, and then namespace 1, the one
        // Test belongs to. Placed first, the match could end a lookup after one step and the cost
        // would not show.
        abc.u30(2).u30(setSize);  // the public package comes last: every lookup reads the whole set
        for (std::uint32_t i = 1; i < setSize; ++i) abc.u30(2);
        abc.u30(1);
        abc.u30(lookups + 2).u8(0x07).u30(1).u30(2);
        // Three bytes each: the kind, string 2 (Test) and set 1.
        for (std::uint32_t i = 0; i < lookups; ++i) abc.u8(0x09).u30(2).u30(1);
        // clang-format off
        abc.u30(1).u30(0).u30(0).u30(0).u8(0)
            .u30(0)
            .u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).u30(0).u30(0).u30(0)
            .u30(1).u30(0).u30(1).u30(1).u8(0x04).u30(1).u30(0)
            .u30(0);
        // clang-format on
        return abc.bytes();
    };
    const Bytes small = block(8, 8);
    const std::optional<Bytes> renamed = swf::renameAbcDefinitions(small, {{"Test", "T"}});
    ASSERT_TRUE(renamed);
    const std::optional<PoolView> after = viewPool(*renamed);
    ASSERT_TRUE(after);
    // Multiname 1 is the class's own name and 2 to 9 are the eight lookups. All must follow the
    // rename, since the limit on work may refuse a block but not leave it half renamed.
    for (std::uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(after->nameOf(i), "T") << "multiname " << i;

    // 20,000 lookups through 20,000 namespaces make 400 million turns for a block of about 80,000
    // bytes. The empty result is the same as for a name that is not defined, though this block
    // does define Test.
    EXPECT_FALSE(swf::renameAbcDefinitions(block(20000, 20000), {{"Test", "T"}}));
}

}  // namespace
