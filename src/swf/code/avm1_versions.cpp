// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_versions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace swf {

namespace {

constexpr std::uint8_t kLowestBand = 4, kHighestBand = 8;
constexpr std::string_view kVersionReader = "getswfversion";

}  // namespace

std::uint8_t avm1VersionBand(std::uint8_t version) { return std::clamp(version, kLowestBand, kHighestBand); }

bool avm1RunsAlike(std::uint8_t written, std::uint8_t runs) { return avm1VersionBand(written) == avm1VersionBand(runs); }

bool avm1NamesVersionReader(std::span<const std::uint8_t> code) {
    const auto sameLetter = [](std::uint8_t byte, char letter) { return std::tolower(byte) == letter; };
    return std::search(code.begin(), code.end(), kVersionReader.begin(), kVersionReader.end(), sameLetter) != code.end();
}

}  // namespace swf
