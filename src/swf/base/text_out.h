// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buffered text output for dumps: lines go out as they are made, never collected whole.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace swf {

class TextOut {
public:
    explicit TextOut(std::FILE* file) : file_(file) { buffer_.reserve(kFlushAt + 1024); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut() { flush(); }

    void put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushAt) flush();
    }
    void put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kFlushAt) flush();
    }
    void indent(int level) { buffer_.append(std::size_t(level) * 2, ' '); }
    // Numbers without printf: the dump of a large file is mostly numbers.
    void num(std::uint64_t v);
    void num(std::int64_t v);
    void num(std::uint32_t v) { num(std::uint64_t(v)); }
    void num(std::int32_t v) { num(std::int64_t(v)); }
    // A 16.16 fixed-point value with four decimals, rounded half away from zero.
    void fixed16(std::int32_t v);
    // printf-style formatting straight into the buffer.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void flush();
    bool failed() const { return failed_; }
    std::uint64_t bytesWritten() const { return written_ + buffer_.size(); }

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;
    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
    std::uint64_t written_ = 0;
};

// Appends s to out with control characters and quotes escaped, inside double quotes.
void putQuoted(TextOut& out, std::string_view s);

}  // namespace swf
