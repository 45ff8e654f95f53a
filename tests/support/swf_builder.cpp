// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf_builder.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/tag_codes.h"
#include "file/writer.h"

namespace fixtures {

Body& Body::rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
    swf::appendRect(w_, twipsRect(xMin, xMax, yMin, yMax));
    return *this;
}

Bytes tag(std::uint16_t code, const Bytes& body, bool longHeader) {
    swf::ByteWriter w;
    swf::appendTagRecord(w, code, body, longHeader);
    return w.buffer();
}

Bytes movie(const std::vector<Bytes>& tags, const MovieSpec& spec) {
    int frames = 0;
    for (const Bytes& t : tags)
        if (t.size() >= 2 && ((t[0] | t[1] << 8) >> 6) == swf::TagCode::ShowFrame) ++frames;
    swf::Header header;
    header.version = spec.version;
    header.stage =
        twipsRect(spec.xMinTwips, spec.xMinTwips + spec.widthTwips, spec.yMinTwips, spec.yMinTwips + spec.heightTwips);
    header.frameRate = swf::Fixed8::fromRaw(spec.frameRate);
    header.frameCount = std::uint16_t(spec.frameCount < 0 ? frames : spec.frameCount);
    // The writer lays out the header; the records go in as given, so that a test can hand in a
    // record broken on purpose, or leave the End tag out.
    Bytes out = swf::writeMovieToBytes(header, {});
    out.resize(out.size() - 2);  // its End tag
    for (const Bytes& t : tags) out.insert(out.end(), t.begin(), t.end());
    if (spec.endTag) out.insert(out.end(), {0, 0});
    swf::ByteWriter length;
    length.u32(std::uint32_t(out.size()));
    std::copy(length.buffer().begin(), length.buffer().end(), out.begin() + 4);
    return spec.container == swf::Container::Uncompressed ? out : compress(out, spec.container);
}

// Leaves the first eight bytes (signature, version, length) unpacked and packs the rest. The image
// must hold at least those eight, since bodySize is an unsigned difference. A container other than
// Zlib takes the LZMA path; an encoder that fails throws std::runtime_error.
Bytes compress(const Bytes& image, swf::Container container) {
    Bytes out(image.begin(), image.begin() + 8);
    const std::uint8_t* body = image.data() + 8;
    const std::size_t bodySize = image.size() - 8;
    if (container == swf::Container::Zlib) {
        out[0] = 'C';
        // compressBound gives the worst case, so one call is enough; compress2 then lowers size to
        // the bytes really written.
        uLongf size = compressBound(uLong(bodySize));
        Bytes packed(size);
        if (compress2(packed.data(), &size, body, uLong(bodySize), 6) != Z_OK) throw std::runtime_error("zlib");
        out.insert(out.end(), packed.begin(), packed.begin() + long(size));
        return out;
    }
    out[0] = 'Z';
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // Has to be set before the properties are encoded, because they tell the decoder the
    // dictionary size.
    options.dict_size = 1 << 16;
    // The raw encoder writes a bare stream without a header, so the properties are encoded apart
    // and placed in front of it. The LZMA_VLI_UNKNOWN entry ends the filter list.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint32_t propsSize = 0;
    lzma_properties_size(&propsSize, &filters[0]);
    Bytes props(propsSize);
    lzma_properties_encode(&filters[0], props.data());
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&z, filters) != LZMA_OK) throw std::runtime_error("lzma");
    // Leaves room for data that does not shrink: a 1000-byte body gets 1000 + 500 + 1024 = 2524
    // bytes. If the output did not fit, rc would not be LZMA_STREAM_END and the check below would
    // throw.
    Bytes packed(bodySize + bodySize / 2 + 1024);
    z.next_in = body;
    z.avail_in = bodySize;
    z.next_out = packed.data();
    z.avail_out = packed.size();
    lzma_ret rc = lzma_code(&z, LZMA_FINISH);
    std::size_t packedSize = packed.size() - z.avail_out;
    // Comes before the check of rc, so that the throw does not leak the encoder.
    lzma_end(&z);
    if (rc != LZMA_STREAM_END) throw std::runtime_error("lzma");
    swf::ByteWriter w;
    // Counts the stream alone, without the properties written between this size and the stream.
    w.u32(std::uint32_t(packedSize));
    out.insert(out.end(), w.buffer().begin(), w.buffer().end());
    out.insert(out.end(), props.begin(), props.end());
    out.insert(out.end(), packed.begin(), packed.begin() + long(packedSize));
    return out;
}

namespace {

// Compresses what it is fed a piece at a time into `out`, as the container's stream.
class StreamPacker {
public:
    StreamPacker(swf::Container container, Bytes& out) : zlib_(container == swf::Container::Zlib), out_(out) {
        if (zlib_) {
            if (deflateInit(&z_, 9) != Z_OK) throw std::runtime_error("zlib");
            return;
        }
        lzma_lzma_preset(&options_, 0);
        options_.dict_size = 1 << 16;
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options_}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_raw_encoder(&x_, filters) != LZMA_OK) throw std::runtime_error("lzma");
    }
    ~StreamPacker() {
        if (zlib_)
            deflateEnd(&z_);
        else
            lzma_end(&x_);
    }
    Bytes properties() {
        lzma_filter filter = {LZMA_FILTER_LZMA1, &options_};
        std::uint32_t size = 0;
        lzma_properties_size(&size, &filter);
        Bytes props(size);
        lzma_properties_encode(&filter, props.data());
        return props;
    }
    void feed(const std::uint8_t* data, std::size_t size, bool last) {
        std::uint8_t chunk[1 << 16];
        if (zlib_) {
            z_.next_in = const_cast<std::uint8_t*>(data);
            z_.avail_in = uInt(size);
            int rc;
            do {
                z_.next_out = chunk;
                z_.avail_out = sizeof chunk;
                rc = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
                out_.insert(out_.end(), chunk, chunk + (sizeof chunk - z_.avail_out));
            } while (z_.avail_out == 0 || (last && rc != Z_STREAM_END));
            return;
        }
        x_.next_in = data;
        x_.avail_in = size;
        lzma_ret rc;
        do {
            x_.next_out = chunk;
            x_.avail_out = sizeof chunk;
            rc = lzma_code(&x_, last ? LZMA_FINISH : LZMA_RUN);
            out_.insert(out_.end(), chunk, chunk + (sizeof chunk - x_.avail_out));
        } while (x_.avail_out == 0 || (last && rc != LZMA_STREAM_END));
    }

