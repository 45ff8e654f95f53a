// SPDX-License-Identifier: GPL-3.0-or-later
// Cases of (version, file bytes, expected values) that both the reader and the writer must agree
// with: the reader turns the bytes into the values, the writer turns the values into the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "base/tag_codes.h"
#include "file/writer.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "test_names.h"

namespace {

// Copies the image the reader holds into a vector, so that a test can compare it with the bytes of
// a whole file in one EXPECT_EQ.
std::vector<std::uint8_t> imageOf(const swf::Movie& m) { return {m.image.begin(), m.image.end()}; }

using fixtures::Bytes;
using swf::Container;

// What the reader must report of one tag. The body size leaves out the tag's own header, and
// longHeader is kept apart from it because a body under 63 bytes may be stored in either form,
// which the writer has to reproduce.
struct ExpectedTag {
    std::uint16_t code;
    std::size_t bodySize;
    bool longHeader;
};

struct FileCase {
    const char* name;
    Bytes file;
    std::uint8_t version;
    swf::Rect stage;
    std::uint16_t frameRate, frameCount;
    std::vector<ExpectedTag> tags;
};

// Fills bytes 4 to 7 with the size of the file, low byte first, so the cases can leave zeros
// there. It needs at least 8 bytes and has to run once the file is complete: the 25 bytes of the
// 550x400 case give 25, 0, 0, 0.
Bytes withLength(Bytes b) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(b.size() >> (8 * i));
    return b;
}

// Each file ends with the two zero bytes of an End tag. A tag header is a little-endian 16-bit
// number, the code times 64 plus the length: 0x7F 0x02 is 0x027F = 639 = 9 * 64 + 63, so code 9
// with its length in the four bytes that follow. In the last case 0x36 starts with 00110, a field
// width of 6, and the next six bits 110000 are -16, for which 5 bits would do.
std::vector<FileCase> fileCases() {
    // clang-format off
    return {
        {"empty stage, no tags", withLength({'F', 'W', 'S', 1, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x00}),
         1, fixtures::twipsRect(0, 0, 0, 0), 0x0C00, 1, {}},
        // RECT 0..11000 x 0..8000 in 15-bit fields: 5+4*15 = 65 bits, 9 bytes.
        {"550x400 at 24 fps with one frame",
         withLength({'F', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x18,
                     0x01, 0x00, 0x40, 0x00, 0x00, 0x00}),
         10, fixtures::twipsRect(0, 11000, 0, 8000), 0x1800, 1, {{swf::TagCode::ShowFrame, 0, false}}},
        {"a short body kept in a long header",
         withLength({'F', 'W', 'S', 8, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x7F, 0x02, 0x03, 0x00, 0x00, 0x00,
                     0xFF, 0xFF, 0xFF, 0x00, 0x00}),
         8, fixtures::twipsRect(0, 0, 0, 0), 0x0C00, 0, {{swf::TagCode::SetBackgroundColor, 3, true}}},
        {"62 bytes fit a short header",
         [] {
             Bytes b = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00};
             b.push_back(0xBE);  // code 2, length 62
             b.push_back(0x00);
             b.insert(b.end(), 62, 0x11);
             b.insert(b.end(), {0, 0});
             // The length goes in last, since it counts everything pushed above: 13 + 2 + 62 + 2 =
             // 79 bytes.
             return withLength(b);
         }(),
         9, fixtures::twipsRect(0, 0, 0, 0), 0x0C00, 0, {{swf::TagCode::DefineShape, 62, false}}},
        {"63 bytes need a long header",
         [] {
             Bytes b = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00};
             // 0x00BF is 191 = 2 * 64 + 63. A length of 63 in the short field marks a 32-bit
             // length after it, so a body of exactly 63 bytes cannot use the short form.
             b.insert(b.end(), {0xBF, 0x00, 63, 0, 0, 0});
             b.insert(b.end(), 63, 0x22);
             b.insert(b.end(), {0, 0});
             return withLength(b);
         }(),
         9, fixtures::twipsRect(0, 0, 0, 0), 0x0C00, 0, {{swf::TagCode::DefineShape, 63, true}}},
        {"negative stage origin in a wider field than needed",
         withLength({'F', 'W', 'S', 5, 0, 0, 0, 0, 0x36, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}),
         5, fixtures::twipsRect(-16, 0, 0, 0), 0x0100, 0, {}},
    };
    // clang-format on
}

