// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text_out.h"

namespace swf {

// Formats into a 256-byte stack buffer first and turns to the heap only when the text does not
// fit. vsnprintf reports the length without the terminator, so 255 characters still fit and 256 do
// not. A formatting error adds nothing.
void TextOut::printf(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return;
    if (std::size_t(n) < sizeof small) {
        put(std::string_view(small, std::size_t(n)));
        return;
    }
    std::string big(std::size_t(n) + 1, '\0');
    // The first pass used up the argument list, so it is started afresh.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.pop_back();
    put(big);
}

void TextOut::num(std::uint64_t v) {
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) buffer_.push_back(digits[--n]);
    if (buffer_.size() >= kFlushAt) flush();
}

void TextOut::num(std::int64_t v) {
    if (v < 0) {
        buffer_.push_back('-');
        // Negating as unsigned keeps the lowest int64 value in range; negating it as signed would
        // overflow.
        num(std::uint64_t(0) - std::uint64_t(v));
    } else {
        num(std::uint64_t(v));
    }
}

void TextOut::fixed16(std::int32_t v) {
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-std::int64_t(v)) : std::uint64_t(v);
    // Adding half of 65536 before the shift rounds to nearest: 0x18000 gives 15000, printed as
    // 1.5000. A raw -1 rounds to 0 and so gets no minus sign.
    const std::uint64_t tenThousandths = (magnitude * 10000 + 32768) >> 16;
    if (negative && tenThousandths) buffer_.push_back('-');
    num(tenThousandths / 10000);
    char frac[6] = {'.', 0, 0, 0, 0, 0};
    std::uint64_t f = tenThousandths % 10000;
    for (int i = 4; i >= 1; --i) {
        frac[i] = char('0' + f % 10);
        f /= 10;
    }
    buffer_.append(frac, 5);
}

void TextOut::flush() {
    if (buffer_.empty()) return;
    // A failure sticks: later flushes skip the write but still empty the buffer, so it cannot grow
    // without limit.
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    written_ += buffer_.size();
    buffer_.clear();
}

void putQuoted(TextOut& out, std::string_view s) {
    out.put('"');
    for (char c : s) {
        // As plain char, bytes from 0x80 up may be negative and would pass for control characters;
        // here they go out unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.put('\\');
            out.put(c);
        } else if (c == '\n') {
            out.put("\\n");
        } else if (c == '\r') {
            out.put("\\r");
        } else if (c == '\t') {
            out.put("\\t");
        } else if (u < 0x20 || u == 0x7f) {
            out.printf("\\x%02x", u);
        } else {
            out.put(c);
        }
    }
    out.put('"');
}

}  // namespace swf
