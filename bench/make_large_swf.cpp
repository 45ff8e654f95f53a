// Writes a large SWF file of mixed tag kinds for benchmarks:
//   make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD]
// Each block is one frame of seven tags (three characters): a shape with a bitmap fill, an edit text, a block of
// binary data, a placement, actions, the frame end and a removal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "swf_builder.h"
#include "tag_facts.h"

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_large_swf OUTPUT (fws|cws) [BLOCKS] [PAYLOAD]\n");
        return 2;
    }
    const bool zlib = std::strcmp(argv[2], "cws") == 0;
    const int blocks = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int payloadSize = argc > 4 ? std::atoi(argv[4]) : 2400;  // bytes of binary data a block
    if (blocks < 1 || blocks > 21000) {
        std::fprintf(stderr, "make_large_swf: BLOCKS must be 1 to 21000 (three characters a block)\n");
        return 2;
    }
    if (payloadSize < 0 || payloadSize > (1 << 24)) {
        std::fprintf(stderr, "make_large_swf: PAYLOAD must be 0 to 16 MiB\n");
        return 2;
    }

    std::vector<Bytes> tags;
    tags.push_back(fixtures::tag(C::FileAttributes, Body().u32(0)));
    tags.push_back(fixtures::tag(C::SetBackgroundColor, Body().raw({255, 255, 255})));
    Bytes pixels(4 * 16 * 16, 0x80);
    tags.push_back(fixtures::tag(C::DefineBitsLossless2, Body().u16(1).u8(5).u16(16).u16(16).raw(pixels), true));
    tags.push_back(fixtures::tag(C::DefineFont2, Body().u16(2).u8(0).u8(0).u8(0).u16(0)));
    Bytes payload(static_cast<std::size_t>(payloadSize));
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(i * 31 + 7);

    std::uint16_t id = 3;
    for (int b = 0; b < blocks; ++b) {
        const std::uint16_t shape = id++, text = id++, data = id++;
        tags.push_back(fixtures::tag(C::DefineShape2, Body()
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
        tags.push_back(fixtures::tag(C::DefineEditText, Body()
                                                            .u16(text)
                                                            .rect(0, 2000, 0, 400)
                                                            .u8(0x81)
                                                            .u8(0)
                                                            .u16(2)
                                                            .u16(240)
                                                            .str("field")
                                                            .str("Block text number " + std::to_string(b))));
        tags.push_back(fixtures::tag(C::DefineBinaryData, Body().u16(data).u32(0).raw(payload)));
        tags.push_back(
            fixtures::tag(C::PlaceObject2, Body().u8(0x26).u16(1).u16(shape).translate(b % 500, b % 300).str("clip")));
        tags.push_back(fixtures::tag(C::DoAction, Body()
                                                      .raw({0x96, 0x0A, 0x00, 0x00})
                                                      .str("frame ")
                                                      .raw({0x07})
                                                      .u32(std::uint32_t(b))
                                                      .raw({0x47, 0x26, 0x99, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00})));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        tags.push_back(fixtures::tag(C::RemoveObject2, Body().u16(1)));
    }
    fixtures::MovieSpec spec;
    spec.container = zlib ? swf::Container::Zlib : swf::Container::Uncompressed;
    Bytes file = fixtures::movie(tags, spec);
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    std::fprintf(stderr, "%s: %zu tags, %zu bytes\n", argv[1], tags.size() + 1, file.size());
    return 0;
}
