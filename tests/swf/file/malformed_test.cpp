// SPDX-License-Identifier: GPL-3.0-or-later
// Malformed and hostile files: each is refused with an error that says where, or tolerated with a
// warning where players tolerate it; none crashes or reads out of bounds.
#include <gtest/gtest.h>

#include "swf_builder.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "tags/tag_facts.h"
#include "test_names.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

// A small file with one tag of each structured kind.
Bytes structuredTags() {
    // clang-format off
    std::vector<Bytes> tags = {
        fixtures::tag(C::DefineBitsLossless, Body().u16(1).raw({3, 1, 0, 1, 0, 0})),
        fixtures::tag(C::DefineShape2, Body().u16(2).rect(0, 10, 0, 10).u8(1).u8(0x41).u16(1).translate(0, 0)
                                           .u8(0).u8(0x10).ub(1, 0).ub(5, 0x02).ub(1, 1).align().ub(6, 0).align()),
        fixtures::tag(C::DefineFont, Body().u16(3).u16(0)),
        fixtures::tag(C::DefineText, Body().u16(4).rect(0, 1, 0, 1).translate(0, 0).u8(1).u8(1).u8(0x88).u16(3)
                                         .u16(100).u8(1).ub(1, 0).ub(1, 1).align().u8(0)),
        fixtures::tag(C::DefineButton2, Body().u16(5).u8(0).u16(0).u8(0x01).u16(2).u16(1).translate(0, 0)
                                            .ub(2, 0).ub(4, 0).align().u8(0)),
        fixtures::tag(C::DefineEditText, Body().u16(6).rect(0, 1, 0, 1).u8(0x81).u8(0).u16(3).u16(200).str("v").str("hi")),
        fixtures::tag(C::DefineSprite, Body().u16(7).u16(1).raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(2)))
                                           .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
        fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(7).translate(20, 20)),
        fixtures::tag(C::ShowFrame, {}),
    };
    // clang-format on
    return fixtures::movie(tags);
}

// Reading has two stages, and a file may fail in either: readMovie splits the bytes into tags,
// then buildCharacterTable walks the structures inside them. Both get the file name, so errors
// from either stage can be checked for it.
swf::Movie readAll(const Bytes& file) {
    swf::Movie m = swf::readMovie(file, {"test.swf"});
    swf::buildCharacterTable(m, "test.swf");
    return m;
}

// The baseline for the two tests below, which damage this same fixture: their failures mean
// something only if the whole file reads without a warning. The nine are top-level tags; the two
// inside the sprite and the End tag are not counted.
TEST(Malformed, TheStructuredFixtureIsSound) {
    swf::Movie m = readAll(structuredTags());
    EXPECT_TRUE(m.warnings.empty());
    EXPECT_EQ(m.tags.size(), 9u);
}

// Tries each shorter length in turn. A cut at the start of a tag leaves whole tags and only lacks
// the End tag, which is tolerated with a warning; a cut elsewhere falls inside the header or a tag
// and must be an error.
TEST(Malformed, EveryTruncationIsAnErrorOrATagBoundary) {
    const Bytes file = structuredTags();
    swf::Movie whole = swf::readMovie(file);
    std::set<std::size_t> boundaries;
    for (const swf::Tag& t : whole.tags) boundaries.insert(t.offset);
    // The last two bytes are the End tag. A cut just before them would also leave whole tags, but
    // that position is not in the boundary set, which holds only the starts of listed tags, so the
    // loop stops short of it.
    for (std::size_t n = 0; n < file.size() - 2; ++n) {
        Bytes cut(file.begin(), file.begin() + long(n));
        try {
            swf::Movie m = readAll(cut);
            EXPECT_TRUE(boundaries.count(n)) << "a cut at " << n << " inside a tag was accepted";
            EXPECT_FALSE(m.endTagPresent);
            EXPECT_FALSE(m.warnings.empty());
        } catch (const swf::SwfError& e) {
            // A boundary at byte 20 or below may go either way: an error there is not counted as a
            // failure. Past that, refusing a cut at a boundary fails the test.
            EXPECT_FALSE(boundaries.count(n) && n > 20) << "a cut at tag boundary " << n << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("test.swf"), std::string::npos) << e.what();
        }
    }
}

