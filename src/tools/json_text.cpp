// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_text.h"

#include <cstdint>
#include <cstdio>

namespace tools {

namespace {

// The length of the valid UTF-8 sequence that starts at text[i], or 0 when none does (overlong
// forms, surrogates and code points above U+10FFFF are not valid).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint32_t low = 0, code = 0;
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. low is the
    // smallest code point that needs the chosen length.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, low = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, low = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, low = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length bytes; a sequence cut off by the end of
    // the text counts as invalid.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // E0 80 80 decodes to 0, below 0x800, and F4 90 80 80 to 0x110000, so both are refused here
    // although their bytes have the right form.
    return code < low || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass
        // for a control character below.
        const auto c = std::uint8_t(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            quoted += escaped;
        } else if (c >= 0x80) {
            const std::size_t length = utf8SequenceAt(text, i);
            quoted += length ? std::string(text.substr(i, length)) : std::string("\\ufffd");
            i += length ? length : 1;
            continue;
        } else {
            quoted += char(c);
        }
        ++i;
    }
    return quoted + "\"";
}

}  // namespace tools
