// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every file the join writes must satisfy.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "file/movie.h"
#include "tags/character_table.h"

namespace swf {

// Problems a joined file carries over from its inputs, in the joined file's IDs.
struct InheritedProblems {
    std::vector<std::uint16_t> undefined;  // referred to, never defined by the input
    std::vector<std::uint16_t> forward;    // referred to before the input defines it
    std::vector<std::uint16_t> redefined;  // defined again by the input
};

// Empty when the file holds: every character ID defined once (or again after a FreeCharacter
// of it), every reference to a character defined before it, the header's frame count equal to
// the ShowFrame tags, and FileAttributes, if present, first. Otherwise one line per problem.
// `inherited` excuses what an input itself did, with one limit: a reference that came before
// its definition in the input must still find that definition somewhere in the file.
std::vector<std::string> checkInvariants(const Movie& movie, const CharacterTable& table,
                                         const InheritedProblems& inherited = {});

}  // namespace swf
