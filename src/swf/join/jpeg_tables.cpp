// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/jpeg_tables.h"

#include <algorithm>

namespace swf {

namespace {

constexpr std::uint8_t kMarker = 0xFF, kStartOfImage = 0xD8, kEndOfImage = 0xD9;

bool startsWith(std::span<const std::uint8_t> s, std::uint8_t a, std::uint8_t b) {
    return s.size() >= 2 && s[0] == a && s[1] == b;
}

// Some writers put an empty image (FF D9 FF D8) before the real one.
std::span<const std::uint8_t> skipEmptyImage(std::span<const std::uint8_t> s) {
    if (s.size() >= 4 && s[0] == kMarker && s[1] == kEndOfImage && s[2] == kMarker && s[3] == kStartOfImage)
        return s.subspan(2);
    return s;
}

}  // namespace

std::vector<std::uint8_t> mergeJpegTables(std::span<const std::uint8_t> body, std::span<const std::uint8_t> tables) {
    std::vector<std::uint8_t> out(body.begin(), body.begin() + std::min<std::size_t>(2, body.size()));
    auto image = skipEmptyImage(body.subspan(out.size()));
    tables = skipEmptyImage(tables);
    // Tables: SOI, tables, EOI. Image: SOI, frame, scan, EOI. Merged: SOI, tables, frame, scan, EOI.
    if (tables.size() >= 4 && tables[tables.size() - 2] == kMarker && tables[tables.size() - 1] == kEndOfImage)
        tables = tables.first(tables.size() - 2);
    if (startsWith(image, kMarker, kStartOfImage)) {
        if (startsWith(tables, kMarker, kStartOfImage)) image = image.subspan(2);
    }
    out.insert(out.end(), tables.begin(), tables.end());
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace swf
