// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a name in bytes whatever its letters' case: code finds names so before version 7, and
// font names match so in text styles.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string_view>

namespace swf {

// Whether `bytes` hold `text`, ASCII letters compared without their case.
inline bool containsIgnoringCase(std::span<const std::uint8_t> bytes, std::string_view text) {
    const auto same = [](std::uint8_t byte, char c) { return std::tolower(byte) == std::tolower(static_cast<unsigned char>(c)); };
    return !text.empty() && std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), same) != bytes.end();
}

}  // namespace swf
