// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zlib stream made of pieces compressed one independently of another, so that each can go to
// a core of its own: every piece is a raw deflate stream whose last block is made a plain one and
// followed by an empty stored block (as a sync flush ends a piece of a stream), which ends it on
// a byte boundary; the last piece ends the stream. The pieces' checksums combine into the
// stream's. The bytes depend only on the input, the level and the piece size, never on how many
// threads compress them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace swf {

// Large enough that what a piece loses by starting without the bytes before it is a fraction of
// a percent, small enough that a few pieces per core stay in memory.
inline constexpr std::size_t kZlibPieceSize = std::size_t(1) << 21;

// The two bytes that start a zlib stream of the given level (0 to 12).
std::array<std::uint8_t, 2> zlibStreamHeader(int level);

// Compresses one piece into `out` (replaced), ready to stand in the stream before further pieces
// or, when `last`, to end it. Returns the piece's Adler-32 checksum, started from 1.
std::uint32_t deflatePiece(libdeflate_compressor& compressor, std::span<const std::uint8_t> piece, bool last,
                           std::vector<std::uint8_t>& out);

// The Adler-32 checksum of two runs of bytes one after the other, from the checksum of each and
// the length of the second.
std::uint32_t combineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

}  // namespace swf
