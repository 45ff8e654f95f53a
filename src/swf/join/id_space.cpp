// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/id_space.h"

#include <algorithm>
#include <set>

#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"

namespace swf {

namespace {

constexpr std::uint32_t kMaxCharacters = 65535;
constexpr std::size_t kIdValues = 0x10000;

}  // namespace

IdSpace::IdSpace(const std::vector<CombineInput>& inputs, std::deque<std::vector<std::uint8_t>>& storage)
    : inputs_(inputs), storage_(storage), maps_(inputs.size()) {}

std::uint16_t IdSpace::allocate() {
    if (nextId_ > kMaxCharacters)
        throw SwfError("the inputs hold more than " + std::to_string(kMaxCharacters) +
                       " characters together, more than one file can hold");
    return std::uint16_t(nextId_++);
}

// One new ID for every ID the input defines, in the order it first defines them: a file
// that defines an ID again (after freeing it, or by mistake) refers to one character by it,
// and a player uses the first definition, so the joined file does the same. ID 0 is an
// ordinary character ID here.
void IdSpace::mapCharacters(std::size_t i) {
    std::uint16_t highest = 0;
    const CharacterTable& table = *inputs_[i].table;
    for (std::size_t k = 0; k < table.size(); ++k)
        for (std::span<const IdSite> list : {table[k].defines, table[k].refers})
            for (const IdSite& s : list) highest = std::max(highest, s.id);
    auto& map = maps_[i];
    map.assign(std::size_t(highest) + 1, 0);
    for (std::size_t k = 0; k < table.size(); ++k)
        for (const IdSite& d : table[k].defines)
            if (map[d.id] == 0) map[d.id] = allocate();
}

// Problems the input itself has are carried over as they are; the checks of the output are
// told which, so that they still catch every problem the join would make.
std::optional<std::string> IdSpace::inheritProblems(std::size_t i) {
    std::set<std::uint16_t> ids;
    const auto& map = maps_[i];
    for (const ReferenceProblem& p : findReferenceProblems(movie(i), *inputs_[i].table)) {
        const bool definedLater = p.id < map.size() && map[p.id] != 0;
        if (!p.undefinedReference) {
            inherited_.redefined.push_back(map[p.id]);
        } else if (ids.insert(p.id).second) {
            (definedLater ? inherited_.forward : inherited_.undefined).push_back(mapped(i, p.id));
        }
    }
    if (ids.empty()) return std::nullopt;
    return inputs_[i].name + " refers to " + std::to_string(ids.size()) +
           " character(s) it does not define before use; the joined file keeps those references as they are";
}

std::uint16_t IdSpace::mapped(std::size_t i, std::uint16_t old) {
    auto& map = maps_[i];
    if (map[old] == 0) map[old] = allocate();  // referred to but never defined: kept apart
    return map[old];
}

Relocated IdSpace::relocated(std::size_t i, std::size_t index) {
    Relocated r{movie(i).tags[index], {}};
    const TagSites chars = (*inputs_[i].table)[index];
    r.sites.reserve(chars.defines.size() + chars.refers.size());
    // A tag's references see the definitions before it, not its own.
    for (const IdSite& s : chars.refers) r.sites.push_back({s.offset, mapped(i, s.id)});
    for (const IdSite& s : chars.defines) r.sites.push_back({s.offset, maps_[i][s.id]});
    std::sort(r.sites.begin(), r.sites.end(), [](const IdSite& a, const IdSite& b) { return a.offset < b.offset; });
    return r;
}

void IdSpace::materialize(Relocated& r) {
    if (r.sites.empty()) return;
    std::vector<std::uint8_t>& body = storage_.emplace_back(r.tag.body.begin(), r.tag.body.end());
    for (const IdSite& s : r.sites) putU16At(body, s.offset, s.id);
    r.tag.body = body;
    r.sites.clear();
}

// Definitions leave the clip for the main timeline, where they come before all of its frames;
// a FreeCharacter that went with them would end its character before the frames that use it.
// One whose ID the input never defines again goes after the clip instead. (One followed by a
// new definition of the ID stays in order: the new definition takes the same new ID.)
std::vector<bool> IdSpace::freedForGood(std::size_t i) const {
    const CharacterTable& table = *inputs_[i].table;
    std::vector<bool> result(table.size(), false);
    std::vector<bool> definedAfter(kIdValues, false);
    for (std::size_t k = table.size(); k-- > 0;) {
        if (movie(i).tags[k].code == TagCode::FreeCharacter && !table[k].refers.empty())
            result[k] = !definedAfter[table[k].refers.front().id];
        for (const IdSite& d : table[k].defines) definedAfter[d.id] = true;
    }
    return result;
}

}  // namespace swf
