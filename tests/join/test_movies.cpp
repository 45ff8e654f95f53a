/*
 * Builds two kinds of SWF movie in memory. Each function collects encoded tags in a vector, in the
 * order a player reads them, and fixtures::movie turns the list into the finished bytes.
 * Definitions come before the placements that name them by character id. The tags depend on the
 * arguments alone, so a test can build the same input again.
 */
#include "test_movies.h"

#include <string>

#include "tag_facts.h"

namespace vantorel::testing {

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;

// The edit text is character 1 and is placed once, before the first frame ends, so it stays on
// show through the following frames. With frames at 0 the movie defines and places the text but
// ends no frame.
Bytes smallMovie(int frames, const std::string& text) {
    std::vector<Bytes> tags{
        fixtures::tag(C::FileAttributes, Body().u32(0)),
        fixtures::tag(C::SetBackgroundColor, Body().raw({255, 255, 255})),
        fixtures::tag(C::DefineEditText, Body().u16(1).rect(0, 4000, 0, 400).u8(0x80).u8(0).str("field").str(text)),
        fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(1).translate(100, 100)),
    };
    for (int f = 0; f < frames; ++f) tags.push_back(fixtures::tag(C::ShowFrame, {}));
    return fixtures::movie(tags);
}

Bytes largeMovie(int blocks, int payloadSize) {
    std::vector<Bytes> tags;
    tags.push_back(fixtures::tag(C::FileAttributes, Body().u32(0)));
    tags.push_back(fixtures::tag(C::SetBackgroundColor, Body().raw({255, 255, 255})));
    tags.push_back(fixtures::tag(C::DefineFont2, Body().u16(1).u8(0).u8(0).u8(0).u16(0)));
    Bytes payload(static_cast<std::size_t>(payloadSize));
    // The bytes count up by 31 and wrap at 256: 7, 38, 69 and so on, with 255 at index 8 and 30 at
    // index 9. Every block carries this same payload.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(i * 31 + 7);
    // The font holds id 1, so block 0 takes ids 2 to 4 and block 1 takes 5 to 7. The counter has
    // 16 bits: 21844 blocks end at id 65533, and one more would wrap to 0.
    std::uint16_t id = 2;
    for (int b = 0; b < blocks; ++b) {
        const std::uint16_t shape = id++, text = id++, data = id++;
        tags.push_back(fixtures::tag(C::DefineShape, Body()
                                                         .u16(shape)
                                                         .rect(0, 400, 0, 400)
                                                         .u8(1)
                                                         .u8(0x00)
                                                         .raw({0, 0, 255})
                                                         .u8(0)
                                                         .u8(0x10)
                                                         .ub(1, 0)
                                                         .ub(5, 0x02)
                                                         .ub(1, 1)
                                                         .ub(1, 0)
                                                         .ub(5, 0)
                                                         .align()));
        // Refers to font 1, defined once ahead of the blocks.
        tags.push_back(fixtures::tag(C::DefineEditText, Body()
                                                            .u16(text)
                                                            .rect(0, 2000, 0, 400)
                                                            .u8(0x81)
                                                            .u8(0)
                                                            .u16(1)
                                                            .u16(240)
                                                            .str("field")
                                                            .str("Block text number " + std::to_string(b))));
        tags.push_back(fixtures::tag(C::DefineBinaryData, Body().u16(data).u32(0).raw(payload)));
        tags.push_back(
            fixtures::tag(C::PlaceObject2, Body().u8(0x26).u16(1).u16(shape).translate(b % 500, b % 300).str("clip")));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        // The removal follows the frame end, so the clip is shown in its own frame and depth 1 is
        // free again for the next block's placement.
        tags.push_back(fixtures::tag(C::RemoveObject2, Body().u16(1)));
    }
    return fixtures::movie(tags);
}

}  // namespace vantorel::testing
