// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian and bit-packed writing into a growing byte buffer.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace swf {

// The bytecode format's variable-length unsigned integer: 7 bits a byte, low bits first, the top
// bit set on every byte but the last.
inline void appendU30(std::vector<std::uint8_t>& out, std::uint32_t v) {
    do {
        out.push_back(std::uint8_t((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
        v >>= 7;
    } while (v);
}

class ByteWriter {
public:
    std::vector<std::uint8_t>& buffer() { return out_; }
    const std::vector<std::uint8_t>& buffer() const { return out_; }
    std::size_t size() const { return out_.size(); }

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        out_.push_back(std::uint8_t(v));
        out_.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void u30(std::uint32_t v) { appendU30(out_, v); }
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void cstring(std::string_view s) {
        out_.insert(out_.end(), s.begin(), s.end());
        out_.push_back(0);
    }

    // Bit fields: most significant bit first; flushBits pads the last byte with zeros.
    void ub(unsigned n, std::uint32_t v) {
        while (n--) {
            bitBuffer_ = std::uint8_t(bitBuffer_ << 1 | ((v >> n) & 1u));
            if (++bitCount_ == 8) {
                out_.push_back(bitBuffer_);
                bitBuffer_ = 0;
                bitCount_ = 0;
            }
        }
    }
    void sb(unsigned n, std::int32_t v) { ub(n, std::uint32_t(v)); }
    void flushBits() {
        if (bitCount_) ub(8 - bitCount_, 0);
    }

private:
    std::vector<std::uint8_t> out_;
    std::uint8_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
};

// Overwrites a little-endian 16-bit value already in place (an ID, a count known only later).
inline void putU16At(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// Smallest number of bits that holds v as a signed bit field.
inline unsigned signedBitsFor(std::int32_t v) {
    if (v == 0) return 0;  // an empty field reads as zero
    std::uint32_t m = v < 0 ? ~std::uint32_t(v) : std::uint32_t(v);
    unsigned n = 1;
    while (m) {
        ++n;
        m >>= 1;
    }
    return n;
}

// Smallest signed field width that holds every value, and at least `least`.
inline unsigned signedBitsForAll(std::initializer_list<std::int32_t> values, unsigned least = 0) {
    unsigned n = least;
    for (std::int32_t v : values) n = std::max(n, signedBitsFor(v));
    return n;
}

}  // namespace swf
