// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/character_table.h"

#include <bitset>
#include <memory>

#include "base/tag_codes.h"

namespace swf {

void CharacterTable::reserve(std::size_t tags) {
    // One more than the tags, because a closing entry marks where the last tag's sites end.
    firstSite_.reserve(tags + 1);
    firstRefer_.reserve(tags);
}

// Must be called once per tag, in order, even for a tag without IDs, or the table no longer lines
// up with the movie's tags. With 5 sites stored, a tag with 1 definition and 2 references gets its
// references at 6 and the next tag starts at 8.
void CharacterTable::append(const TagCharacters& chars) {
    firstRefer_.push_back(std::uint32_t(sites_.size() + chars.defines.size()));
    sites_.insert(sites_.end(), chars.defines.begin(), chars.defines.end());
    sites_.insert(sites_.end(), chars.refers.begin(), chars.refers.end());
    firstSite_.push_back(std::uint32_t(sites_.size()));
}

CharacterTable buildCharacterTable(const Movie& movie, const std::string& fileName) {
    CharacterTable table;
    table.reserve(movie.tags.size());
    TagCharacters chars;  // reused: most tags hold no IDs at all
    for (std::size_t i = 0; i < movie.tags.size(); ++i) {
        const Tag& tag = movie.tags[i];
        try {
            findCharacters(tag, movie.header.version, chars);
            table.append(chars);
        } catch (const SwfError& e) {
            // Adds the tag's index, code and file name, which the finder that threw does not know.
            throw e.within([&] {
                auto p = ErrorPlace::ofTag(i, tag.code);
                p.file = fileName;
                return p;
            }());
        }
    }
    return table;
}

std::vector<ReferenceProblem> findReferenceProblems(const Movie& movie, const CharacterTable& table) {
    std::vector<ReferenceProblem> problems;
    // One bit for each possible 16-bit ID, 8 KB in all, kept on the heap rather than the stack.
    auto defined = std::make_unique<std::bitset<65536>>();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TagSites chars = table[i];
        const char* name = tagName(movie.tags[i].code);
        // References are checked before this tag's own definitions are entered, so a tag that
        // refers to the character it defines itself is reported.
        for (const IdSite& ref : chars.refers)
            if (!defined->test(ref.id))
                problems.push_back({i, ref.id, true,
                                    std::string(name) + " refers to character " + std::to_string(ref.id) +
                                        ", which no earlier tag defines"});
        // A freed character may be defined again: streams of still pictures replace one this way.
        if (movie.tags[i].code == TagCode::FreeCharacter)
            for (const IdSite& ref : chars.refers) defined->reset(ref.id);
        for (const IdSite& def : chars.defines) {
            if (defined->test(def.id))
                problems.push_back(
                    {i, def.id, false, std::string(name) + " defines character " + std::to_string(def.id) + " again"});
            // Set even after a repeat, so a third definition is reported too.
            defined->set(def.id);
        }
    }
    return problems;
}

}  // namespace swf
