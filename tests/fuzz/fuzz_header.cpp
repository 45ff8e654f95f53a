// SPDX-License-Identifier: GPL-3.0-or-later
// The container and header reader: FWS, CWS and ZWS, with the memory bound.
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    swf::ReadStats stats;
    swf::ReadOptions options;
    options.maxUncompressedSize = fuzzing::kSizeLimit;
    options.stats = &stats;
    try {
        swf::Movie movie = swf::readMovie({data, data + size}, options);
        if (movie.image.size() > fuzzing::kSizeLimit) fuzzing::fail("an image over the size limit was accepted");
        if (movie.image.size() < 8 || movie.image[0] != 'F') fuzzing::fail("the image lacks its uncompressed header");
    } catch (const swf::SwfError&) {
    }
    fuzzing::checkReadMemory(stats, size);
    return 0;
}
