// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/zlib_pieces.h"

#include <libdeflate.h>
#include <zlib.h>

#include "base/error.h"
#include "file/deflate_blocks.h"

namespace swf {

std::array<std::uint8_t, 2> zlibStreamHeader(int level) {
    // The compression level hint of the header, as deflate implementations set it.
    const unsigned hint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = 0x7800 | hint << 6;  // deflate with a 32 KiB window
    header |= 31 - header % 31;            // the check bits make it a multiple of 31
    return {std::uint8_t(header >> 8), std::uint8_t(header)};
}

std::uint32_t deflatePiece(libdeflate_compressor& compressor, std::span<const std::uint8_t> piece, bool last,
                           std::vector<std::uint8_t>& out) {
    // Room for the worst case and for the empty stored block that ends a piece.
    out.resize(libdeflate_deflate_compress_bound(&compressor, piece.size()) + 5);
    const std::size_t size =
        libdeflate_deflate_compress(&compressor, piece.data(), piece.size(), out.data(), out.size());
    if (size == 0) throw SwfError("zlib compression failed");
    out.resize(size);
    if (!last) {
        const LastDeflateBlock block = findLastDeflateBlock(out);
        out[std::size_t(block.headerBit / 8)] &= std::uint8_t(~(1u << (block.headerBit % 8)));
        // The empty stored block: three zero header bits right after the end-of-block code (the
        // compressor pads the last byte with zero bits), zero bits to the byte boundary, then
        // its length 0 and the length's complement.
        out.resize(std::size_t((block.endBit + 3 + 7) / 8), 0);
        out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
    }
    return libdeflate_adler32(1, piece.data(), piece.size());
}

std::uint32_t combineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    return std::uint32_t(adler32_combine64(first, second, z_off64_t(secondLength)));
}

}  // namespace swf
