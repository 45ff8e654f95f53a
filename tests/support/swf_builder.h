#pragma once
// Builds small SWF files in memory for tests and benchmarks.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "byte_writer.h"
#include "movie.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// A body assembled field by field.
class Body {
public:
    Body& u8(std::uint8_t v) {
        w_.u8(v);
        return *this;
    }
    Body& u16(std::uint16_t v) {
        w_.u16(v);
        return *this;
    }
    Body& u32(std::uint32_t v) {
        w_.u32(v);
        return *this;
    }
    Body& str(std::string_view s) {
        w_.cstring(s);
        return *this;
    }
    Body& raw(std::initializer_list<std::uint8_t> b) {
        for (auto x : b) w_.u8(x);
        return *this;
    }
    Body& raw(const Bytes& b) {
        w_.bytes(b);
        return *this;
    }
    Body& ub(unsigned n, std::uint32_t v) {
        w_.ub(n, v);
        return *this;
    }
    Body& sb(unsigned n, std::int32_t v) {
        w_.sb(n, v);
        return *this;
    }
    Body& align() {
        w_.flushBits();
        return *this;
    }
    // A MATRIX with only a translation.
    Body& translate(std::int32_t x, std::int32_t y) {
        w_.ub(1, 0);
        w_.ub(1, 0);
        unsigned n = std::max(swf::signedBitsFor(x), swf::signedBitsFor(y));
        w_.ub(5, n);
        w_.sb(n, x);
        w_.sb(n, y);
        w_.flushBits();
        return *this;
    }
    Body& rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);
    std::size_t size() const { return const_cast<swf::ByteWriter&>(w_).buffer().size(); }
    Bytes bytes() {
        w_.flushBits();
        return w_.buffer();
    }
    operator Bytes() { return bytes(); }

private:
    swf::ByteWriter w_;
};

// A tag record: short header when the body allows it, unless forced long.
Bytes tag(std::uint16_t code, const Bytes& body, bool longHeader = false);

struct MovieSpec {
    std::uint8_t version = 10;
    swf::Container container = swf::Container::Uncompressed;
    std::int32_t widthTwips = 550 * 20, heightTwips = 400 * 20;
    std::uint16_t frameRate = 24 << 8;
    int frameCount = -1;  // -1: the number of ShowFrame tags
    bool endTag = true;
};

// A whole file from tag records (each made by tag()).
Bytes movie(const std::vector<Bytes>& tags, const MovieSpec& spec = {});

// A large movie of mixed tag kinds for joins and benchmarks. Each block is one frame of seven
// tags (three characters): a shape with a bitmap fill, an edit text, payloadSize bytes of
// binary data, a placement, actions, the frame end and a removal; about 2.5 KB a block with the
// default payload. At most 21000 blocks fit the character IDs.
Bytes largeMovie(int blocks, int payloadSize = 2400, swf::Container container = swf::Container::Uncompressed);

// Compresses an uncompressed file image into the given container.
Bytes compress(const Bytes& uncompressed, swf::Container container);

}  // namespace fixtures
