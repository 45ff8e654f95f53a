// SPDX-License-Identifier: GPL-3.0-or-later
// A zlib stream compressed in pieces on several threads: any zlib reader takes it whole, its bytes
// do not depend on the number of threads, and the walk that finds a piece's last block refuses
// what is no deflate stream.
#include "file/zlib_pieces.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "file/deflate_blocks.h"
#include "file/parallel_deflate.h"
#include "file/writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Data of the kinds files hold: noise (stored blocks), runs (long matches), and words with a
// random byte now and then (dynamic codes with literals, lengths and distances).
Bytes sample(const std::string& kind, std::size_t size) {
    std::mt19937 random(42);
    Bytes bytes(size);
    if (kind == "noise") {
        for (auto& b : bytes) b = std::uint8_t(random());
    } else if (kind == "runs") {
        for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i / 5000);
    } else {
        static const char* words[] = {"frame", "shape", "sprite", "button", "text", "sound", "bitmap", "font"};
        for (std::size_t i = 0; i < size;) {
            if (random() % 10 == 0) {
                bytes[i++] = std::uint8_t(random());
                continue;
            }
            for (const char* w = words[random() % 8]; *w != 0 && i < size; ++w) bytes[i++] = std::uint8_t(*w);
        }
    }
    return bytes;
}

Bytes compressed(const Bytes& input, int level, unsigned threads, std::size_t pieceSize) {
    swf::VectorSink out;
    swf::ParallelDeflateSink sink(out, level, threads, pieceSize);
    // In uneven slices, as a writer hands over tag headers and bodies.
    std::size_t at = 0;
    for (std::size_t slice = 1; at < input.size(); slice = slice * 3 % 70001 + 1) {
        const std::size_t n = std::min(slice, input.size() - at);
        sink.write(std::span(input).subspan(at, n));
        at += n;
    }
    sink.finish();
    return std::move(out.out);
}

Bytes inflatedByZlib(const Bytes& stream, std::size_t expected) {
    Bytes out(expected + 1);
    uLongf size = uLongf(out.size());
    const int rc = uncompress(out.data(), &size, stream.data(), uLong(stream.size()));
    EXPECT_EQ(rc, Z_OK) << "zlib refuses the stream";
    out.resize(size);
    return out;
}

TEST(ZlibPieces, EveryStreamReadsBackWholeAndTheSameForAnyNumberOfThreads) {
    const struct {
        const char* kind;
        std::size_t size;
        std::size_t pieceSize;
    } cases[] = {
        {"words", 0, 4096},         {"words", 1, 4096},         {"words", 4096, 4096},
        {"words", 4097, 4096},      {"words", 300'000, 65536},  {"noise", 200'000, 65536},
        {"noise", 100'000, 70'000}, {"runs", 400'000, 100'000}, {"words", 5'000'000, 0},
    };
    for (const auto& c : cases) {
        const Bytes input = sample(c.kind, c.size);
        for (int level : {0, 1, 6, 12}) {
            if (c.size > 1'000'000 && level > 1) continue;  // the slow levels on megabytes only cost time
            const std::string what = std::string(c.kind) + " " + std::to_string(c.size) + " bytes, pieces of " +
                                     std::to_string(c.pieceSize) + ", level " + std::to_string(level);
            const Bytes one = compressed(input, level, 1, c.pieceSize);
            EXPECT_EQ(inflatedByZlib(one, input.size()), input) << what;
            EXPECT_EQ(compressed(input, level, 3, c.pieceSize), one) << what << ": three threads differ from one";
            // The header as zlib checks it, with the level's hint.
            ASSERT_GE(one.size(), 6u);
            EXPECT_EQ((one[0] * 256 + one[1]) % 31, 0) << what;
        }
    }
}

TEST(ZlibPieces, ChecksumsCombineAsOneRun) {
    const Bytes input = sample("words", 100'000);
    for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(65'521), std::size_t(100'000)}) {
        const std::uint32_t first = libdeflate_adler32(1, input.data(), cut);
        const std::uint32_t second = libdeflate_adler32(1, input.data() + cut, input.size() - cut);
        EXPECT_EQ(swf::combineAdler32(first, second, input.size() - cut),
                  libdeflate_adler32(1, input.data(), input.size()))
            << cut;
    }
}

TEST(ZlibPieces, TheLastBlockOfEveryKindIsFound) {
    // Stored (level 0, noise), fixed (a few bytes) and dynamic (words) blocks, alone and after others.
    const struct {
        const char* kind;
        std::size_t size;
        int level;
    } cases[] = {
        {"noise", 150'000, 0}, {"words", 3, 1}, {"words", 50, 6}, {"words", 900'000, 6}, {"runs", 800'000, 12}};
    for (const auto& c : cases) {
        const Bytes input = sample(c.kind, c.size);
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(c.level);
        Bytes stream(libdeflate_deflate_compress_bound(compressor, input.size()));
        stream.resize(
            libdeflate_deflate_compress(compressor, input.data(), input.size(), stream.data(), stream.size()));
        libdeflate_free_compressor(compressor);
        const swf::LastDeflateBlock block = swf::findLastDeflateBlock(stream);
        EXPECT_EQ(stream[block.headerBit / 8] >> (block.headerBit % 8) & 1, 1)
            << c.kind << ": the flag of a last block";
        EXPECT_EQ((block.endBit + 7) / 8, stream.size()) << c.kind << ": the stream ends with its last block";
    }
}

TEST(ZlibPieces, WhatIsNoDeflateStreamIsRefused) {
    const Bytes words = sample("words", 20'000);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    Bytes good(libdeflate_deflate_compress_bound(compressor, words.size()));
    good.resize(libdeflate_deflate_compress(compressor, words.data(), words.size(), good.data(), good.size()));
    libdeflate_free_compressor(compressor);
    Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    Bytes notLast = good;
    notLast[0] &= 0xFE;  // then it runs into the end looking for another block
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"the reserved block type", {0x07}},
        {"a stored block whose length check fails", {0x01, 0x05, 0x00, 0x00, 0x00}},
        {"a stored block longer than the data", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'a'}},
        {"a dynamic block cut in half", cut},
        {"no block says it is the last", notLast},
    };
    for (const auto& c : cases) EXPECT_THROW(swf::findLastDeflateBlock(c.bytes), swf::SwfError) << c.what;
}

}  // namespace