// gtest finds this overload by the argument's type and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCases, ReaderDecodesTheBytes) {
    const FileCase& c = GetParam();
    swf::Movie m = swf::readMovie(c.file);
    EXPECT_EQ(m.header.version, c.version);
    EXPECT_EQ(m.header.container, Container::Uncompressed);
    EXPECT_EQ(m.header.declaredLength, c.file.size());
    EXPECT_EQ(m.header.stage, c.stage);
    EXPECT_EQ(m.header.frameRate.raw(), c.frameRate);
    EXPECT_EQ(m.header.frameCount, c.frameCount);
    // An ASSERT, because the loop below indexes both lists by the same position.
    ASSERT_EQ(m.tags.size(), c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
        EXPECT_EQ(m.tags[i].code, c.tags[i].code);
        EXPECT_EQ(m.tags[i].body.size(), c.tags[i].bodySize);
        EXPECT_EQ(m.tags[i].longHeader, c.tags[i].longHeader);
    }
    EXPECT_TRUE(m.endTagPresent);
    EXPECT_TRUE(m.warnings.empty());
}

// The header is built from the expected values and not copied from the one read, so a misread
// version, rate or frame count cannot cancel out against the same mistake in the writer. The
// declared length is left unset: the writer has to work it out for the bytes to match. The tags
// come from the reader and carry their header form, which the case of a 3-byte body in a long
// header depends on.
TEST_P(FileCases, WriterProducesTheBytes) {
    const FileCase& c = GetParam();
    swf::Movie m = swf::readMovie(c.file);
    swf::Header h;
    h.version = c.version;
    h.stage = m.header.stage;  // keeps the field width the file used
    h.frameRate = swf::Fixed8::fromRaw(c.frameRate);
    h.frameCount = c.frameCount;
    EXPECT_EQ(swf::writeMovieToBytes(h, m.tags), c.file);
}

TEST_P(FileCases, CompressedContainersReadTheSame) {
    const FileCase& c = GetParam();
    for (Container container : {Container::Zlib, Container::Lzma}) {
        swf::Movie m = swf::readMovie(fixtures::compress(c.file, container));
        EXPECT_EQ(m.header.container, container);
        // The image is the uncompressed file from its first byte, so it starts with FWS again even
        // though the file read has another signature.
        EXPECT_EQ(imageOf(m), c.file) << swf::containerName(container);
        EXPECT_EQ(m.tags.size(), c.tags.size());
        // The only remark allowed: compression older than the version that introduced it.
        for (const std::string& w : m.warnings) EXPECT_NE(w.find("players expect"), std::string::npos) << w;
    }
}

// gtest takes only letters, digits and underscores in a test's name and wants each one unique, so
// the free-text names pass through testName and must still differ afterwards.
INSTANTIATE_TEST_SUITE_P(Files, FileCases, ::testing::ValuesIn(fileCases()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(Writer, ZlibOutputReadsBackIdentically) {
    Bytes file = fixtures::movie(
        {fixtures::tag(swf::TagCode::SetBackgroundColor, {1, 2, 3}), fixtures::tag(swf::TagCode::ShowFrame, {})});
    swf::Movie m = swf::readMovie(file);
    Bytes packed = swf::writeMovieToBytes(m.header, m.tags, [] {
        swf::WriteOptions o;
        o.container = Container::Zlib;
        return o;
    }());
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
    swf::Movie back = swf::readMovie(packed);
    EXPECT_EQ(imageOf(back), file);
}

// The header says 7 frames but there are three ShowFrame tags. The writer keeps the 7 by default
// and counts the tags only when the option is set.
TEST(Writer, RecomputesTheFrameCountWhenAsked) {
    Bytes show = fixtures::tag(swf::TagCode::ShowFrame, {});
    fixtures::MovieSpec spec;
    spec.frameCount = 7;
    swf::Movie m = swf::readMovie(fixtures::movie({show, show, show}, spec));
    EXPECT_EQ(m.header.frameCount, 7);
    swf::Movie kept = swf::readMovie(swf::writeMovieToBytes(m.header, m.tags));
    EXPECT_EQ(kept.header.frameCount, 7);
    swf::Movie counted = swf::readMovie(swf::writeMovieToBytes(m.header, m.tags, [] {
        swf::WriteOptions o;
        o.recomputeFrameCount = true;
        return o;
    }()));
    EXPECT_EQ(counted.header.frameCount, 3);
}

TEST(Writer, WidensTheStageFieldWhenTheValuesNeedIt) {
    swf::Header h;
    h.version = 10;
    // 70000 lies between 2^16 and 2^17, so with its sign bit it takes 18 bits.
    h.stage = fixtures::twipsRect(-70000, 70000, 0, 1, 3);  // 3 bits cannot hold these values
    Bytes file = swf::writeMovieToBytes(h, {});
    swf::Movie m = swf::readMovie(file);
    EXPECT_EQ(m.header.stage, h.stage);
}

// Two defects in one file: no End tag, and a declared length that is off by 10. Neither stops the
// reading, and two warnings are expected for them.
TEST(Reader, ToleratesAMissingEndTagAndAWrongDeclaredLength) {
    fixtures::MovieSpec spec;
    spec.endTag = false;
    Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::ShowFrame, {})}, spec);
    file[4] = std::uint8_t(file[4] + 10);
    swf::Movie m = swf::readMovie(file);
    EXPECT_FALSE(m.endTagPresent);
    ASSERT_EQ(m.tags.size(), 1u);
    EXPECT_EQ(m.warnings.size(), 2u);
}

