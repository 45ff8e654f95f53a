// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Character tables: which character IDs a tag defines and where in its body it refers to others.
// Relocation rewrites the 16-bit values at exactly these offsets, so the finders decode every
// structure that can hold a character ID instead of guessing.
#include <cstdint>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "file/movie.h"

namespace swf {

struct TagCharacters {
    std::vector<IdSite> defines;
    std::vector<IdSite> refers;
};

// A view of one tag's sites, as a table holds them.
struct TagSites {
    std::span<const IdSite> defines;
    std::span<const IdSite> refers;
};

// What a finder knows besides the body it reads.
struct ScanContext {
    std::uint16_t code;
    std::uint8_t version;  // the file's SWF version
    TagCharacters& out;

    void define(const ByteReader& r, std::uint16_t id) const { out.defines.push_back({site(r), id}); }
    void refer(const ByteReader& r, std::uint16_t id) const { out.refers.push_back({site(r), id}); }
    // IDs read as fields of a structure read whole, at `offset` in the body.
    void defineAt(std::size_t offset, std::uint16_t id) const { out.defines.push_back({std::uint32_t(offset), id}); }
    void referAt(std::size_t offset, std::uint16_t id) const { out.refers.push_back({std::uint32_t(offset), id}); }
    // Reads a 16-bit ID and records it.
    void readDefined(ByteReader& r) const;
    void readReferred(ByteReader& r) const;

private:
    // Called after the 2 bytes of the ID were consumed.
    static std::uint32_t site(const ByteReader& r) { return std::uint32_t(r.pos() - 2); }
};

using CharacterFinder = void (*)(ByteReader& body, const ScanContext& ctx);

// Decodes the tag's structures and returns its character sites. Throws SwfError (with the byte
// offset) when a structure runs past the tag's end.
TagCharacters findCharacters(const Tag& tag, std::uint8_t version);
// The same into `out`, whose storage is reused (it is cleared first).
void findCharacters(const Tag& tag, std::uint8_t version, TagCharacters& out);

}  // namespace swf
