#pragma once
// Splitting a run of bytes into tag records (the file's tag stream and a sprite's inner tags).
#include <cstdint>
#include <functional>
#include <vector>

#include "byte_reader.h"
#include "movie.h"
#include "read_stats.h"

namespace swf {

struct TagStreamLimits {
    std::size_t maxTags = 0;  // 0: no limit
    ReadStats* stats = nullptr;  // accounts the tag list's storage when set
};

struct TagStreamResult {
    bool endTagPresent = false;  // stopped at an End tag (not included in the tags)
    std::size_t trailingBytes = 0;  // bytes after the End tag
};

// Reads tag records until an End tag or the end of the data. A record whose header or body runs
// past the end of the data is an error naming the tag's index and offset.
TagStreamResult readTagStream(ByteReader& r, std::vector<Tag>& tags, TagStreamLimits limits = {});

}  // namespace swf
