// Cases of (version, file bytes, expected values) that both the reader and the writer must agree
// with: the reader turns the bytes into the values, the writer turns the values into the bytes.
#include <gtest/gtest.h>

#include "reader.h"
#include "swf_builder.h"
#include "test_names.h"
#include "tag_facts.h"
#include "writer.h"

namespace {

// Copies the image into a vector so that it can be compared with, and printed like, the bytes of a
// case.
std::vector<std::uint8_t> imageOf(const swf::Movie& m) { return {m.image.begin(), m.image.end()}; }

using fixtures::Bytes;
using swf::Container;

struct ExpectedTag {
    std::uint16_t code;
    std::size_t bodySize;
    // Whether the length stands in a 32-bit field of its own. It cannot be derived from the size,
    // as a short body may be stored that way too.
    bool longHeader;
};

struct FileCase {
    const char* name;
    Bytes file;
    std::uint8_t version;
    swf::Rect stage;
    // The rate is in 1/256 frames per second, low byte first in the file: 00 18 reads as 0x1800,
    // which is 24.
    std::uint16_t frameRate, frameCount;
    std::vector<ExpectedTag> tags;
};

// Writes the total size into bytes 4 to 7, lowest byte first, so cases need not count their own
// bytes. The input must already hold those four placeholder bytes; the 15-byte first case gets 0F
// 00 00 00.
Bytes withLength(Bytes b) {
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(b.size() >> (8 * i));
    return b;
}

std::vector<FileCase> fileCases() {
    return {
        {"empty stage, no tags", withLength({'F', 'W', 'S', 1, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x00}),
         1, {0, 0, 0, 0}, 0x0C00, 1, {}},
        // RECT 0..11000 x 0..8000 in 15-bit fields: 5+4*15 = 65 bits, 9 bytes.
        {"550x400 at 24 fps with one frame",
         withLength({'F', 'W', 'S', 10, 0, 0, 0, 0, 0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x18,
                     0x01, 0x00, 0x40, 0x00, 0x00, 0x00}),
         10, {0, 11000, 0, 8000}, 0x1800, 1, {{swf::TagCode::ShowFrame, 0, false}}},
        {"a short body kept in a long header",
         withLength({'F', 'W', 'S', 8, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x7F, 0x02, 0x03, 0x00, 0x00, 0x00,
                     0xFF, 0xFF, 0xFF, 0x00, 0x00}),
         8, {0, 0, 0, 0}, 0x0C00, 0, {{swf::TagCode::SetBackgroundColor, 3, true}}},
        {"62 bytes fit a short header",
         [] {
             // 13 bytes come before the first tag: 8 of signature, version and length, one for the
             // empty stage, and two each for rate and count.
             Bytes b = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00};
             b.push_back(0xBE);  // code 2, length 62
             b.push_back(0x00);
             b.insert(b.end(), 62, 0x11);
             // The End tag, code 0 with length 0. The reader reports it through endTagPresent and
             // not in the list of tags.
             b.insert(b.end(), {0, 0});
             return withLength(b);
         }(),
         9, {0, 0, 0, 0}, 0x0C00, 0, {{swf::TagCode::DefineShape, 62, false}}},
        {"63 bytes need a long header",
         [] {
             Bytes b = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00, 0x00};
             // The same code 2, but with 63 in the low six bits (2 * 64 + 63 = 0xBF), which says
             // that a 32-bit length follows. A body of exactly 63 bytes therefore cannot use the
             // short form.
             b.insert(b.end(), {0xBF, 0x00, 63, 0, 0, 0});
             b.insert(b.end(), 63, 0x22);
             b.insert(b.end(), {0, 0});
             return withLength(b);
         }(),
         9, {0, 0, 0, 0}, 0x0C00, 0, {{swf::TagCode::DefineShape, 63, true}}},
        {"negative stage origin in a wider field than needed",
         withLength({'F', 'W', 'S', 5, 0, 0, 0, 0, 0x36, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}),
         5, {-16, 0, 0, 0}, 0x0100, 0, {}},
    };
}

// GoogleTest finds this through the type's namespace, so it has to stay beside FileCase. Failures
// then show the case's name instead of a dump of its fields.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCases, ReaderDecodesTheBytes) {
    const FileCase& c = GetParam();
    swf::Movie m = swf::readMovie(c.file);
    EXPECT_EQ(m.header.version, c.version);
    EXPECT_EQ(m.header.container, Container::Uncompressed);
    EXPECT_EQ(m.header.declaredLength, c.file.size());
    EXPECT_EQ(m.header.stage, c.stage);
    EXPECT_EQ(m.header.frameRate, c.frameRate);
    EXPECT_EQ(m.header.frameCount, c.frameCount);
    // Stops the test on a mismatch, as the loop indexes both lists by the expected count.
    ASSERT_EQ(m.tags.size(), c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
        EXPECT_EQ(m.tags[i].code, c.tags[i].code);
        EXPECT_EQ(m.tags[i].body.size(), c.tags[i].bodySize);
        EXPECT_EQ(m.tags[i].longHeader, c.tags[i].longHeader);
    }
    EXPECT_TRUE(m.endTagPresent);
    EXPECT_TRUE(m.warnings.empty());
}

