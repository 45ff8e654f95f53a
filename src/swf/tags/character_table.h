// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character table of a whole file: for every top-level tag, the IDs it defines and the
// places where it refers to characters; and the checks that the table must pass.
#include <string>
#include <vector>

#include "file/movie.h"
#include "tags/characters.h"

namespace swf {

// Parallel to Movie::tags, kept flat: a few bytes a tag, so a file of millions of tiny tags
// costs little more than its tag list.
class CharacterTable {
public:
    std::size_t size() const { return firstSite_.size() - 1; }
    TagSites operator[](std::size_t tag) const {
        const IdSite* base = sites_.data();
        return {{base + firstSite_[tag], base + firstRefer_[tag]},
                {base + firstRefer_[tag], base + firstSite_[tag + 1]}};
    }
    std::size_t siteCount() const { return sites_.size(); }

    void reserve(std::size_t tags);
    void append(const TagCharacters& chars);

private:
    std::vector<IdSite> sites_;                   // per tag: its definitions, then its references
    std::vector<std::uint32_t> firstSite_ = {0};  // tags + 1 entries
    std::vector<std::uint32_t> firstRefer_;       // per tag: where its references begin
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
