// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/sprite_head.h"
#include "file/tag_stream.h"
#include "tags/finders.h"
#include "tags/place_object.h"
#include "tags/tag_facts.h"

namespace swf::finders {

void placement(ByteReader& r, const ScanContext& ctx) {
    Placement p = readPlacement(r, ctx.code, ctx.version);
    // A placement that names no character adds nothing. The offset is the one readPlacement noted
    // while it decoded the ID.
    if (p.character) ctx.out.refers.push_back({p.characterOffset, *p.character});
}

namespace {

// An error inside a sprite is reported for the sprite (the file's tag); the inner tag's index
// and name move into the reason.
SwfError asSpriteError(const SwfError& inner) {
    // An inner tag with index 3 gives "inside the sprite, tag #3", then its name in brackets if
    // its code is known, then the inner reason.
    std::string where = "inside the sprite";
    if (inner.place().tagIndex) {
        where += ", tag #" + std::to_string(*inner.place().tagIndex);
        if (inner.place().tagCode) where += std::string(" (") + tagName(*inner.place().tagCode) + ")";
    }
    // Only the offset is carried over as a place. The inner index counts tags within the sprite,
    // so it stays in the text, where it cannot pass for an index in the file.
    return SwfError(where + ": " + inner.reason(),
                    inner.place().offset ? ErrorPlace::at(*inner.place().offset) : ErrorPlace{});
}

}  // namespace

void sprite(ByteReader& r, const ScanContext& ctx) {
    const std::size_t headAt = r.pos();
    const SpriteHead head = readSpriteHead(r);
    ctx.defineAt(headAt, head.id);
    // The sites in ctx.out count from the start of the sprite's body, while an inner finder counts
    // from its own tag's body. This base is what turns one into the other.
    const std::uint64_t spriteBody = r.base();
    std::vector<Tag> inner;
    try {
        readTagStream(r, inner);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const Tag& tag = inner[i];
            // Checked before the finder is looked up, so this function is never entered again
            // through the table for a sprite within a sprite.
            if (tag.code == TagCode::DefineSprite)
                throw SwfError("a sprite nested inside a sprite", ErrorPlace::ofTag(i, tag.code, tag.offset));
            const TagFacts* facts = tagFacts(tag.code);
            if (!facts || !facts->finder) continue;
            // A fresh list for each inner tag, so that its sites can be shifted before they join
            // the sprite's and its definitions dropped.
            TagCharacters nested;
            ByteReader body(tag.body, tag.bodyOffset());
            try {
                facts->finder(body, ScanContext{tag.code, ctx.version, nested});
            } catch (const SwfError& e) {
                // The finder knows only the body it was given; the index and code added here are
                // what asSpriteError later puts into the reason.
                throw e.within(ErrorPlace::ofTag(i, tag.code));
            }
            // Definitions have no place inside a sprite; only its references are rewritten.
            const auto shift = std::uint32_t(tag.bodyOffset() - spriteBody);
            // With the sprite's body at 100 and the inner body at 120, the shift is 20, and an ID
            // at offset 2 is reported at 22.
            for (const IdSite& s : nested.refers) ctx.out.refers.push_back({shift + s.offset, s.id});
        }
    } catch (const SwfError& e) {
        throw asSpriteError(e);
    }
}

}  // namespace swf::finders
