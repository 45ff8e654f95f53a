#include "swf_builder.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "tag_facts.h"
#include "writer.h"

namespace fixtures {

Body& Body::rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
    unsigned n = std::max(
        {swf::signedBitsFor(xMin), swf::signedBitsFor(xMax), swf::signedBitsFor(yMin), swf::signedBitsFor(yMax)});
    w_.ub(5, n);
    w_.sb(n, xMin);
    w_.sb(n, xMax);
    w_.sb(n, yMin);
    w_.sb(n, yMax);
    w_.flushBits();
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
    Body head;
    head.raw({'F', 'W', 'S', spec.version}).u32(0).rect(0, spec.widthTwips, 0, spec.heightTwips);
    head.u16(spec.frameRate).u16(std::uint16_t(spec.frameCount < 0 ? frames : spec.frameCount));
    Bytes out = head.bytes();
    for (const Bytes& t : tags) out.insert(out.end(), t.begin(), t.end());
    if (spec.endTag) out.insert(out.end(), {0, 0});
    std::uint32_t length = std::uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = std::uint8_t(length >> (8 * i));
    return spec.container == swf::Container::Uncompressed ? out : compress(out, spec.container);
}

Bytes compress(const Bytes& image, swf::Container container) {
    Bytes out(image.begin(), image.begin() + 8);
    const std::uint8_t* body = image.data() + 8;
    const std::size_t bodySize = image.size() - 8;
    if (container == swf::Container::Zlib) {
        out[0] = 'C';
        uLongf size = compressBound(uLong(bodySize));
        Bytes packed(size);
        if (compress2(packed.data(), &size, body, uLong(bodySize), 6) != Z_OK) throw std::runtime_error("zlib");
        out.insert(out.end(), packed.begin(), packed.begin() + long(size));
        return out;
    }
    out[0] = 'Z';
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 16;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint32_t propsSize = 0;
    lzma_properties_size(&propsSize, &filters[0]);
    Bytes props(propsSize);
    lzma_properties_encode(&filters[0], props.data());
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&z, filters) != LZMA_OK) throw std::runtime_error("lzma");
    Bytes packed(bodySize + bodySize / 2 + 1024);
    z.next_in = body;
    z.avail_in = bodySize;
    z.next_out = packed.data();
    z.avail_out = packed.size();
    lzma_ret rc = lzma_code(&z, LZMA_FINISH);
    std::size_t packedSize = packed.size() - z.avail_out;
    lzma_end(&z);
    if (rc != LZMA_STREAM_END) throw std::runtime_error("lzma");
    swf::ByteWriter w;
    w.u32(std::uint32_t(packedSize));
    out.insert(out.end(), w.buffer().begin(), w.buffer().end());
    out.insert(out.end(), props.begin(), props.end());
    out.insert(out.end(), packed.begin(), packed.begin() + long(packedSize));
    return out;
}

}  // namespace fixtures
