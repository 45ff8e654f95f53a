// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head of a DefineSprite body: the clip's ID and frame count, before its inner tags. Every
// reader and writer of a sprite goes through these, so no caller counts the head's bytes.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/fields.h"

namespace swf {

struct SpriteHead {
    std::uint16_t id = 0;  // the first field: its ID site is where the head starts
    std::uint16_t frameCount = 0;
    static auto fields(auto& self) { return std::tie(self.id, self.frameCount); }
};

// Reads the head, leaving `r` at the first inner tag. Throws SwfError where the data ends inside
// it, naming the field.
inline SpriteHead readSpriteHead(ByteReader& r) { return readStructure<SpriteHead>(r); }

// Writes the head; the inner tags follow.
inline void appendSpriteHead(ByteWriter& w, const SpriteHead& head) { appendStructure(w, head); }

// The head a body starts with; none when the body is too short to hold it.
inline std::optional<SpriteHead> spriteHeadOf(std::span<const std::uint8_t> body) {
    ByteReader r(body, 0, ShortData::ReadsZero);
    const SpriteHead head = readSpriteHead(r);
    return r.ok() ? std::optional(head) : std::nullopt;
}

// Writes `head` over the one `body` starts with (written by appendSpriteHead), for fields known
// only once the inner tags are: a clip's ID taken after its characters', its frame count.
inline void rewriteSpriteHead(std::span<std::uint8_t> body, const SpriteHead& head) {
    ByteWriter w;
    appendSpriteHead(w, head);
    assert(body.size() >= w.buffer().size());
    std::ranges::copy(w.buffer(), body.begin());
}

}  // namespace swf