TEST(Reader, ToleratesDecompressedDataLongerThanDeclared) {
    Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::ShowFrame, {})});
    file[4] = 20;  // declares less than there is
    for (Container c : {Container::Zlib, Container::Lzma}) {
        swf::Movie m = swf::readMovie(fixtures::compress(file, c));
        // The size reported is that of the data found, not the 20 the header declares.
        EXPECT_EQ(m.uncompressedSize, file.size());
        EXPECT_EQ(m.tags.size(), 1u);
        EXPECT_FALSE(m.warnings.empty());
    }
}

// Zlib data is decoded in one call when it is whole and valid, and by the streaming decoder when
// not; either way the reader keeps what it always kept and says what it always said.
struct ZlibStreamCase {
    const char* name;
    // Gets the whole compressed file and returns a changed copy. The first 8 bytes are the file's
    // own header, left uncompressed, and the zlib stream starts at byte 8.
    std::function<Bytes(const Bytes& cws)> damage;
    std::size_t keptImageBytes;   // of the uncompressed image; 0: all of it
    const char* expectedWarning;  // nullptr: no warning
    // Looked for as a part of the message, like the warning. When it is set, the test ends after
    // the error and the two fields above are not used.
    const char* expectedError;    // nullptr: reads
};

void PrintTo(const ZlibStreamCase& c, std::ostream* os) { *os << c.name; }

// A file of several MiB in many tags, so that the decoders run through many pages and a cut
// file still holds whole tags.
Bytes largeImage() {
    std::vector<Bytes> tags;
    // 48 payloads of 64 KiB make 3 MiB before the headers are counted.
    for (std::uint16_t id = 1; id <= 48; ++id) {
        Bytes payload(64u << 10);
        // A fixed formula gives the same image on every run. Since it depends on i + id, each
        // payload is the one before it moved on by one byte.
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(((i + id) * 2654435761u) >> 13);
        tags.push_back(fixtures::tag(swf::TagCode::DefineBinaryData, fixtures::Body().u16(id).u32(0).raw(payload)));
    }
    tags.push_back(fixtures::tag(swf::TagCode::ShowFrame, {}));
    return fixtures::movie(tags);
}

// Unlike withLength, this writes a length that need not be true: 1000 is 0x3E8, stored as E8 03 00
// 00. It works on a compressed file too, because these bytes lie outside the stream.
Bytes withDeclared(Bytes b, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(length >> (8 * i));
    return b;
}

class ZlibStreams : public ::testing::TestWithParam<ZlibStreamCase> {};

