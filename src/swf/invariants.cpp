/*
 * Collects one line per broken rule from three separate checks: references, frame count, place of
 * FileAttributes. A failed check doesn't stop the later ones.
 */
#include "invariants.h"

#include <algorithm>

#include "tag_facts.h"

namespace swf {

std::vector<std::string> checkInvariants(const Movie& movie, const CharacterTable& table,
                                         std::span<const std::uint16_t> inherited) {
    std::vector<std::string> problems;
    // Only undefined references are excused by `inherited`; another kind of problem with a listed
    // ID is still reported.
    for (const ReferenceProblem& p : findReferenceProblems(movie, table))
        if (!(p.undefinedReference && std::find(inherited.begin(), inherited.end(), p.id) != inherited.end()))
            problems.push_back("tag #" + std::to_string(p.tagIndex) + ": " + p.what);
    const std::size_t frames = movie.frameCountFromTags();
    if (frames != movie.header.frameCount)
        problems.push_back("the header declares " + std::to_string(movie.header.frameCount) + " frames, the file has " +
                           std::to_string(frames));
    // Starts at 1 because index 0 is the allowed place.
    for (std::size_t i = 1; i < movie.tags.size(); ++i)
        if (movie.tags[i].code == TagCode::FileAttributes)
            problems.push_back("tag #" + std::to_string(i) + ": FileAttributes is not the first tag");
    return problems;
}

}  // namespace swf
