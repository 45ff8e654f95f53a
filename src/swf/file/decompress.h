// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zlib and raw LZMA decompression into an image buffer, with a hard cap on the output size.
#include <cstdint>
#include <span>

#include "file/image_buffer.h"

namespace swf {

struct Decompressed {
    bool complete = true;  // false: the compressed stream ended early
};

// Appends the decompressed bytes to out. Throws SwfError on corrupt data or when the output
// would pass maxOutput bytes in total (out must have room for one byte more than that).
// expected: what out should hold at the end by the file's own word (its declared length), which
// only sizes the first room offered; the stream's own end decides what is decoded.
Decompressed inflateZlib(std::span<const std::uint8_t> in, ImageBuffer& out, std::uint64_t maxOutput,
                         std::uint64_t expected);
// props: the 5 LZMA property bytes (lc/lp/pb and dictionary size).
Decompressed inflateLzma(std::span<const std::uint8_t> props, std::span<const std::uint8_t> in, ImageBuffer& out,
                         std::uint64_t maxOutput);

}  // namespace swf
