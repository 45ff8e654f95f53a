// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_versions.h"

#include <algorithm>

namespace swf {

namespace {

// Versions outside 4 to 8 fold onto the nearest end, so 3 compares equal to 4, and 10 to 8.
constexpr std::uint8_t kLowestBand = 4, kHighestBand = 8;

}  // namespace

std::uint8_t avm1VersionBand(std::uint8_t version) { return std::clamp(version, kLowestBand, kHighestBand); }

bool avm1RunsAlike(std::uint8_t written, std::uint8_t runs) { return avm1VersionBand(written) == avm1VersionBand(runs); }

}  // namespace swf
