// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting a run of bytes into tag records (the file's tag stream and a sprite's inner tags).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/read_stats.h"
#include "file/movie.h"

namespace swf {

struct TagStreamLimits {
    std::size_t maxTags = 0;     // 0: no limit
    ReadStats* stats = nullptr;  // accounts the tag list's storage when set
    // A record whose body runs past the end of the data is left out (and the stream ends there)
    // instead of refused: a player stops at the end of the data. Its header must be whole.
    bool leaveOutCutLastTag = false;
};

// A record left out because its body runs past the end of the data.
struct CutTag {
    std::uint16_t code = 0;
    std::uint64_t offset = 0;  // absolute offset of its record header
    std::uint32_t length = 0;  // the body length its header states
    std::size_t present = 0;   // the body bytes there are
};

struct TagStreamResult {
    bool endTagPresent = false;        // stopped at an End tag (not included in the tags)
    std::size_t trailingBytes = 0;     // bytes after the End tag
    std::optional<CutTag> cutLastTag;  // set only with leaveOutCutLastTag
};

// Reads tag records until an End tag or the end of the data. A record whose header or body runs
// past the end of the data is an error naming the tag's index and offset, unless the limits say
// to leave out a body that does.
TagStreamResult readTagStream(ByteReader& r, std::vector<Tag>& tags, TagStreamLimits limits = {});

// The tags inside a DefineSprite body (after its ID and frame count); their bodies point into
// `body`. Throws as readTagStream does, and for a body too short to hold the two fields.
std::vector<Tag> readSpriteTags(std::span<const std::uint8_t> body);

}  // namespace swf
