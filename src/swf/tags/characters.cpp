// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/characters.h"

#include "tags/tag_facts.h"

namespace swf {

// The ID is read before define runs, which relies on the reader standing just behind it.
void ScanContext::readDefined(ByteReader& r) const { define(r, r.u16()); }
void ScanContext::readReferred(ByteReader& r) const { refer(r, r.u16()); }

void findCharacters(const Tag& tag, std::uint8_t version, TagCharacters& out) {
    // Cleared before the early return, so a tag without a finder does not keep the previous tag's
    // sites.
    out.defines.clear();
    out.refers.clear();
    const TagFacts* facts = tagFacts(tag.code);
    if (!facts || !facts->finder) return;
    ByteReader body(tag.body, tag.bodyOffset());
    facts->finder(body, ScanContext{tag.code, version, out});
}

TagCharacters findCharacters(const Tag& tag, std::uint8_t version) {
    TagCharacters result;
    findCharacters(tag, version, result);
    return result;
}

}  // namespace swf
