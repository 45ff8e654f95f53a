// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/sprite.h"

#include "base/tag_codes.h"
#include "file/tag_stream.h"
#include "file/writer.h"

namespace swf {

// Builds a new sprite body next to the old one. The constructor reads the inner tags and writes
// the head; the caller then passes tags to keep, replace or add in the order they should appear,
// and finish closes the body and moves the buffer out, so it is called once, last. An inner tag
// passed to none of them is dropped without setting changed_. The old body is only viewed and must
// outlive the rewriter.
SpriteRewriter::SpriteRewriter(std::span<const std::uint8_t> body) : old_(body), inner_(readSpriteTags(body)) {
    ByteReader r(body);
    head_ = readSpriteHead(r);
    innerStart_ = r.pos();
    appendSpriteHead(out_, head_);
}

void SpriteRewriter::keep(const Tag& inner) { appendTagRecord(out_, inner.code, inner.body, inner.longHeader); }

void SpriteRewriter::replace(const Tag& inner, std::span<const std::uint8_t> body) {
    appendTagRecord(out_, inner.code, body, inner.longHeader);
    changed_ = true;
}

void SpriteRewriter::add(std::uint16_t code, std::span<const std::uint8_t> body) {
    appendTagRecord(out_, code, body);
    changed_ = true;
}

std::vector<std::uint8_t> SpriteRewriter::finish(SpriteClose close, std::optional<std::uint16_t> frameCount) {
    if (close == SpriteClose::WithEnd) {
        appendTagRecord(out_, TagCode::End, {});
    } else {
        // Measured from the end of the last inner tag read, even if the caller dropped that tag.
        const std::size_t tail = inner_.empty()
                                     ? innerStart_
                                     : std::size_t(inner_.back().body.data() + inner_.back().body.size() - old_.data());
        out_.bytes(old_.subspan(tail));
    }
    std::vector<std::uint8_t>& body = out_.buffer();
    // The head was written before the count was known, so it is rewritten in place.
    if (frameCount) rewriteSpriteHead(body, {head_.id, *frameCount});
    return std::move(body);
}

}  // namespace swf