private:
    bool zlib_;
    Bytes& out_;
    z_stream z_{};
    lzma_stream x_ = LZMA_STREAM_INIT;
    lzma_options_lzma options_{};
};

}  // namespace

Bytes bomb(swf::Container container, std::uint64_t inflated, std::uint32_t declared) {
    Bytes image = movie({});
    image.resize(image.size() - 2);  // its End tag: the tag of zeros runs to the end instead
    const std::uint64_t zeros = inflated - image.size() - 6;
    Body tagHeader;
    tagHeader.u16(std::uint16_t(swf::TagCode::DefineBinaryData << 6 | 0x3f)).u32(std::uint32_t(zeros));
    image.insert(image.end(), tagHeader.bytes().begin(), tagHeader.bytes().end());

    Bytes stream;
    StreamPacker packer(container, stream);
    packer.feed(image.data() + 8, image.size() - 8, false);
    const Bytes piece(1 << 20, 0);
    for (std::uint64_t left = zeros; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, piece.size()));
        left -= n;
        packer.feed(piece.data(), n, left == 0);
    }
    Body file;
    file.raw({container == swf::Container::Zlib ? std::uint8_t('C') : std::uint8_t('Z'), 'W', 'S', image[3]});
    file.u32(declared);
    if (container == swf::Container::Lzma) file.u32(std::uint32_t(stream.size())).raw(packer.properties());
    return file.raw(stream).bytes();
}

Bytes largeMovie(int blocks, int payloadSize, swf::Container container, bool withCode) {
    std::vector<Bytes> tags;
    tags.push_back(tag(swf::TagCode::FileAttributes, Body().u32(0)));
    tags.push_back(tag(swf::TagCode::SetBackgroundColor, Body().raw({255, 255, 255})));
    Bytes pixels(4 * 16 * 16, 0x80);
    tags.push_back(tag(swf::TagCode::DefineBitsLossless2, Body().u16(1).u8(5).u16(16).u16(16).raw(pixels), true));
    tags.push_back(tag(swf::TagCode::DefineFont2, Body().u16(2).u8(0).u8(0).u8(0).u16(0)));
    Bytes payload(static_cast<std::size_t>(payloadSize));
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(i * 31 + 7);

    std::uint16_t id = 3;
    for (int b = 0; b < blocks; ++b) {
        const std::uint16_t shape = id++, text = id++, data = id++;
        tags.push_back(tag(swf::TagCode::DefineShape2, Body()
                                                           .u16(shape)
                                                           .rect(0, 400, 0, 400)
                                                           .u8(1)
                                                           .u8(0x41)
                                                           .u16(1)
                                                           .translate(0, 0)
                                                           .u8(1)
                                                           .u16(20)
                                                           .raw({0, 0, 0})
                                                           .u8(0x11)
                                                           .ub(1, 0)
                                                           .ub(5, 0x03)
                                                           .ub(5, 9)
                                                           .sb(9, 200)
                                                           .sb(9, 200)
                                                           .ub(1, 1)
                                                           .ub(1, 1)
                                                           .ub(1, 1)
                                                           .ub(4, 7)
                                                           .ub(1, 1)
                                                           .sb(9, 100)
                                                           .sb(9, -50)
                                                           .ub(1, 0)
                                                           .ub(5, 0)
                                                           .align()));
        tags.push_back(tag(swf::TagCode::DefineEditText, Body()
                                                             .u16(text)
                                                             .rect(0, 2000, 0, 400)
                                                             .u8(0x81)
                                                             .u8(0)
                                                             .u16(2)
                                                             .u16(240)
                                                             .str("field")
                                                             .str("Block text number " + std::to_string(b))));
        tags.push_back(tag(swf::TagCode::DefineBinaryData, Body().u16(data).u32(0).raw(payload)));
        tags.push_back(
            tag(swf::TagCode::PlaceObject2, Body().u8(0x26).u16(1).u16(shape).translate(b % 500, b % 300).str("clip")));
        if (withCode)
            tags.push_back(
                tag(swf::TagCode::DoAction, Body()
                                                .raw({0x96, 0x0A, 0x00, 0x00})
                                                .str("frame ")
                                                .raw({0x07})
                                                .u32(std::uint32_t(b))
                                                .raw({0x47, 0x26, 0x99, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00})));
        tags.push_back(tag(swf::TagCode::ShowFrame, {}));
        tags.push_back(tag(swf::TagCode::RemoveObject2, Body().u16(1)));
    }
    MovieSpec spec;
    spec.container = container;
    return movie(tags, spec);
}

}  // namespace fixtures
