// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every fuzz target asserts beyond "no crash". A broken property aborts with a message,
// which the fuzzer reports as a finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "base/read_stats.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"

namespace fuzzing {

// Small enough that any file within it reads in well under a second even with the sanitizers and
// the fuzzer's own instrumentation (which make reading ten times slower), large enough for every
// real structure.
inline constexpr std::uint64_t kSizeLimit = 256u << 10;

[[noreturn]] inline void fail(const char* property, const char* detail = "") {
    std::fprintf(stderr, "fuzz property broken: %s %s\n", property, detail);
    std::abort();
}

// Memory the reader may hold for an input: a fixed multiple of the data actually present
// (uncompressed, made so far) plus the size limit. Each tag costs a few dozen bytes of list for
// its 2-byte header, and a growing list is briefly held twice.
inline void checkReadMemory(const swf::ReadStats& stats, std::size_t inputSize) {
    const std::uint64_t present = std::max<std::uint64_t>(inputSize, stats.dataBytes);
    if (stats.peakBytes > 96 * present + 3 * kSizeLimit + (1u << 20)) fail("reading allocated more than the bound");
}

struct Accepted {
    swf::Movie movie;
    swf::CharacterTable table;
};

// The file as the join sees it: read and its character table built, or nothing.
inline std::optional<Accepted> readAccepted(std::span<const std::uint8_t> data) {
    swf::ReadStats stats;
    swf::ReadOptions options;
    options.maxUncompressedSize = kSizeLimit;
    options.stats = &stats;
    std::optional<Accepted> result;
    try {
        swf::Movie movie = swf::readMovie({data.begin(), data.end()}, options);
        swf::CharacterTable table = swf::buildCharacterTable(movie);
        result = Accepted{std::move(movie), std::move(table)};
    } catch (const swf::SwfError&) {
    }
    checkReadMemory(stats, data.size());
    return result;
}

}  // namespace fuzzing