TEST_P(ZlibStreams, ReadAsBefore) {
    const ZlibStreamCase& c = GetParam();
    // Static, so the large image is built once and shared by all the cases; damage works on the
    // compressed copy and leaves it untouched.
    static const Bytes image = largeImage();
    const Bytes file = c.damage(fixtures::compress(image, Container::Zlib));
    if (c.expectedError) {
        try {
            swf::readMovie(file);
            FAIL() << "read without error";
        } catch (const swf::SwfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expectedError), std::string::npos) << e.what();
        }
        return;
    }
    swf::Movie m = swf::readMovie(file);
    const std::size_t kept = c.keptImageBytes ? c.keptImageBytes : image.size();
    // This must stop the test on a mismatch: the comparison below reads as many bytes from image
    // as m.image holds.
    ASSERT_EQ(m.image.size(), kept);
    // The first 8 bytes are skipped because they hold the signature and the declared length, which
    // some cases change.
    EXPECT_TRUE(std::equal(m.image.begin() + 8, m.image.end(), image.begin() + 8)) << "the image differs";
    bool warned = false;
    for (const std::string& w : m.warnings)
        warned |= c.expectedWarning && w.find(c.expectedWarning) != std::string::npos;
    if (c.expectedWarning) {
        EXPECT_TRUE(warned) << "no warning about " << c.expectedWarning;
    } else {
        // The message is evaluated only if the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZlibStreams,
    ::testing::Values(ZlibStreamCase{"whole and valid", [](const Bytes& b) { return b; }, 0, nullptr, nullptr},
                      ZlibStreamCase{"declared length too long",
                                     [](const Bytes& b) { return withDeclared(b, (8u << 20) + 100); }, 0,
                                     "the header declares", nullptr},
                      ZlibStreamCase{"declared length too short", [](const Bytes& b) { return withDeclared(b, 1000); },
                                     0, "the header declares", nullptr},
                      ZlibStreamCase{"bytes after the stream",
                                     [](const Bytes& b) {
                                         Bytes t = b;
                                         t.insert(t.end(), 50, 0xEE);
                                         return t;
                                     },
                                     0, nullptr, nullptr},
                      // The streaming decoder keeps what the stream holds: the checksum is all that is missing.
                      ZlibStreamCase{"checksum cut off", [](const Bytes& b) { return Bytes(b.begin(), b.end() - 4); },
                                     0, "stops before the end of its stream", nullptr},
                      ZlibStreamCase{"wrong checksum",
                                     [](const Bytes& b) {
                                         Bytes t = b;
                                         // The stream ends with its Adler-32 checksum, so this
                                         // spoils the checksum and leaves the compressed data
                                         // whole.
                                         t.back() ^= 0xFF;
                                         return t;
                                     },
                                     0, nullptr, "corrupt zlib data: incorrect data check"},
                      ZlibStreamCase{"corrupt block",
                                     [](const Bytes& b) {
                                         Bytes t = b;
                                         // Bytes 8 and 9 are the zlib header, so byte 10 is the
                                         // first of the deflate data. The low three bits of 0xFF
                                         // mark a last block of type 3, which deflate reserves and
                                         // a decoder has to refuse.
                                         t[10] = 0xFF;
                                         t[11] = 0xFF;
                                         return t;
                                     },
                                     0, nullptr, "corrupt zlib data"}),
    [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(ZlibStreamsCut, KeepThePartBeforeTheCut) {
    // Cut in the middle, the stream still yields its first half: the reader gets as far as the
    // tag that the cut splits, not a decoding error.
    const Bytes file = fixtures::compress(largeImage(), Container::Zlib);
    const Bytes cut(file.begin(), file.begin() + long(file.size() / 2));
    try {
        swf::readMovie(cut);
        FAIL() << "a cut tag was read";
    } catch (const swf::SwfError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("runs past the end of the data"), std::string::npos) << what;
        // The tag that breaks off must not be the first one: with 48 tags of equal size, half of
        // the stream reaches well beyond it, and stopping there would mean that decoded data was
        // lost.
        EXPECT_EQ(what.find("tag #0 "), std::string::npos) << what;
    }
}

TEST(ZlibStreamsLimit, DataPastTheLimitFailsOnBothSidesOfIt) {
    const Bytes image = largeImage();
    // Declaring little lets the data itself meet the limit.
    const Bytes file = withDeclared(fixtures::compress(image, Container::Zlib), 1000);
    // The limit is inclusive: an image of exactly that size is read, and one byte less of
    // allowance makes it fail.
    for (const auto& [limit, fails] : std::vector<std::pair<std::uint64_t, bool>>{
             {image.size() - 1, true}, {image.size(), false}, {image.size() + 1, false}}) {
        swf::ReadOptions options;
        options.maxUncompressedSize = limit;
        if (fails) {
            try {
                swf::readMovie(file, options);
                // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining limits are
                // still tried.
                ADD_FAILURE() << "read under a limit of " << limit;
            } catch (const swf::SwfError& e) {
                EXPECT_NE(std::string(e.what()).find("larger than the limit"), std::string::npos) << e.what();
            }
        } else {
            EXPECT_EQ(swf::readMovie(file, options).image.size(), image.size()) << limit;
        }
    }
}

TEST(Writer, ZlibOutputAtEachLevelReadsBack) {
    const Bytes image = largeImage();
    const swf::Movie m = swf::readMovie(image);
    std::size_t sizeAtLevel1 = 0;
    // Level 1 has to come before 12, whose size is compared with the one remembered from it.
    for (int level : {0, 1, 6, 12}) {
        swf::WriteOptions o;
        o.container = Container::Zlib;
        o.zlibLevel = level;
        const Bytes packed = swf::writeMovieToBytes(m.header, m.tags, o);
        EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS") << level;
        if (level == 0) {
            // Stored blocks copy the data and add their own headers, so the file ends up larger
            // than the image.
            EXPECT_GT(packed.size(), image.size()) << "level 0 stores";
        } else if (level == 1) {
            sizeAtLevel1 = packed.size();
        } else if (level == 12) {
            EXPECT_LE(packed.size(), sizeAtLevel1);
        }
        const swf::Movie back = swf::readMovie(packed);
        EXPECT_EQ(imageOf(back), image) << level;
        EXPECT_TRUE(back.warnings.empty()) << level;
    }
    swf::WriteOptions unknown;
    unknown.container = Container::Zlib;
    // One above 12, the highest level tried in the loop: the writer must throw and not fall back
    // to a level it knows.
    unknown.zlibLevel = 13;
    EXPECT_THROW(swf::writeMovieToBytes(m.header, m.tags, unknown), swf::SwfError);
}

// An askedVersion left empty means that no output version was requested.
struct ContainerChoice {
    swf::Compression choice;
    std::vector<Container> inputs;
    std::optional<std::uint8_t> askedVersion;
    Container expected;
};

TEST(Writer, ChoosesTheOutputContainer) {
    using swf::Compression;
    const Container F = Container::Uncompressed, Z = Container::Zlib, L = Container::Lzma;
    // With LikeInputs one compressed input is enough for zlib output, and an LZMA input gives zlib
    // as well; no inputs give an uncompressed file. An asked version of 5 turns LikeInputs back to
    // uncompressed, as zlib needs version 6, while Always keeps zlib even then.
    const std::vector<ContainerChoice> cases = {
        {Compression::LikeInputs, {F, F}, {}, F}, {Compression::LikeInputs, {F, Z}, {}, Z},
        {Compression::LikeInputs, {L}, {}, Z},    {Compression::LikeInputs, {}, {}, F},
        {Compression::LikeInputs, {Z}, 5, F},     {Compression::LikeInputs, {Z}, 6, Z},
        {Compression::Always, {F}, {}, Z},        {Compression::Always, {F}, 5, Z},
        {Compression::Never, {Z, L}, {}, F},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(swf::chooseOutputContainer(cases[i].choice, cases[i].inputs, cases[i].askedVersion),
                  cases[i].expected)
            << "case " << i;
}

// The version is only ever raised in these cases: zlib lifts 1 and 5 to 6 and leaves 6 and 30
// alone, and an uncompressed file keeps what it had.
TEST(Writer, ZlibNeedsVersion6) {
    const std::vector<std::tuple<Container, std::uint8_t, std::uint8_t>> cases = {
        {Container::Zlib, 1, 6},   {Container::Zlib, 5, 6},         {Container::Zlib, 6, 6},
        {Container::Zlib, 30, 30}, {Container::Uncompressed, 1, 1}, {Container::Uncompressed, 5, 5}};
    for (const auto& [container, version, expected] : cases)
        EXPECT_EQ(swf::versionForContainer(container, version), expected)
            << swf::containerName(container) << " " << int(version);
}

}  // namespace
