// Writes a large SWF file of mixed tag kinds for benchmarks (see fixtures::largeMovie):
//   make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "swf_builder.h"

using fixtures::Bytes;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD]\n");
        return 2;
    }
    const bool zlib = std::strcmp(argv[2], "cws") == 0;
    const int blocks = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int payloadSize = argc > 4 ? std::atoi(argv[4]) : 2400;  // bytes of binary data a block
    if (blocks < 1 || blocks > 21000) {
        std::fprintf(stderr, "make_large_swf: BLOCKS must be 1 to 21000 (three characters a block)\n");
        return 2;
    }
    if (payloadSize < 0 || payloadSize > (1 << 24)) {
        std::fprintf(stderr, "make_large_swf: PAYLOAD must be 0 to 16 MiB\n");
        return 2;
    }

    const Bytes file =
        fixtures::largeMovie(blocks, payloadSize, zlib ? swf::Container::Zlib : swf::Container::Uncompressed);
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    std::fprintf(stderr, "%s: %d blocks, %zu bytes\n", argv[1], blocks, file.size());
    return 0;
}
