// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_limits.h"

#include <cstdlib>

namespace tools {

bool applyLimitOption(char option, const char* value, swf::ReadOptions& options, const char* tool, std::FILE* err) {
    // Tested first because strtoull also takes leading spaces and signs, and would turn "-5" into
    // a huge number. It also makes sure that end is set before it is read below.
    const bool digitsFirst = value && *value >= '0' && *value <= '9';
    char* end = nullptr;
    const unsigned long long n = digitsFirst ? std::strtoull(value, &end, 10) : 0;
    if (!digitsFirst || *end != '\0' || n == 0) {
        std::fprintf(err, "%s: -%c needs a whole number above 0\n", tool, option);
        return false;
    }
    if (option == 'm') options.maxUncompressedSize = n;
    if (option == 'N') options.maxTags = std::size_t(n);
    return true;
}

}  // namespace tools
