// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds small SWF files in memory for tests and benchmarks.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_writer.h"
#include "file/movie.h"
#include "tags/records.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// A rectangle of whole twips, in the order a RECT holds them.
inline swf::Rect twipsRect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax,
                           unsigned bits = 0) {
    return {swf::Twips(xMin), swf::Twips(xMax), swf::Twips(yMin), swf::Twips(yMax), bits};
}

// Bytes assembled field by field, little-endian, bit fields most significant bit first. Each
// format's builder derives from it (Self: the builder, so that calls chain) and adds its own
// encodings.
template <typename Self>
class BasicBody {
public:
    Self& u8(std::uint8_t v) {
        w_.u8(v);
        return self();
    }
    Self& u16(std::uint16_t v) {
        w_.u16(v);
        return self();
    }
    Self& u32(std::uint32_t v) {
        w_.u32(v);
        return self();
    }
    // Variable-length (ActionScript 3 style): 7 bits a byte, low bits first.
    Self& u30(std::uint32_t v) {
        do {
            w_.u8(std::uint8_t((v & 0x7f) | (v > 0x7f ? 0x80 : 0)));
            v >>= 7;
        } while (v);
        return self();
    }
    // A string with its terminating zero byte.
    Self& str(std::string_view s) {
        w_.cstring(s);
        return self();
    }
    Self& raw(std::initializer_list<std::uint8_t> b) {
        for (auto x : b) w_.u8(x);
        return self();
    }
    Self& raw(std::span<const std::uint8_t> b) {
        w_.bytes(b);
        return self();
    }
    Self& raw(const Bytes& b) { return raw(std::span<const std::uint8_t>(b)); }
    Self& append(const Self& other) { return raw(other.bytes()); }
    Self& ub(unsigned n, std::uint32_t v) {
        w_.ub(n, v);
        return self();
    }
    Self& sb(unsigned n, std::int32_t v) {
        w_.sb(n, v);
        return self();
    }
    Self& align() {
        w_.flushBits();
        return self();
    }
    // A MATRIX with only a translation.
    Self& translate(std::int32_t x, std::int32_t y) {
        swf::Matrix m;
        m.translateX = swf::Twips(x);
        m.translateY = swf::Twips(y);
        return matrix(m);
    }
    Self& matrix(const swf::Matrix& m) {
        swf::appendMatrix(w_, m);
        return self();
    }
    Self& colorTransform(const swf::ColorTransform& cx) {
        swf::appendColorTransform(w_, cx);
        return self();
    }
    Self& rgb(const swf::Rgba& c) {
        swf::appendRgb(w_, c);
        return self();
    }
    Self& rgba(const swf::Rgba& c) {
        swf::appendRgba(w_, c);
        return self();
    }
    // The whole bytes written so far (a const body cannot finish its last bit field).
    std::size_t size() const { return w_.buffer().size(); }
    const Bytes& bytes() const& { return w_.buffer(); }
    const Bytes& bytes() & {
        w_.flushBits();
        return w_.buffer();
    }
    Bytes bytes() && {
        w_.flushBits();
        return std::move(w_.buffer());
    }
    operator Bytes() const& { return bytes(); }
    operator Bytes() & { return bytes(); }
    operator Bytes() && { return std::move(*this).bytes(); }

protected:
    swf::ByteWriter w_;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A tag body.
class Body : public BasicBody<Body> {
public:
    Body& rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);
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
    std::int32_t xMinTwips = 0, yMinTwips = 0;  // where the stage starts; most start at 0,0
};

// A whole file from tag records (each made by tag()).
Bytes movie(const std::vector<Bytes>& tags, const MovieSpec& spec = {});

// A large movie of mixed tag kinds for joins and benchmarks. Each block is one frame of seven
// tags (three characters): a shape with a bitmap fill, an edit text, payloadSize bytes of
// binary data, a placement, actions, the frame end and a removal; about 2.5 KB a block with the
// default payload. At most 21000 blocks fit the character IDs. Without code, the actions are
// left out (six tags a block).
Bytes largeMovie(int blocks, int payloadSize = 2400, swf::Container container = swf::Container::Uncompressed,
                 bool withCode = true);

// Compresses an uncompressed file image into the given container.
Bytes compress(const Bytes& uncompressed, swf::Container container);

// A compressed file (zlib or LZMA) whose data inflates to `inflated` bytes, nearly all of them the
// zeros of one DefineBinaryData tag, while its header declares `declared`: a few hundred KB on
// disk (LZMA: tens of KB). Compressed a piece at a time, so that making it takes little memory.
Bytes bomb(swf::Container container, std::uint64_t inflated, std::uint32_t declared = 1000);

}  // namespace fixtures
