// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the last block of a raw deflate stream starts and where it ends, found by walking the
// stream's codes without producing any output. The compressor writes each piece of a file as a
// stream of its own, whose last block says it is the last; pieces are joined into one stream by
// clearing that flag, which needs the block's bit position.
#include <cstdint>
#include <span>

namespace swf {

struct LastDeflateBlock {
    std::uint64_t headerBit;  // bit offset of its header (the first bit is the "last block" flag)
    std::uint64_t endBit;     // bit offset just after its end-of-block code
};

// Throws SwfError when the bytes are no complete deflate stream.
LastDeflateBlock findLastDeflateBlock(std::span<const std::uint8_t> stream);

}  // namespace swf
