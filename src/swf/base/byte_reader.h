// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounds-checked little-endian reading over a span of bytes. Every read past the end throws
// SwfError carrying the absolute offset, so a malformed structure is an error, never a stray read.
// A lenient reader instead stops at the first read it cannot do, remembers where, and answers 0
// (or an empty span or string) from then on: for walks that show or use what they could read.
// Loops driven by counts from the data check ok() or atEnd() each turn; as a stopped reader is
// at its end, such work stays bounded by the bytes present.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace swf {

// Little-endian values at a known offset, for the few fields read or patched in place; 0 when
// the value does not fit in the data.
inline std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 2 <= b.size() ? std::uint16_t(b[at] | b[at + 1] << 8) : 0;
}
inline std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 4 <= b.size() ? std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                                    std::uint32_t(b[at + 3]) << 24
                              : 0;
}

enum class ShortData {
    Throws,     // a read past the end throws SwfError
    ReadsZero,  // the reader stops (see ok()); that read and every later one give 0
};

class ByteReader {
public:
    // base: the absolute offset of data[0] in the uncompressed file, for error messages.
    explicit ByteReader(std::span<const std::uint8_t> data, std::uint64_t base = 0,
                        ShortData shortData = ShortData::Throws)
        : data_(data), base_(base), lenient_(shortData == ShortData::ReadsZero) {}

    // False once a lenient reader stopped.
    bool ok() const { return !stopped_; }
    // Where a lenient reader stopped (an offset in the data) and why; no reason when the data
    // ran out.
    std::size_t stoppedAt() const { return stoppedAt_; }
    const std::string& stopReason() const { return stopReason_; }
    // Stops a lenient reader for something it cannot read past, shown at `where`; the first
    // stop is the one remembered. A strict reader throws the reason instead.
    void stop(std::size_t where, std::string reason) {
        if (!lenient_) fail(reason);
        if (stopped_) return;
        stopped_ = true;
        stoppedAt_ = where;
        stopReason_ = std::move(reason);
        pos_ = data_.size();
    }

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::uint64_t absolute() const { return base_ + pos_; }
    std::uint64_t base() const { return base_; }
    std::span<const std::uint8_t> data() const { return data_; }

    void seek(std::size_t pos) {
        if (pos > data_.size()) return ranOut("seek past the end of the data");
        pos_ = pos;
    }
    void skip(std::size_t n) {
        if (need(n, "data")) pos_ += n;
    }

    std::uint8_t u8() {
        if (!need(1, "a byte")) return 0;
        return data_[pos_++];
    }
    std::uint16_t u16() {
        if (!need(2, "a 16-bit value")) return 0;
        pos_ += 2;
        return u16At(data_, pos_ - 2);
    }
    std::int16_t s16() { return std::int16_t(u16()); }
    // 24 bits, as ActionScript 3 branch offsets are stored.
    std::uint32_t u24() {
        if (!need(3, "a 24-bit value")) return 0;
        pos_ += 3;
        return std::uint32_t(data_[pos_ - 3]) | std::uint32_t(data_[pos_ - 2]) << 8 |
               std::uint32_t(data_[pos_ - 1]) << 16;
    }
    std::uint32_t u32() {
        if (!need(4, "a 32-bit value")) return 0;
        pos_ += 4;
        return u32At(data_, pos_ - 4);
    }
    // Variable-length 32-bit integer (ActionScript 3's u30, u32 and s32 alike: 7 bits a byte,
    // low bits first, at most 5 bytes).
    std::uint32_t u30() {
        std::uint32_t v = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t b = u8();
            v |= std::uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        return v;
    }

    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (!need(n, "data")) return {};
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const std::uint8_t> rest() { return bytes(remaining()); }
    std::string_view chars(std::size_t n) {
        const std::span<const std::uint8_t> b = bytes(n);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
    void skipU30s(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count && ok(); ++i) u30();
    }

    // A NUL-terminated string; the terminator is consumed but not returned. To a lenient reader a
    // string without its terminator is the rest of the data, after which it stops.
    std::string_view cstring() {
        if (!ok()) return {};
        if (atEnd()) return ranOut("unexpected end of data while reading a string"), std::string_view{};
        const void* nul = std::memchr(data_.data() + pos_, 0, remaining());
        if (!nul) {
            const std::string_view rest(reinterpret_cast<const char*>(data_.data() + pos_), remaining());
            ranOut("string without its terminating zero byte");
            return rest;
        }
        auto len = std::size_t(static_cast<const std::uint8_t*>(nul) - (data_.data() + pos_));
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), len);
        pos_ += len + 1;
        return s;
    }

    [[noreturn]] void fail(const std::string& reason) const { throw SwfError(reason, ErrorPlace::at(absolute())); }

private:
    // True when n more bytes can be read; otherwise throws, or stops a lenient reader.
    bool need(std::size_t n, const char* what) {
        if (n <= remaining() && ok()) [[likely]]
            return true;
        if (ok()) ranOut(std::string("unexpected end of data while reading ") + what);
        return false;
    }
    void ranOut(const std::string& reason) {
        if (!lenient_) fail(reason);
        stop(pos_, {});
    }
    std::span<const std::uint8_t> data_;
    std::uint64_t base_;
    std::size_t pos_ = 0;
    bool lenient_ = false;
    bool stopped_ = false;
    std::size_t stoppedAt_ = 0;
    std::string stopReason_;
};

// Bit-packed fields (RECT, MATRIX, shape records): most significant bit first.
class BitReader {
public:
    explicit BitReader(ByteReader& bytes) : bytes_(bytes) {}
    ~BitReader() = default;

    std::uint32_t ub(unsigned n) {
        std::uint32_t v = 0;
        while (n) {
            if (bitsLeft_ == 0) {
                current_ = bytes_.u8();
                bitsLeft_ = 8;
            }
            const unsigned take = n < bitsLeft_ ? n : bitsLeft_;
            bitsLeft_ -= take;
            const std::uint32_t chunk = (current_ >> bitsLeft_) & ((1u << take) - 1);
            v = take == 32 ? chunk : (v << take) | chunk;
            n -= take;
        }
        return v;
    }
    std::int32_t sb(unsigned n) {
        if (n == 0) return 0;
        std::uint32_t v = ub(n);
        if (n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
        return std::int32_t(v);
    }
    bool flag() { return ub(1) != 0; }
    // Bit fields always end on a byte boundary; the unused bits of the last byte are skipped.
    void align() { bitsLeft_ = 0; }

private:
    ByteReader& bytes_;
    std::uint8_t current_ = 0;
    unsigned bitsLeft_ = 0;
};

}  // namespace swf
