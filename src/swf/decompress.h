#pragma once
// zlib and raw LZMA decompression with a hard cap on the output size.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "read_stats.h"

namespace swf {

struct Decompressed {
    bool complete = true;  // false: the compressed stream ended early
};

// Appends the decompressed bytes to out. Throws SwfError on corrupt data or when the output
// would pass maxOutput bytes in total.
Decompressed inflateZlib(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::uint64_t maxOutput,
                         ReadStats& stats);
// props: the 5 LZMA property bytes (lc/lp/pb and dictionary size).
Decompressed inflateLzma(std::span<const std::uint8_t> props, std::span<const std::uint8_t> in,
                         std::vector<std::uint8_t>& out, std::uint64_t maxOutput, ReadStats& stats);

}  // namespace swf
