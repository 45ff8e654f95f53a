#pragma once
// Bounds-checked little-endian reading over a span of bytes. Every read past the end throws
// SwfError carrying the absolute offset, so a malformed structure is an error, never a stray read.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "error.h"

namespace swf {

class ByteReader {
public:
    // base: the absolute offset of data[0] in the uncompressed file, for error messages.
    explicit ByteReader(std::span<const std::uint8_t> data, std::uint64_t base = 0) : data_(data), base_(base) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::uint64_t absolute() const { return base_ + pos_; }
    std::uint64_t base() const { return base_; }
    std::span<const std::uint8_t> data() const { return data_; }

    void seek(std::size_t pos) {
        if (pos > data_.size()) fail("seek past the end of the data");
        pos_ = pos;
    }
    void skip(std::size_t n) {
        need(n, "data");
        pos_ += n;
    }

    std::uint8_t u8() {
        need(1, "a byte");
        return data_[pos_++];
    }
    std::uint16_t u16() {
        need(2, "a 16-bit value");
        std::uint16_t v = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::int16_t s16() { return std::int16_t(u16()); }
    std::uint32_t u32() {
        need(4, "a 32-bit value");
        std::uint32_t v = std::uint32_t(data_[pos_]) | std::uint32_t(data_[pos_ + 1]) << 8 |
                          std::uint32_t(data_[pos_ + 2]) << 16 | std::uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    // Variable-length 32-bit integer (AVM2 style: 7 bits a byte, at most 5 bytes).
    std::uint32_t encodedU32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t b = u8();
            v |= std::uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        return v;
    }

    std::span<const std::uint8_t> bytes(std::size_t n) {
        need(n, "data");
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const std::uint8_t> rest() { return bytes(remaining()); }

    // A NUL-terminated string; the terminator is consumed but not returned.
    std::string_view cstring() {
        if (atEnd()) fail("unexpected end of data while reading a string");
        const void* nul = std::memchr(data_.data() + pos_, 0, remaining());
        if (!nul) fail("string without its terminating zero byte");
        auto len = std::size_t(static_cast<const std::uint8_t*>(nul) - (data_.data() + pos_));
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), len);
        pos_ += len + 1;
        return s;
    }

    [[noreturn]] void fail(const std::string& reason) const { throw SwfError(reason, ErrorPlace::at(absolute())); }

private:
    void need(std::size_t n, const char* what) const {
        if (n > remaining()) fail(std::string("unexpected end of data while reading ") + what);
    }
    std::span<const std::uint8_t> data_;
    std::uint64_t base_;
    std::size_t pos_ = 0;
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
