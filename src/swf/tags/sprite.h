// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A DefineSprite body rewritten tag by tag: its inner tags read once, then a new body written
// from them, each inner tag kept, replaced or joined by tags of the caller's.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_writer.h"
#include "file/movie.h"
#include "file/sprite_head.h"

namespace swf {

// A frame count is 16 bits, for a clip's timeline as for the main one.
inline constexpr std::size_t kMaxTimelineFrames = 0xFFFF;

// How the new body closes: with an End tag of its own, dropping whatever followed the inner
// tags, or with the bytes that followed them in the old body as they were (an End tag, bytes
// after it, or nothing), so that a body whose tags keep their lengths keeps every byte.
enum class SpriteClose { WithEnd, AsRead };

class SpriteRewriter {
public:
    // Throws SwfError as readSpriteTags does (a body too short or with a cut inner tag).
    explicit SpriteRewriter(std::span<const std::uint8_t> body);

    // The inner tags, in order; their bodies point into the old body.
    const std::vector<Tag>& innerTags() const { return inner_; }

    // Writing the new body, inner tag by inner tag:
    void keep(const Tag& inner);  // as read, its header length included
    // Same code and header length, another body.
    void replace(const Tag& inner, std::span<const std::uint8_t> body);
    // A tag of the caller's, with the shortest header its body allows.
    void add(std::uint16_t code, std::span<const std::uint8_t> body);

    // Whether anything was replaced or added.
    bool changed() const { return changed_; }

    // The new body: the old ID, and the old frame count unless another is given.
    std::vector<std::uint8_t> finish(SpriteClose close, std::optional<std::uint16_t> frameCount = std::nullopt);

private:
    std::span<const std::uint8_t> old_;
    std::vector<Tag> inner_;
    SpriteHead head_;
    std::size_t innerStart_ = 0;  // where the old body's inner tags start, after its head
    ByteWriter out_;
    bool changed_ = false;
};

}  // namespace swf
