// SPDX-License-Identifier: GPL-3.0-or-later
// The full dump of every accepted file: it never fails and its size stays within a fixed
// multiple of the file.
#include <cstdio>

#include "dump/dump.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto accepted = fuzzing::readAccepted({data, size});
    if (!accepted) return 0;
    static std::FILE* sink = std::fopen("/dev/null", "w");
    swf::TextOut out(sink);
    swf::DumpOptions options{true, true, true, true, true};
    try {
        swf::dumpHeader(accepted->movie, "fuzz.swf", out);
        swf::dumpTags(accepted->movie, accepted->table, options, out);
    } catch (const std::exception& e) {
        fuzzing::fail("the dump of an accepted file failed:", e.what());
    }
    if (out.bytesWritten() > 128 * accepted->movie.image.size() + (64u << 10))
        fuzzing::fail("the dump grew out of bounds");
    return 0;
}
