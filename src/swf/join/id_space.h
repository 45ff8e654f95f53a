// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joined file's one character ID space: a new ID for every character of every input, in
// the order the output meets them, and each tag's sites relocated to the new IDs.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "join/combine.h"

namespace swf {

// The tag with the new IDs its body must carry. The body is not copied: the writer puts the
// new IDs in as it writes. Tags the join must change further are made whole (materialize).
struct Relocated {
    Tag tag;
    std::vector<IdSite> sites;  // sorted by offset: where to write which new ID
};

class IdSpace {
public:
    // Bodies made whole go into `storage`, which must outlive their use.
    IdSpace(const std::vector<CombineInput>& inputs, std::deque<std::vector<std::uint8_t>>& storage);

    // Throws SwfError once a file's IDs are used up.
    std::uint16_t allocate();

    void mapCharacters(std::size_t i);
    // Keeps the input's own reference problems for the output's checks; returns the note for
    // the user, or none when the input has none.
    std::optional<std::string> inheritProblems(std::size_t i);

    Relocated relocated(std::size_t i, std::size_t index);
    // The body with its new IDs written in, owned by the storage.
    void materialize(Relocated& r);

    // For each tag of the input, whether it is a FreeCharacter that ends its ID for good.
    std::vector<bool> freedForGood(std::size_t i) const;

    std::vector<std::vector<std::uint16_t>> takeMaps() { return std::move(maps_); }
    InheritedProblems takeInherited() { return std::move(inherited_); }

private:
    const Movie& movie(std::size_t i) const { return *inputs_[i].movie; }
    std::uint16_t mapped(std::size_t i, std::uint16_t old);

    const std::vector<CombineInput>& inputs_;
    std::deque<std::vector<std::uint8_t>>& storage_;
    std::vector<std::vector<std::uint16_t>> maps_;  // per input: old ID -> new ID (0: unused)
    InheritedProblems inherited_;
    std::uint32_t nextId_ = 1;
};

}  // namespace swf
