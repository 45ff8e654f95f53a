// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_limits.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tools {

namespace {

// A SWF file says its uncompressed length in 32 bits, so no readable file is longer, and none
// holds more tags (each takes two bytes at least): a larger limit would limit nothing.
constexpr unsigned long long kHighestLimit = UINT32_MAX;

}  // namespace

bool applyLimitOption(char option, const char* value, swf::ReadOptions& options, const char* tool, std::FILE* err) {
    const bool digitsFirst = value && *value >= '0' && *value <= '9';
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = digitsFirst ? std::strtoull(value, &end, 10) : 0;
    if (!digitsFirst || *end != '\0' || errno == ERANGE || n == 0 || n > kHighestLimit) {
        std::fprintf(err, "%s: -%c needs a whole number from 1 to %llu%s%s%s\n", tool, option, kHighestLimit,
                     value ? ", not \"" : "", value ? value : "", value ? "\"" : "");
        return false;
    }
    if (option == 'm') options.maxUncompressedSize = n;
    if (option == 'N') options.maxTags = std::size_t(n);
    return true;
}

}  // namespace tools
