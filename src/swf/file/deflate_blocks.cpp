// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/deflate_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"

namespace swf {
namespace {

[[noreturn]] void malformed(const std::string& why, std::uint64_t bit) {
    throw SwfError("a compressed piece is no deflate stream: " + why, ErrorPlace::at(bit / 8));
}

// Bits in the order deflate packs them (from the lowest bit of each byte up), held in a 64-bit
// buffer refilled eight bytes at a time. Past the end it reads zero bytes and counts them, so
// that a stream cut short is caught once its block ends.
class BitCursor {
public:
    explicit BitCursor(std::span<const std::uint8_t> bytes)
        : begin_(bytes.data()), next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    // Makes at least 56 bits available.
    void refill() {
        if (end_ - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next_, 8);
            buffer_ |= word << available_;
            next_ += (63 - available_) >> 3;
            available_ |= 56;
            return;
        }
        while (available_ <= 56) {
            std::uint64_t byte = 0;
            if (next_ < end_) {
                byte = *next_++;
            } else if (++pastEnd_ > 16) {
                // A complete stream is never read more than a refill ahead of its end.
                malformed("it ends inside a block", position());
            }
            buffer_ |= byte << available_;
            available_ += 8;
        }
    }
    std::uint32_t peek(int n) const { return std::uint32_t(buffer_ & ((std::uint64_t(1) << n) - 1)); }
    void consume(int n) {
        buffer_ >>= n;
        available_ -= unsigned(n);
    }
    std::uint32_t take(int n) {
        if (available_ < unsigned(n)) refill();
        const std::uint32_t value = peek(n);
        consume(n);
        return value;
    }
    std::uint64_t position() const { return std::uint64_t(next_ - begin_ + pastEnd_) * 8 - available_; }
    // Goes on from a bit position, which must lie inside the stream.
    void seek(std::uint64_t bit) {
        if (bit > std::uint64_t(end_ - begin_) * 8) malformed("it ends inside a block", bit);
        next_ = begin_ + bit / 8;
        buffer_ = 0;
        available_ = 0;
        pastEnd_ = 0;
        refill();
        consume(int(bit % 8));
    }
    // Throws when what was read so far runs past the end.
    void checkInside() const {
        if (position() > std::uint64_t(end_ - begin_) * 8) malformed("it ends inside a block", position());
    }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t buffer_ = 0;
    unsigned available_ = 0;
    std::uint64_t pastEnd_ = 0;
};

// A canonical Huffman code as one table indexed by the next maxLength bits: each entry holds the
// symbol (high bits) and its code's length (low 4 bits); length 0 marks bits no code starts with.
class HuffmanTable {
public:
    void build(std::span<const std::uint8_t> lengths, std::uint64_t bit) {
        std::array<int, 16> count{};
        for (std::uint8_t l : lengths) ++count[l];
        count[0] = 0;
        maxLength_ = 0;
        for (int l = 15; l > 0; --l)
            if (count[l] != 0) {
                maxLength_ = l;
                break;
            }
        // More codes of a length than the lengths above leave room for is no prefix code.
        int room = 1;
        for (int l = 1; l <= 15; ++l) {
            room = room * 2 - count[l];
            if (room < 0) malformed("a code is over-subscribed", bit);
        }
        std::array<std::uint32_t, 16> next{};
        std::uint32_t code = 0;
        for (int l = 1; l <= 15; ++l) {
            code = (code + std::uint32_t(count[l - 1])) << 1;
            next[l] = code;
        }
        maxLength_ = std::max(maxLength_, 1);
        entries_.assign(std::size_t(1) << maxLength_, 0);
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int l = lengths[symbol];
            if (l == 0) continue;
            std::uint32_t reversed = 0;
            for (int i = 0, c = int(next[l]++); i < l; ++i, c >>= 1) reversed = (reversed << 1) | (c & 1);
            for (std::size_t i = reversed; i < entries_.size(); i += std::size_t(1) << l)
                entries_[i] = std::uint16_t(symbol << 4 | std::size_t(l));
        }
    }

    // The next symbol; the cursor must hold at least 15 bits.
    int decode(BitCursor& in) const {
        const std::uint16_t entry = entries_[in.peek(maxLength_)];
        if ((entry & 15) == 0) malformed("a code that the block's table lacks", in.position());
        in.consume(entry & 15);
        return entry >> 4;
    }

private:
    std::vector<std::uint16_t> entries_;
    int maxLength_ = 0;
};

