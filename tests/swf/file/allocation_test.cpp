// SPDX-License-Identifier: GPL-3.0-or-later
// Memory follows the data actually present, never a length that a file declares. This binary
// counts every operator new (allocation_counter), so it runs apart from the other tests.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "base/tag_codes.h"
#include "swf_builder.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"

namespace {

using fixtures::Bytes;
namespace C = swf::TagCode;

// Peak bytes held through operator new while f runs, above what was held before.
template <typename F>
std::size_t peakDuring(F&& f) {
    allocation_counter::reset();
    f();
    return allocation_counter::peakBytesSinceReset();
}

Bytes declaring(Bytes b, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(length >> (8 * i));
    return b;
}

TEST(Allocation, ADeclaredLengthOf4GiBAllocatesNothingOfTheSort) {
    const Bytes small = fixtures::movie({fixtures::tag(C::ShowFrame, {})});
    swf::ReadOptions generous;
    generous.maxUncompressedSize = std::uint64_t(8) << 30;  // let the declared length through
    for (swf::Container c : {swf::Container::Uncompressed, swf::Container::Zlib, swf::Container::Lzma}) {
        Bytes file = declaring(c == swf::Container::Uncompressed ? small : fixtures::compress(small, c), 0xFFFFFFFFu);
        ASSERT_LT(file.size(), 100u);
        std::size_t peak = peakDuring([&] {
            swf::Movie m = swf::readMovie(file, generous);
            EXPECT_EQ(m.tags.size(), 1u);
            EXPECT_FALSE(m.warnings.empty());
        });
        EXPECT_LT(peak, 1u << 20) << swf::containerName(c);
    }
}

TEST(Allocation, DecompressionStopsAtTheLimit) {
    // 64 MiB of zeros compress to almost nothing; a 4 MiB limit must hold the output near 4 MiB.
    const Bytes bomb = fixtures::compress(
        fixtures::movie({fixtures::tag(C::DefineBinaryData, Bytes(64u << 20, 0)), fixtures::tag(C::ShowFrame, {})}),
        swf::Container::Zlib);
    swf::ReadOptions options;
    options.maxUncompressedSize = 4u << 20;
    std::size_t peak = peakDuring([&] { EXPECT_THROW(swf::readMovie(bomb, options), swf::SwfError); });
    EXPECT_LT(peak, 8u << 20);
}

TEST(Allocation, ManyTinyTagsCostAFixedAmountEach) {
    // A million empty tags: the tag list grows linearly, a few dozen bytes a tag.
    Bytes file = fixtures::movie({});
    file.resize(file.size() - 2);
    file.insert(file.end(), 2'000'000, 0);
    for (std::size_t i = file.size() - 2'000'000; i < file.size(); i += 2) file[i] = 0x40;  // ShowFrame
    file.insert(file.end(), {0, 0});
    std::size_t peak = peakDuring([&] {
        swf::Movie m = swf::readMovie(file);
        EXPECT_EQ(m.tags.size(), 1'000'000u);
        swf::buildCharacterTable(m);
    });
    EXPECT_LT(peak, 1'000'000u * 200);
}

}  // namespace
