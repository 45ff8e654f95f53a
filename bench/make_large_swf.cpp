// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a large SWF file of mixed tag kinds for benchmarks (see fixtures::largeMovie):
//   make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD] [typical] [nocode] [version=N]
// "typical" fills the binary data with bytes that compress about 2.7 to 1, as the content of
// real files does; without it the data repeats every 256 bytes and compresses over 100 to 1,
// which makes decompression far cheaper than it is on real inputs. "nocode" leaves the actions
// out; "version=N" writes SWF version N in the header (default 10).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "base/tag_codes.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"

using fixtures::Bytes;

namespace {

// Words from a small vocabulary with a random byte now and then: zlib level 6 makes about 2.7:1.
void fillTypical(std::uint8_t* data, std::size_t size, std::mt19937& random) {
    static const std::vector<Bytes> words = [] {
        std::mt19937 r(7);
        std::vector<Bytes> list(400);
        for (Bytes& w : list) {
            w.resize(3 + r() % 8);
            for (auto& b : w) b = std::uint8_t(r());
        }
        return list;
    }();
    std::size_t i = 0;
    while (i < size) {
        if (random() % 10 == 0) {
            data[i++] = std::uint8_t(random());
            continue;
        }
        const Bytes& w = words[random() % words.size()];
        for (std::size_t k = 0; k < w.size() && i < size; ++k) data[i++] = w[k];
    }
}

// Refills the data of every DefineBinaryData tag (after its ID and reserved field) in place.
void makeDataTypical(Bytes& file) {
    const swf::Movie movie = swf::readMovie(file);
    std::mt19937 random(1);
    for (const swf::Tag& t : movie.tags) {
        if (t.code != swf::TagCode::DefineBinaryData || t.body.size() <= 6) continue;
        const std::size_t offset = std::size_t(t.body.data() - movie.image.data()) + 6;
        fillTypical(file.data() + offset, t.body.size() - 6, random);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD] [typical] [nocode] [version=N]\n");
        return 2;
    }
    const bool zlib = std::strcmp(argv[2], "cws") == 0;
    const int blocks = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int payloadSize = argc > 4 ? std::atoi(argv[4]) : 2400;  // bytes of binary data a block
    bool typical = false, withCode = true;
    int version = 10;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "typical") == 0) {
            typical = true;
        } else if (std::strcmp(argv[i], "nocode") == 0) {
            withCode = false;
        } else if (std::strncmp(argv[i], "version=", 8) == 0) {
            version = std::atoi(argv[i] + 8);
        } else {
            std::fprintf(stderr, "make_large_swf: unknown word %s (typical, nocode, version=N)\n", argv[i]);
            return 2;
        }
    }
    if (version < 1 || version > 255) {
        std::fprintf(stderr, "make_large_swf: version must be 1 to 255\n");
        return 2;
    }
    if (blocks < 1 || blocks > 21000) {
        std::fprintf(stderr, "make_large_swf: BLOCKS must be 1 to 21000 (three characters a block)\n");
        return 2;
    }
    if (payloadSize < 0 || payloadSize > (1 << 24)) {
        std::fprintf(stderr, "make_large_swf: PAYLOAD must be 0 to 16 MiB\n");
        return 2;
    }

    Bytes file = fixtures::largeMovie(blocks, payloadSize, swf::Container::Uncompressed, withCode);
    constexpr std::size_t kVersionByte = 3;
    file[kVersionByte] = std::uint8_t(version);
    if (typical) makeDataTypical(file);
    if (zlib) file = fixtures::compress(file, swf::Container::Zlib);
    // A benchmark timed on a file cut short would measure nothing it means to: say so and fail.
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_large_swf: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "%s: %d blocks, %zu bytes\n", argv[1], blocks, file.size());
    return 0;
}
