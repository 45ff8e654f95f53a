// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ABC block of known content for tests: two public classes (game.Player and Test), a
// file-private class, a package function and a package constant, with the pool indices named.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "swf_builder.h"

namespace abcfixture {

using Bytes = std::vector<std::uint8_t>;

// ABC bytes, on the shared body builder: its u30 gives the variable-length integers.
struct Abc : fixtures::BasicBody<Abc> {
    // Signed variable-length integers take the same 5 bytes at most.
    Abc& s32(std::int32_t v) { return u30(std::uint32_t(v)); }
    Abc& f64(double d) {
        std::uint8_t raw[8];
        std::memcpy(raw, &d, 8);
        return BasicBody::raw(std::span<const std::uint8_t>(raw));
    }
    // ABC strings carry their length in front, not a zero byte behind.
    Abc& str(std::string_view s) {
        u30(std::uint32_t(s.size()));
        return BasicBody::raw(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    }
};

// Pool indices of the fixture below, named after what they hold.
namespace str {
// clang-format off
enum : std::uint32_t {
    Empty = 1, Game, Player, Test, GamePlayer, Helper, FlashDisplay, Sprite, Hidden, FilePrivate, Score, Max, End
};
// clang-format on
}  // namespace str
namespace ns {
enum : std::uint32_t {
    Public = 1,       // package ""
    GamePackage,      // package game
    PlayerProtected,  // game.Player's protected namespace "game:Player"
    FlashDisplay,     // package flash.display
    FilePrivate,      // private to the file: classes outside any package
    TestProtected,    // Test's protected namespace "Test"
    PlayerStatic,     // game.Player's static protected namespace, also "game:Player"
    PlayerPrivate,    // game.Player's private namespace, also "game:Player"
    GameInternal,     // package game's internal namespace
    End
};
}
namespace nsset {
enum : std::uint32_t { WithGame = 1, WithoutGame, End };
}
namespace mn {
enum : std::uint32_t {
    Player = 1,              // QName game.Player
    Test,                    // QName Test
    Sprite,                  // QName flash.display.Sprite
    Helper,                  // QName game.helper, a package function
    PlayerBySet,             // Multiname Player in {"", game, flash.display}
    PlayerBySetWithoutGame,  // Multiname Player in {"", flash.display}
    Hidden,                  // QName of a file-private class
    Score,                   // QName of a protected member of game.Player
    VectorOfPlayer,          // TypeName Sprite.<game.Player>
    PlayerPrivateMember,     // QName of a private member called Player, in "game:Player"
    TestBySet,               // Multiname Test in {"", game, flash.display}
    PlayerInternal,          // QName Player in game's internal namespace
    Max,                     // QName game.MAX, a package constant
    End
};
}

// A block with two public classes (game.Player with protected, static protected and private
// namespaces; Test in the unnamed package), a file-private class, a package function and a
// package constant, and one method body whose code pushes the string "Test" as a value.
struct GameAbc {
    Abc abc;
    std::size_t poolEnd = 0, methodsEnd = 0, scriptsAt = 0, bodiesAt = 0;
    std::vector<std::size_t> instanceNameAt, scriptTraitAt;

    GameAbc() {
        abc.u16(16).u16(46);
        abc.u30(0).u30(0).u30(0);  // no ints, uints or doubles
        // clang-format off
        abc.u30(str::End)
            .str("").str("game").str("Player").str("Test").str("game:Player").str("helper")
            .str("flash.display").str("Sprite").str("hidden").str("Test.as$1").str("score").str("MAX");
        abc.u30(ns::End)
            .u8(0x16).u30(str::Empty)
            .u8(0x16).u30(str::Game)
            .u8(0x18).u30(str::GamePlayer)
            .u8(0x16).u30(str::FlashDisplay)
            .u8(0x05).u30(str::FilePrivate)
            .u8(0x18).u30(str::Test)
            .u8(0x1A).u30(str::GamePlayer)
            .u8(0x05).u30(str::GamePlayer)
            .u8(0x17).u30(str::Game);
        abc.u30(nsset::End)
            .u30(3).u30(ns::Public).u30(ns::GamePackage).u30(ns::FlashDisplay)
            .u30(2).u30(ns::Public).u30(ns::FlashDisplay);
        abc.u30(mn::End)
            .u8(0x07).u30(ns::GamePackage).u30(str::Player)
            .u8(0x07).u30(ns::Public).u30(str::Test)
            .u8(0x07).u30(ns::FlashDisplay).u30(str::Sprite)
            .u8(0x07).u30(ns::GamePackage).u30(str::Helper)
            .u8(0x09).u30(str::Player).u30(nsset::WithGame)
            .u8(0x0E).u30(str::Player).u30(nsset::WithoutGame)
            .u8(0x07).u30(ns::FilePrivate).u30(str::Hidden)
            .u8(0x07).u30(ns::PlayerProtected).u30(str::Score)
            .u8(0x1D).u30(mn::Sprite).u30(1).u30(mn::Player)
            .u8(0x07).u30(ns::PlayerPrivate).u30(str::Player)
            .u8(0x09).u30(str::Test).u30(nsset::WithGame)
            .u8(0x0D).u30(ns::GameInternal).u30(str::Player)
            .u8(0x07).u30(ns::GamePackage).u30(str::Max);
        // clang-format on
        poolEnd = abc.size();
        abc.u30(3);  // methods, none with parameters
        for (int i = 0; i < 3; ++i) abc.u30(0).u30(0).u30(0).u8(0);
        methodsEnd = abc.size();
        abc.u30(0);  // metadata
        abc.u30(3);  // classes
        instanceNameAt.push_back(abc.size());
        // clang-format off
        abc.u30(mn::Player).u30(mn::Sprite).u8(0x08).u30(ns::PlayerProtected).u30(0).u30(0)
            .u30(1).u30(mn::Score).u8(0x00).u30(1).u30(0).u30(0);  // a protected slot
        // clang-format on
        instanceNameAt.push_back(abc.size());
        abc.u30(mn::Test).u30(mn::Player).u8(0x08).u30(ns::TestProtected).u30(0).u30(1).u30(0);
        instanceNameAt.push_back(abc.size());
        abc.u30(mn::Hidden).u30(0).u8(0).u30(0).u30(0).u30(0);
        for (int i = 0; i < 3; ++i) abc.u30(0).u30(0);  // the static halves
        scriptsAt = abc.size();
        abc.u30(1).u30(2).u30(5);
        const std::uint32_t traits[][3] = {
            {mn::Player, 0x04, 0}, {mn::Test, 0x04, 1}, {mn::Hidden, 0x04, 2}, {mn::Helper, 0x05, 2}};
        std::uint32_t slot = 1;
        for (const auto& t : traits) {
            scriptTraitAt.push_back(abc.size());
            abc.u30(t[0]).u8(t[1]).u30(slot++).u30(t[2]);
        }
        scriptTraitAt.push_back(abc.size());
        abc.u30(mn::Max).u8(0x06).u30(slot).u30(0).u30(0);
        bodiesAt = abc.size();
        // clang-format off
        abc.u30(1).u30(2).u30(2).u30(1).u30(0).u30(1)
            .u30(6).raw({0x2C, str::Test, 0x5D, mn::TestBySet, 0x29, 0x47})  // pushstring, findpropstrict, pop, returnvoid
            .u30(0).u30(0);
        // clang-format on
    }
};

}  // namespace abcfixture
