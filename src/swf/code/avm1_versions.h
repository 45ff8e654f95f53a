// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SWF versions under which a player runs older ActionScript alike. A player runs a movie's
// code under the version of the movie it came from, and its rules change at a few versions only:
//   up to 4: `this` is not a name, booleans and objects convert otherwise;
//   5:       String.split without a separator splits at commas, charCodeAt past the end is 0,
//            references to buttons and text fields name their clip;
//   6:       closures, _global, "0x10" converts to 16;
//   7:       names differ in case, undefined converts to "undefined" and NaN (not "" and 0), a
//            string is true when not empty, Math.round of halves, tellTarget of undefined;
//   8:       createTextField returns the field, TextFormat takes numbers as they are, Date
//            parsing, the methods and classes of version 8; `>>>` gives a signed result;
//   9:       properties that ASSetPropFlags (flag 0x2000) or ASSetNative (a name written "9x")
//            marks as of version 9 are seen, text from the page that is blank reaches
//            ExternalInterface callbacks as it is (not as "null");
//   10 on:   `>>>` gives an unsigned result again, properties marked as of version 10 (0x4000,
//            "10x") are seen, a new BitmapData may be larger than 2880 pixels a side (and from
//            13 on 8192 or more).
// So code runs alike under two versions in the same band, unless it reads its own version
// (MovieClip.getSWFVersion, which names the version itself).
//
// From version 8 on, each rule that changes is tied to one action or one name that code must
// hold to meet it, so where both versions are 8 or later only code that holds one of those runs
// otherwise. (Pictures change too, which no code shows: a cached bitmap larger than 2880 pixels
// is drawn from 10 on, PlaceObject3's visibility and background from 11 on.)
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace swf {

// The lowest version of the band `version` falls in: 4, 5, 6, 7, 8, 9 or 10.
std::uint8_t avm1VersionBand(std::uint8_t version);

// Whether code written for `written` runs as it would under `runs` whatever it holds, as far as
// its version goes.
bool avm1RunsAlike(std::uint8_t written, std::uint8_t runs);

// The version from which every rule that changes is tied to what code holds.
inline constexpr std::uint8_t kAvm1TiedRulesFrom = 8;

// A rule of version 8 on, and what code holds where it meets it: an action, or a name (held in
// any case, in a push or a constant pool, as kAvm1VersionReader is found).
struct Avm1TiedRule {
    std::string_view what{};  // for a user, in a note
    std::optional<std::uint8_t> action{};
    std::string_view name{};
    std::array<std::uint8_t, 2> changesAt{};  // the versions it changes at; 0 where it changes once
};

// The rules that a player runs otherwise under `runs` than under `written`, where both are 8 or
// later; none where either is earlier (there the band decides for all code).
std::vector<Avm1TiedRule> avm1TiedRulesThatDiffer(std::uint8_t written, std::uint8_t runs);

// The method that reads a movie's version. Code that holds this name in any case (code before
// version 7 finds it so), in a push or a constant pool, is taken to read it; a text that merely
// holds the name counts too, which costs only a carried movie.
inline constexpr std::string_view kAvm1VersionReader = "getSWFVersion";

}  // namespace swf
