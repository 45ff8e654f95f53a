/*
 * Collects the character IDs of each tag and then checks them in file order. The table gets one
 * entry per tag, even an empty one, so an index into it is also an index into the movie's tags.
 * The problem search relies on that pairing to name a tag, and so needs the table built from the
 * same movie.
 */
#include "character_table.h"

#include <bitset>
#include <memory>

#include "tag_facts.h"

namespace swf {

CharacterTable buildCharacterTable(const Movie& movie, const std::string& fileName) {
    CharacterTable table;
    table.tags.reserve(movie.tags.size());
    for (std::size_t i = 0; i < movie.tags.size(); ++i) {
        const Tag& tag = movie.tags[i];
        try {
            table.tags.push_back(findCharacters(tag, movie.header.version));
        } catch (const SwfError& e) {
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
    // One bit for each 16-bit ID, 8 KiB in all, kept off the stack.
    auto defined = std::make_unique<std::bitset<65536>>();
    for (std::size_t i = 0; i < table.tags.size(); ++i) {
        const TagCharacters& chars = table.tags[i];
        const char* name = tagName(movie.tags[i].code);
        // References are tested before this tag's own IDs are marked, so a tag that refers to an
        // ID it defines itself is reported.
        for (const IdSite& ref : chars.refers)
            if (!defined->test(ref.id))
                problems.push_back({i, ref.id, true,
                                    std::string(name) + " refers to character " + std::to_string(ref.id) +
                                        ", which no earlier tag defines"});
        for (const IdSite& def : chars.defines) {
            if (defined->test(def.id))
                problems.push_back(
                    {i, def.id, false, std::string(name) + " defines character " + std::to_string(def.id) + " again"});
            defined->set(def.id);
        }
    }
    return problems;
}

}  // namespace swf