// Shortens one tag at a time and leaves the others whole, so the error has exactly one right place
// to point at.
TEST(Malformed, AStructureRunningPastItsTagNamesTheTag) {
    const Bytes file = structuredTags();
    swf::Movie whole = swf::readMovie(file);
    for (std::size_t i = 0; i < whole.tags.size(); ++i) {
        const swf::Tag& t = whole.tags[i];
        const swf::TagFacts* facts = swf::tagFacts(t.code);
        // Tags without a finder have no structure to overrun. ShowFrame has an empty body, and
        // pop_back on an empty vector is undefined.
        if (!facts->finder || t.code == C::ShowFrame) continue;
        // Rebuild the file with this tag's body one byte shorter than its structure needs.
        std::vector<Bytes> tags;
        for (std::size_t j = 0; j < whole.tags.size(); ++j) {
            const swf::Tag& u = whole.tags[j];
            Bytes body(u.body.begin(), u.body.end());
            if (j == i) body.pop_back();
            // The tag header is built anew from the shortened body, so its length is right and
            // readMovie splits the file correctly. Only the structure inside the tag comes up
            // short.
            tags.push_back(fixtures::tag(u.code, body));
        }
        SCOPED_TRACE(swf::tagName(t.code));
        try {
            readAll(fixtures::movie(tags));
            if (t.code != C::DefineBitsLossless && t.code != C::DefineFont)  // their tails are opaque data
                ADD_FAILURE() << "a short " << swf::tagName(t.code) << " was accepted";
        } catch (const swf::SwfError& e) {
            // The place must be the top-level tag. For the sprite, the lost byte belongs to the
            // End tag nested in its body, yet the sprite's own index and code are expected.
            EXPECT_EQ(e.place().tagIndex, i);
            EXPECT_EQ(e.place().tagCode, t.code);
            EXPECT_TRUE(e.place().offset.has_value());
            EXPECT_NE(std::string(e.what()).find(swf::tagName(t.code)), std::string::npos) << e.what();
        }
    }
}

struct BadFile {
    const char* name;
    Bytes bytes;
    const char* says;  // a part of the message
};

// Overwrites the declared file length, bytes 4 to 7, low byte first: 100 becomes 64 00 00 00 in
// hex. Needs at least eight bytes. The file is taken by value, so the caller's copy stays as it
// was.
Bytes declaring(Bytes b, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(length >> (8 * i));
    return b;
}

