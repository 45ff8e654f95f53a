// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options both tools share for the limits of reading a file: -m BYTES, -N TAGS.
#include <cstdio>

#include "file/reader.h"

namespace tools {

inline constexpr const char* kLimitUsage =
    "  -m BYTES    largest uncompressed file accepted, 1 to 4294967295 (default 1 GiB)\n"
    "  -N TAGS     most tags accepted in a file, 1 to 4294967295 (default 4000000)\n";

// Sets the limit named by option from value. Returns false, after saying why on err, when the
// value is missing or not a whole number in the limit's range.
bool applyLimitOption(char option, const char* value, swf::ReadOptions& options, const char* tool, std::FILE* err);

}  // namespace tools
