// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile files: each ends in a clear error or a correct read, and the reader's own account of
// what it allocated stays within a fixed multiple of the bytes present plus the size limit.
#include <gtest/gtest.h>

#include <functional>

#include "base/read_stats.h"
#include "base/tag_codes.h"
#include "swf_builder.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "test_names.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

// Feeds oversized, truncated and lying files to the reader under an 8 MiB limit and expects either
// the right error or a correct read. Each row of cases() becomes one test, which builds its file,
// reads it and builds its character table. Memory is then judged by the figures the reader leaves
// in ReadStats, after an expected error as well as after a success. A separate test at the end
// shows that those figures do count the image and the tags, without which the memory bound would
// prove nothing.
constexpr std::uint64_t kLimit = 8u << 20;

// Overwrites bytes 4 to 7, low byte first, so the file needs at least eight bytes. These stay
// uncompressed in every container, which lets callers patch a file after compressing it.
Bytes declaring(Bytes b, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(length >> (8 * i));
    return b;
}

// 64 MiB of zeros in one tag, declared as a 100-byte file: compresses to almost nothing.
Bytes bomb(swf::Container c) {
    // Static so that the zlib and LZMA rows share one 64 MiB image, eight times the limit.
    static const Bytes image = fixtures::movie({fixtures::tag(C::DefineBinaryData, Bytes(64u << 20, 0))});
    // With only 100 bytes declared, a check of the header finds nothing; the limit has to be
    // applied to the output as it grows.
    return declaring(fixtures::compress(image, c), 100);
}

Bytes emptyTags(std::size_t count) {
    Bytes file = fixtures::movie({});
    // Removes the End tag so that the new tags come before it; it is put back after the loop. 0x40
    // 0x00 is 1 << 6 | 0, code 1 with no body.
    file.resize(file.size() - 2);
    for (std::size_t i = 0; i < count; ++i) file.insert(file.end(), {0x40, 0x00});  // ShowFrame
    file.insert(file.end(), {0, 0});
    return file;
}

Bytes nestedSprites(int depth) {
    Bytes inner = {0, 0};  // End
    // Builds from the inside out: the innermost sprite gets id `depth`, the outermost id 1.
    for (int d = depth; d >= 1; --d)
        inner = fixtures::tag(C::DefineSprite, Body().u16(std::uint16_t(d)).u16(1).raw(inner).raw({0, 0}));
    return fixtures::movie({inner, fixtures::tag(C::ShowFrame, {})});
}

struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
    const char* error;  // part of the message; nullptr: the file reads correctly
    std::function<void(const swf::Movie&)> check = nullptr;
};

std::vector<HostileCase> cases() {
    return {
        {"zlib bomb declaring a small size", [] { return bomb(swf::Container::Zlib); }, "larger than the limit"},
        {"LZMA bomb declaring a small size", [] { return bomb(swf::Container::Lzma); }, "larger than the limit"},
        {"zlib file declaring 4 GiB",
         [] { return declaring(fixtures::compress(fixtures::movie({}), swf::Container::Zlib), 0xFFFFFFFFu); },
         "over the limit"},
        {"LZMA file declaring 4 GiB",
         [] { return declaring(fixtures::compress(fixtures::movie({}), swf::Container::Lzma), 0xFFFFFFFFu); },
         "over the limit"},
        {"a million empty tags", [] { return emptyTags(1'000'000); }, nullptr,
         [](const swf::Movie& m) { EXPECT_EQ(m.tags.size(), 1'000'000u); }},
        {"more tags than the limit", [] { return emptyTags(swf::kDefaultMaxTags + 1); }, "tags, the most accepted"},
        {"sprites nested 200 deep", [] { return nestedSprites(200); }, "a sprite nested inside a sprite"},
        {"a tag length past the end",
         [] {
             Bytes f = fixtures::movie({fixtures::tag(C::DoAction, Bytes(100, 0))});
             f.resize(f.size() - 40);
             return f;
         },
         "runs past the end of the data"},
        {"a shape whose fill style count lies",
         [] {
             // clang-format off
             return fixtures::movie({fixtures::tag(C::DefineShape2, Body().u16(1).rect(0, 1, 0, 1).u8(0xFF).u16(0xFFFF)
                                                                      .raw({0, 1, 2, 3}))});
             // clang-format on
         },
         "unexpected end of data"},
        {"a shape whose line style count lies",
         [] {
             // clang-format off
             return fixtures::movie({fixtures::tag(C::DefineShape3, Body().u16(1).rect(0, 1, 0, 1).u8(0).u8(0xFF)
                                                                      .u16(0xFFFF).raw({0, 1, 2}))});
             // clang-format on
         },
         "unexpected end of data"},
        {"a text record whose glyph count lies",
         [] {
             // clang-format off
             return fixtures::movie({fixtures::tag(C::DefineText, Body().u16(1).rect(0, 1, 0, 1).translate(0, 0)
                                                                    .u8(16).u8(16).u8(0x80).u8(255).raw({1, 2, 3}))});
             // clang-format on
         },
         "unexpected end of data"},
        {"a button whose records never end",
         [] {
             return fixtures::movie(
                 {fixtures::tag(C::DefineButton2, Body().u16(1).u8(0).u16(0).u8(0x01).u16(2).u16(1))});
         },
         "unexpected end of data"},
    };
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Hostile, EndsCleanlyWithinBoundedMemory) {
    const HostileCase& c = GetParam();
    const Bytes file = c.make();
    swf::ReadStats stats;
    swf::ReadOptions options;
    options.fileName = "hostile.swf";
    options.maxUncompressedSize = kLimit;
    options.stats = &stats;
    try {
        swf::Movie m = swf::readMovie(file, options);
        swf::buildCharacterTable(m, options.fileName);
        // Reached only when nothing was thrown, so a row that names an error fails here.
        EXPECT_EQ(c.error, nullptr) << "accepted";
        if (c.check) c.check(m);
    } catch (const swf::SwfError& e) {
        // Ends the test on an unexpected error, before the null pointer could reach find below.
        ASSERT_NE(c.error, nullptr) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        // rfind from position 0 gives 0 only if the message starts with the file name.
        EXPECT_EQ(std::string(e.what()).rfind("hostile.swf: ", 0), 0u) << e.what();
    }
    // A fixed multiple of the data present (uncompressed) plus the limit: the ones that declare
    // 4 GiB or lie about their counts hold almost nothing.
    const std::uint64_t present = std::max<std::uint64_t>(file.size(), stats.dataBytes);
    // For a file of a few bytes this allows about 25 MiB, far below the 4 GiB that some rows
    // declare.
    EXPECT_LE(stats.peakBytes, 96 * present + 3 * kLimit + (1u << 20))
        << "peak " << stats.peakBytes << " for " << present << " bytes present";
    EXPECT_LE(stats.dataBytes, kLimit + 1);
}

// Test names may hold only letters, digits and underscores, so the row names with their spaces are
// converted.
INSTANTIATE_TEST_SUITE_P(Files, Hostile, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(ReadStats, AccountsTheDecompressedImageAndTheTagList) {
    // The account is real: a file of many tags, compressed, shows at least its image and tags.
    const Bytes image = emptyTags(100'000);
    swf::ReadStats stats;
    swf::ReadOptions options;
    options.stats = &stats;
    swf::Movie m = swf::readMovie(fixtures::compress(image, swf::Container::Zlib), options);
    EXPECT_GE(stats.peakBytes, image.size() + m.tags.size() * sizeof(swf::Tag));
    EXPECT_GE(stats.heldBytes, m.tags.size() * sizeof(swf::Tag));
}

}  // namespace