constexpr int kEndOfBlock = 256;

int lengthExtraBits(int symbol) { return symbol < 265 || symbol == 285 ? 0 : (symbol - 261) / 4; }
int distanceExtraBits(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

void readFixedTables(HuffmanTable& literals, HuffmanTable& distances) {
    std::array<std::uint8_t, 288> l{};
    std::fill(l.begin(), l.begin() + 144, 8);
    std::fill(l.begin() + 144, l.begin() + 256, 9);
    std::fill(l.begin() + 256, l.begin() + 280, 7);
    std::fill(l.begin() + 280, l.end(), 8);
    literals.build(l, 0);
    std::array<std::uint8_t, 30> d{};
    d.fill(5);
    distances.build(d, 0);
}

void readDynamicTables(BitCursor& in, HuffmanTable& literals, HuffmanTable& distances) {
    const std::uint64_t at = in.position();
    const int literalCount = int(in.take(5)) + 257;
    const int distanceCount = int(in.take(5)) + 1;
    const int lengthCodeCount = int(in.take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30) malformed("too many codes in a block's header", at);
    static constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> lengthCodeLengths{};
    for (int i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[std::size_t(kOrder[std::size_t(i)])] = std::uint8_t(in.take(3));
    HuffmanTable lengthCodes;
    lengthCodes.build(lengthCodeLengths, at);

    std::array<std::uint8_t, 286 + 30> lengths{};
    for (int i = 0; i < literalCount + distanceCount;) {
        in.refill();
        const int symbol = lengthCodes.decode(in);
        if (symbol < 16) {
            lengths[std::size_t(i++)] = std::uint8_t(symbol);
            continue;
        }
        int repeat = 0;
        std::uint8_t value = 0;
        if (symbol == 16) {
            if (i == 0) malformed("a repeat with nothing before it", in.position());
            value = lengths[std::size_t(i - 1)];
            repeat = 3 + int(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + int(in.take(3));
        } else {
            repeat = 11 + int(in.take(7));
        }
        if (i + repeat > literalCount + distanceCount) malformed("code lengths past their count", in.position());
        std::fill_n(lengths.begin() + i, repeat, value);
        i += repeat;
    }
    if (lengths[kEndOfBlock] == 0) malformed("a block without an end-of-block code", at);
    literals.build(std::span(lengths).first(std::size_t(literalCount)), at);
    distances.build(std::span(lengths).subspan(std::size_t(literalCount), std::size_t(distanceCount)), at);
}

void skipCodes(BitCursor& in, const HuffmanTable& literals, const HuffmanTable& distances) {
    for (;;) {
        // 56 bits hold the longest pair: a length code and its extra bits (15 + 5), a distance
        // code and its extra bits (15 + 13).
        in.refill();
        const int symbol = literals.decode(in);
        if (symbol < kEndOfBlock) continue;
        if (symbol == kEndOfBlock) break;
        if (symbol > 285) malformed("a length code out of range", in.position());
        in.consume(lengthExtraBits(symbol));
        const int distance = distances.decode(in);
        if (distance > 29) malformed("a distance code out of range", in.position());
        in.consume(distanceExtraBits(distance));
    }
    in.checkInside();
}

}  // namespace

LastDeflateBlock findLastDeflateBlock(std::span<const std::uint8_t> stream) {
    BitCursor in(stream);
    HuffmanTable fixedLiterals, fixedDistances, literals, distances;
    bool fixedRead = false;
    for (;;) {
        in.checkInside();
        const std::uint64_t header = in.position();
        const bool last = in.take(1) != 0;
        const std::uint32_t type = in.take(2);
        if (type == 0) {
            in.seek((in.position() + 7) / 8 * 8);
            const std::uint32_t length = in.take(16);
            if ((length ^ in.take(16)) != 0xFFFF) malformed("a stored block's length check fails", header);
            in.checkInside();
            in.seek(in.position() + std::uint64_t(length) * 8);
        } else if (type == 1) {
            if (!fixedRead) readFixedTables(fixedLiterals, fixedDistances);
            fixedRead = true;
            skipCodes(in, fixedLiterals, fixedDistances);
        } else if (type == 2) {
            readDynamicTables(in, literals, distances);
            skipCodes(in, literals, distances);
        } else {
            malformed("a block of the reserved type", header);
        }
        if (last) {
            in.checkInside();
            return {header, in.position()};
        }
    }
}

}  // namespace swf
