// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a name in bytes whatever its letters' case: code finds names so before version 7, and
// font names match so in text styles.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace swf {

// ASCII letters in lower case; every other byte as it is, whatever the process's locale.
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether `a` and `b` are one text, ASCII letters compared without their case.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Whether `bytes` hold `text`, ASCII letters compared without their case.
inline bool containsIgnoringCase(std::span<const std::uint8_t> bytes, std::string_view text) {
    const auto same = [](std::uint8_t byte, char c) { return lowerAscii(char(byte)) == lowerAscii(c); };
    return !text.empty() && std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), same) != bytes.end();
}

}  // namespace swf
