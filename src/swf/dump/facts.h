// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file at a glance: the figures and the kind of code that decide how it plays and how it joins,
// as lines that a program reads back ("key value").
#include <cstdint>
#include <string>

#include "base/text_out.h"
#include "file/movie.h"

namespace swf {

// The code a player runs in the file: ActionScript 3 only where the file is flagged so and holds
// bytecode; older code only where it is not flagged so.
enum class CodeKind { None, Older, As3 };

struct MovieFacts {
    std::uint8_t version = 0;
    Container container = Container::Uncompressed;
    Rect stage;
    Fixed8 frameRate;
    std::uint16_t frameCount = 0;
    CodeKind code = CodeKind::None;
};

MovieFacts factsOf(const Movie& movie);

// version 10 / compression zlib / stage 550 400 / rate 24.00 / frames 120 / code as3, a line each.
void dumpFacts(const MovieFacts& facts, TextOut& out);

// The same facts as members of a JSON object, under the same keys and without its braces:
// "version":10,"compression":"zlib","stage":[550,400],"rate":24.00,"frames":120,"code":"as3"
std::string factsJsonMembers(const MovieFacts& facts);

}  // namespace swf
