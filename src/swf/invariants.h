#pragma once
// What every file the join writes must satisfy.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "character_table.h"
#include "movie.h"

namespace swf {

// Empty when the file holds: every character ID defined once, every reference to a character
// defined before it, the header's frame count equal to the ShowFrame tags, and FileAttributes,
// if present, first. Otherwise one line per problem. References to the IDs in `inherited`
// are not counted: they stand for references an input itself left undefined, kept as they were.
std::vector<std::string> checkInvariants(const Movie& movie, const CharacterTable& table,
                                         std::span<const std::uint16_t> inherited = {});

}  // namespace swf
