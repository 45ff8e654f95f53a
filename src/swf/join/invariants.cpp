// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/invariants.h"

#include <algorithm>
#include <bitset>

#include "base/tag_codes.h"

namespace swf {

namespace {

bool listed(std::span<const std::uint16_t> ids, std::uint16_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<std::string> checkInvariants(const Movie& movie, const CharacterTable& table,
                                         const InheritedProblems& inherited) {
    std::vector<std::string> problems;
    // One bit per 16-bit ID, filled before the references are checked, because the definition a
    // forward reference needs comes later in the file.
    std::bitset<65536> definedAnywhere;
    for (std::size_t i = 0; i < table.size(); ++i)
        for (const IdSite& d : table[i].defines) definedAnywhere.set(d.id);
    for (const ReferenceProblem& p : findReferenceProblems(movie, table)) {
        if (!p.undefinedReference) {
            // The inherited lists already hold the joined file's IDs, so p.id compares directly.
            if (!listed(inherited.redefined, p.id))
                problems.push_back("tag #" + std::to_string(p.tagIndex) + ": " + p.what);
        } else if (listed(inherited.forward, p.id)) {
            // Being early is excused, being lost is not. If an input uses its ID 7 before defining
            // it and 7 became 12, the reference passes as long as some tag here defines 12.
            if (!definedAnywhere.test(p.id))
                problems.push_back("tag #" + std::to_string(p.tagIndex) + ": " + tagName(movie.tags[p.tagIndex].code) +
                                   " refers to character " + std::to_string(p.id) +
                                   ", which the file never defines although its input does");
        } else if (!listed(inherited.undefined, p.id)) {
            problems.push_back("tag #" + std::to_string(p.tagIndex) + ": " + p.what);
        }
    }
    const std::size_t frames = movie.frameCountFromTags();
    if (frames != movie.header.frameCount)
        problems.push_back("the header declares " + std::to_string(movie.header.frameCount) + " frames, the file has " +
                           std::to_string(frames));
    // Starts at 1, as index 0 is the one place allowed; a second FileAttributes is therefore
    // reported too.
    for (std::size_t i = 1; i < movie.tags.size(); ++i)
        if (movie.tags[i].code == TagCode::FileAttributes)
            problems.push_back("tag #" + std::to_string(i) + ": FileAttributes is not the first tag");
    return problems;
}

}  // namespace swf
