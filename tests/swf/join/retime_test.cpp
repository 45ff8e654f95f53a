// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a movie at a higher frame rate at its own pace: how many output frames each of its
// frames takes, and the bodies that change with that.
#include "join/retime.h"

#include <gtest/gtest.h>

#include "base/byte_reader.h"
#include "base/tag_codes.h"
#include "file/tag_stream.h"
#include "swf_builder.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

constexpr swf::Fixed8 fps(double rate) { return swf::Fixed8::fromRaw(std::uint16_t(rate * 256)); }

TEST(FrameRetiming, EachFrameLastsItsOwnTimeInOutputFrames) {
    struct Case {
        const char* name;
        swf::Fixed8 own, output;
        std::vector<std::size_t> copies;  // of the first frames
    };
    const Case cases[] = {
        {"a whole multiple", fps(12), fps(24), {2, 2, 2, 2}},
        {"no whole multiple: the extra frames spread evenly", fps(10), fps(24), {2, 3, 2, 3, 2}},
        {"nearly the same rate", fps(25), fps(30), {1, 1, 2, 1, 1, 1, 1, 2, 1, 1}},
        {"the same rate", fps(24), fps(24), {1, 1, 1}},
        {"a faster movie: frames are never dropped", fps(30), fps(12), {1, 1, 1}},
        {"a movie without a rate", swf::Fixed8(), fps(24), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::FrameRetiming timing(c.own, c.output);
        std::vector<std::size_t> copies;
        std::size_t total = 0;
        for (std::size_t f = 0; f < c.copies.size(); ++f) {
            copies.push_back(timing.copies(f));
            total += copies.back();
        }
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(timing.framesFor(c.copies.size()), total);
        EXPECT_EQ(timing.active(), c.own != swf::Fixed8() && c.output > c.own);
    }
}

// A 12 fps clip with MP3 stream sound, shown at 24 fps: every frame twice, its blocks once, its
// head announcing half the samples a frame.
TEST(FrameRetiming, SpritesRepeatTheirFramesAndAnnounceTheirSoundPerOutputFrame) {
    const Bytes head = Body().u8(0x2E).u8(0x2E).u16(1838).u16(0);
    const Bytes block = Body().u16(1152).u16(0).raw({0xFF, 0xFB, 0x90, 0x00});
    const Bytes sprite = Body()
                             .u16(7)
                             .u16(2)
                             .raw(fixtures::tag(C::SoundStreamHead2, head))
                             .raw(fixtures::tag(C::SoundStreamBlock, block))
                             .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(3)))
                             .raw(fixtures::tag(C::ShowFrame, {}))
                             .raw(fixtures::tag(C::SoundStreamBlock, block))
                             .raw(fixtures::tag(C::ShowFrame, {}))
                             .raw({0, 0});
    const swf::FrameRetiming timing(fps(12), fps(24));
    const Bytes out = timing.sprite(sprite);
    swf::ByteReader r(out);
    EXPECT_EQ(r.u16(), 7);  // the ID stays
    EXPECT_EQ(r.u16(), 4);  // frame count
    std::vector<swf::Tag> tags;
    swf::readTagStream(r, tags);
    std::vector<std::uint16_t> codes;
    for (const swf::Tag& t : tags) codes.push_back(t.code);
    EXPECT_EQ(codes,
              (std::vector<std::uint16_t>{C::SoundStreamHead2, C::SoundStreamBlock, C::PlaceObject2, C::ShowFrame,
                                          C::ShowFrame, C::SoundStreamBlock, C::ShowFrame, C::ShowFrame}));
    ASSERT_EQ(tags[0].body.size(), head.size());
    EXPECT_EQ(tags[0].body[2] | tags[0].body[3] << 8, 919);
    EXPECT_TRUE(std::equal(tags[1].body.begin(), tags[1].body.end(), block.begin(), block.end()));

    // At its own rate nothing changes; a sprite that cannot be read is copied as it stands.
    EXPECT_EQ(swf::FrameRetiming(fps(24), fps(24)).sprite(sprite), sprite);
    const Bytes cut(sprite.begin(), sprite.begin() + 9);  // inside the head
    EXPECT_EQ(timing.sprite(cut), cut);
    // Nor is one that would need more frames than a timeline holds (1/256 fps shown at 255).
    const swf::FrameRetiming slowest(swf::Fixed8::fromRaw(1), fps(255));
    EXPECT_FALSE(slowest.fits(2));
    EXPECT_EQ(slowest.sprite(sprite), sprite);
}

}  // namespace
