// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a SWF file: the container (FWS, CWS, ZWS), the header and the tag stream.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/read_stats.h"
#include "file/movie.h"

namespace swf {

class DecodeClaim;

inline constexpr std::size_t kDefaultMaxTags = 4'000'000;

struct ReadOptions {
    std::string fileName;  // for messages only
    // Largest uncompressed file accepted, declared or actual.
    std::uint64_t maxUncompressedSize = std::uint64_t(1) << 30;
    // Most tags accepted, nested ones not counted. Each costs far more memory than its 2 bytes in
    // the file, so a file of nothing but empty tags is stopped here. 0: no limit.
    std::size_t maxTags = kDefaultMaxTags;
    // When set, the reader accounts here what it allocates, also for a file it refuses.
    ReadStats* stats = nullptr;
    // When set, a compressed file's image is claimed here as it grows (file/decode_budget.h), so
    // that files decoded at once share one budget; it must outlive the read.
    DecodeClaim* claim = nullptr;
};

// Reads a whole file image: its container, header and tag stream, the tags' bodies as the file
// stores them (tags/loaded_movie.h reads them as players do). Throws SwfError for anything that
// cannot be read; tolerated irregularities (a wrong declared length, a missing End tag, a last tag
// cut short) become warnings in the movie.
Movie readMovieAsStored(std::vector<std::uint8_t> fileBytes, const ReadOptions& options = {});

// Reads a file image that is in memory already (a mapped file, say), kept alive by storage.
Movie readMovieBytesAsStored(std::shared_ptr<const void> storage, std::span<const std::uint8_t> bytes,
                             const ReadOptions& options);

// Reads the file at path (the file name in messages is the path unless options name one).
Movie readMovieFileAsStored(const std::string& path, ReadOptions options = {});

}  // namespace swf