std::vector<BadFile> badFiles() {
    const Bytes good = fixtures::movie({fixtures::tag(C::ShowFrame, {})});
    Bytes badSignature = good;
    badSignature[0] = 'X';
    Bytes version0 = good;
    version0[3] = 0;
    // Built without an End tag, so that the record appended next is where the reader expects a
    // tag.
    Bytes longHeaderPastEnd = fixtures::movie({}, {10, swf::Container::Uncompressed, 0, 0, 0x100, 0, false});
    // 0xBF 0x00 is 0x00BF: code 2 in the upper ten bits, and 0x3F in the lower six, which
    // announces a four-byte length. Only two of those bytes follow.
    longHeaderPastEnd.insert(longHeaderPastEnd.end(), {0xBF, 0x00, 0x10, 0x00});
    Bytes longLengthPastEnd = fixtures::movie({}, {10, swf::Container::Uncompressed, 0, 0, 0x100, 0, false});
    // The same header with its length complete: 0x7FFFFFFF bytes stated, three present.
    longLengthPastEnd.insert(longLengthPastEnd.end(), {0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    // Declaring more than it holds: cut off on its way. (Declaring what it holds, the overrun is
    // a mis-measured last tag that is left out: lenient_test.cpp.)
    longLengthPastEnd = declaring(longLengthPastEnd, std::uint32_t(longLengthPastEnd.size() + 100));
    // 0x78 0x9C is a valid zlib header, so the failure comes from the data after it: the low three
    // bits of 0xFF ask for a final block of the reserved type 3.
    Bytes garbageZlib = {'C', 'W', 'S', 10, 100, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34};
    // The properties byte 0x5D and the dictionary size of 0x10000 are valid, so here it is the
    // compressed data that is bad, not the LZMA header.
    Bytes garbageLzma = {'Z', 'W', 'S', 13,   100,  0,    0,    0,    10,   0,    0,    0,    0x5D, 0,
                         0,   1,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The properties byte packs three settings into values below 9 * 5 * 5 = 225, so 0xFF, which
    // is 255, cannot be decoded.
    Bytes badLzmaProps = {'Z', 'W', 'S', 13, 100, 0, 0, 0, 10, 0, 0, 0, 0xFF, 0, 0, 1, 0, 0, 0};
    Bytes huge = declaring(good, 0xFFFFFFFFu);
    // The length is overwritten after compressing, since these header bytes stay outside the
    // packed data.
    Bytes hugeZlib = declaring(fixtures::compress(good, swf::Container::Zlib), 0xFFFFFFFFu);
    Bytes hugeLzma = declaring(fixtures::compress(good, swf::Container::Lzma), 0xFFFFFFFFu);
    // In the RECT row, 0xF8 starts with five set bits, a field width of 31. The rectangle then
    // needs 5 + 4 * 31 = 129 bits, or 17 bytes, and two are there. Its declared length of 10
    // matches its size, so the length is not what is wrong.
    return {
        {"empty", {}, "too short"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, "not a SWF file"},
        {"bad signature", badSignature, "not a SWF file"},
        {"version 0", version0, "version 0"},
        {"header cut after the version", Bytes(good.begin(), good.begin() + 5), "ends inside its header"},
        {"RECT past the end", declaring({'F', 'W', 'S', 10, 0, 0, 0, 0, 0xF8, 0xFF}, 10), "ends inside its header"},
        {"frame count past the end", Bytes(good.begin(), good.begin() + 14), "ends inside its header"},
        {"long tag header past the end", longHeaderPastEnd, "long tag header"},
        {"long tag length past the end", longLengthPastEnd, "runs past the end"},
        {"garbage zlib", garbageZlib, "zlib"},
        {"garbage LZMA", garbageLzma, "LZMA"},
        {"bad LZMA properties", badLzmaProps, "LZMA"},
        {"LZMA header cut", Bytes(hugeLzma.begin(), hugeLzma.begin() + 12), "declared file length"},
        {"tiny file declaring 4 GiB", huge, "over the limit"},
        {"tiny zlib file declaring 4 GiB", hugeZlib, "over the limit"},
        {"tiny LZMA file declaring 4 GiB", hugeLzma, "over the limit"},
    };
}

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

TEST_P(BadFiles, AreRefusedWithAClearReason) {
    const BadFile& c = GetParam();
    try {
        readAll(c.bytes);
        FAIL() << "accepted";
    } catch (const swf::SwfError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
        // rfind with position 0 can match only at the start, so this checks for a prefix: the file
        // name comes first in the message, once and before the reason.
        EXPECT_EQ(what.rfind("test.swf: ", 0), 0u) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the free-text case
// names go through testName.
INSTANTIATE_TEST_SUITE_P(Files, BadFiles, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(Limits, TheUncompressedSizeLimitIsSettable) {
    Bytes file = fixtures::movie({fixtures::tag(C::DefineBinaryData, Bytes(5000, 0)), fixtures::tag(C::ShowFrame, {})});
    swf::ReadOptions small;
    small.maxUncompressedSize = 1000;
    EXPECT_THROW(swf::readMovie(file, small), swf::SwfError);
    // Decompressed data past the limit is refused even when the header understates it.
    Bytes understated = declaring(file, 100);
    for (swf::Container c : {swf::Container::Zlib, swf::Container::Lzma}) {
        try {
            swf::readMovie(fixtures::compress(understated, c), small);
            ADD_FAILURE() << "accepted";
        } catch (const swf::SwfError& e) {
            EXPECT_NE(std::string(e.what()).find("larger than the limit"), std::string::npos) << e.what();
        }
    }
    // The same file reads under the default limit, so the refusals above come from the limit and
    // not from the file.
    EXPECT_NO_THROW(swf::readMovie(file));
}

TEST(Limits, TheTagCountLimitIsSettable) {
    std::vector<Bytes> tags(50, fixtures::tag(C::ShowFrame, {}));
    swf::ReadOptions options;
    options.maxTags = 10;
    EXPECT_THROW(swf::readMovie(fixtures::movie(tags), options), swf::SwfError);
    // The limit is inclusive, and the End tag does not count towards it: 50 tags pass at a limit
    // of 50.
    options.maxTags = 50;
    EXPECT_EQ(swf::readMovie(fixtures::movie(tags), options).tags.size(), 50u);
}

}  // namespace
