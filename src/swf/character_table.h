#pragma once
// The character table of a whole file: for every top-level tag, the IDs it defines and the
// places where it refers to characters; and the checks that the table must pass.
#include <string>
#include <vector>

#include "characters.h"
#include "movie.h"

namespace swf {

struct CharacterTable {
    std::vector<TagCharacters> tags;  // parallel to Movie::tags
};

// Decodes every tag that can hold character IDs. Throws SwfError naming the file, the tag's
// index and code and the byte offset when a structure cannot be read.
CharacterTable buildCharacterTable(const Movie& movie, const std::string& fileName = {});

struct ReferenceProblem {
    std::size_t tagIndex;
    std::uint16_t id;
    bool undefinedReference;  // else: defined again
    std::string what;
};

// References to characters not defined by an earlier tag, and IDs defined more than once.
std::vector<ReferenceProblem> findReferenceProblems(const Movie& movie, const CharacterTable& table);

}  // namespace swf
