/*
 * Finds the character IDs of one tag by running the finder listed for its code over the body; a
 * code without a finder gives an empty result.
 */
#include "characters.h"

#include "tag_facts.h"

namespace swf {

void ScanContext::readDefined(ByteReader& r) const { define(r, r.u16()); }
void ScanContext::readReferred(ByteReader& r) const { refer(r, r.u16()); }

TagCharacters findCharacters(const Tag& tag, std::uint8_t version) {
    TagCharacters result;
    const TagFacts* facts = tagFacts(tag.code);
    if (!facts || !facts->finder) return result;
    ByteReader body(tag.body, tag.bodyOffset());
    facts->finder(body, ScanContext{tag.code, version, result});
    return result;
}

}  // namespace swf
