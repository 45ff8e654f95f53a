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
//   8 on:    createTextField returns the field, TextFormat takes numbers as they are, Date
//            parsing, the methods and classes of version 8.
// So code runs alike under two versions in the same band, unless it reads its own version
// (MovieClip.getSWFVersion, which names the version itself).
#include <cstdint>
#include <string_view>

namespace swf {

// The lowest version of the band `version` falls in: 4, 5, 6, 7 or 8.
std::uint8_t avm1VersionBand(std::uint8_t version);

// Whether code written for `written` runs as it would under `runs`, as far as its version goes.
bool avm1RunsAlike(std::uint8_t written, std::uint8_t runs);

// The method that reads a movie's version. Code that holds this name in any case (code before
// version 7 finds it so), in a push or a constant pool, is taken to read it; a text that merely
// holds the name counts too, which costs only a carried movie.
inline constexpr std::string_view kAvm1VersionReader = "getSWFVersion";

}  // namespace swf