TEST_P(FileCases, WriterProducesTheBytes) {
    const FileCase& c = GetParam();
    swf::Movie m = swf::readMovie(c.file);
    // A fresh header, so only the values set below can reach the output, together with the tags.
    // The tags come from the reader because they remember their header form: the 3-byte body in a
    // long header would otherwise come out shorter.
    swf::Header h;
    h.version = c.version;
    h.stage = m.header.stage;  // keeps the field width the file used
    h.frameRate = c.frameRate;
    h.frameCount = c.frameCount;
    EXPECT_EQ(swf::writeMovieToBytes(h, m.tags), c.file);
}

TEST_P(FileCases, CompressedContainersReadTheSame) {
    const FileCase& c = GetParam();
    for (Container container : {Container::Zlib, Container::Lzma}) {
        swf::Movie m = swf::readMovie(fixtures::compress(c.file, container));
        EXPECT_EQ(m.header.container, container);
        // The image is the uncompressed file, its signature included, so it must equal the bytes
        // from before compression.
        EXPECT_EQ(imageOf(m), c.file) << swf::containerName(container);
        EXPECT_EQ(m.tags.size(), c.tags.size());
        // The only remark allowed: compression older than the version that introduced it.
        for (const std::string& w : m.warnings) EXPECT_NE(w.find("players expect"), std::string::npos) << w;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// the readable case names are converted first and must still differ afterwards.
INSTANTIATE_TEST_SUITE_P(Files, FileCases, ::testing::ValuesIn(fileCases()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(Writer, ZlibOutputReadsBackIdentically) {
    Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::SetBackgroundColor, {1, 2, 3}),
                                  fixtures::tag(swf::TagCode::ShowFrame, {})});
    swf::Movie m = swf::readMovie(file);
    Bytes packed = swf::writeMovieToBytes(m.header, m.tags, [] { swf::WriteOptions o; o.container = Container::Zlib; return o; }());
    // Proves that the output really is compressed; without this the round trip below would also
    // pass for a plain file.
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
    swf::Movie back = swf::readMovie(packed);
    EXPECT_EQ(imageOf(back), file);
}

TEST(Writer, RecomputesTheFrameCountWhenAsked) {
    Bytes show = fixtures::tag(swf::TagCode::ShowFrame, {});
    fixtures::MovieSpec spec;
    // Deliberately at odds with the three ShowFrame tags, so a copied count and a recomputed one
    // give different results.
    spec.frameCount = 7;
    swf::Movie m = swf::readMovie(fixtures::movie({show, show, show}, spec));
    EXPECT_EQ(m.header.frameCount, 7);
    swf::Movie kept = swf::readMovie(swf::writeMovieToBytes(m.header, m.tags));
    EXPECT_EQ(kept.header.frameCount, 7);
    swf::Movie counted = swf::readMovie(swf::writeMovieToBytes(m.header, m.tags, [] { swf::WriteOptions o; o.recomputeFrameCount = true; return o; }()));
    EXPECT_EQ(counted.header.frameCount, 3);
}

TEST(Writer, WidensTheStageFieldWhenTheValuesNeedIt) {
    swf::Header h;
    h.version = 10;
    // A signed field needs 18 bits for 70000, since 17 bits end at 65535. The width given here is
    // only a minimum for the writer.
    h.stage = {-70000, 70000, 0, 1, 3};  // 3 bits cannot hold these values
    Bytes file = swf::writeMovieToBytes(h, {});
    swf::Movie m = swf::readMovie(file);
    // Holds although the width read back differs from 3, so the comparison covers the coordinates
    // and not the field width.
    EXPECT_EQ(m.header.stage, h.stage);
}

TEST(Reader, ToleratesAMissingEndTagAndAWrongDeclaredLength) {
    fixtures::MovieSpec spec;
    spec.endTag = false;
    Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::ShowFrame, {})}, spec);
    // Only the lowest byte of the length changes, making the file claim more bytes than it has.
    file[4] = std::uint8_t(file[4] + 10);
    swf::Movie m = swf::readMovie(file);
    EXPECT_FALSE(m.endTagPresent);
    ASSERT_EQ(m.tags.size(), 1u);
    // One for the missing End tag and one for the length; the frame itself is still read.
    EXPECT_EQ(m.warnings.size(), 2u);
}

TEST(Reader, ToleratesDecompressedDataLongerThanDeclared) {
    Bytes file = fixtures::movie({fixtures::tag(swf::TagCode::ShowFrame, {})});
    file[4] = 20;  // declares less than there is
    for (Container c : {Container::Zlib, Container::Lzma}) {
        swf::Movie m = swf::readMovie(fixtures::compress(file, c));
        // The size reported is that of the data actually unpacked, not the declared 20, and the
        // tag is read although the header's length is too small.
        EXPECT_EQ(m.uncompressedSize, file.size());
        EXPECT_EQ(m.tags.size(), 1u);
        EXPECT_FALSE(m.warnings.empty());
    }
}

}  // namespace
