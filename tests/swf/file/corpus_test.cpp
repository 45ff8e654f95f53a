// SPDX-License-Identifier: GPL-3.0-or-later
// Every real file of the shared corpus: read, written back unchanged, and its character table
// consistent. Skips (visibly) where the corpus is not beside the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/tag_codes.h"
#include "file/writer.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"

namespace {

// Copies the image that the movie keeps into a plain vector, so that it compares with == against
// written or read bytes. The image has the form of an uncompressed file, whatever container the
// movie came in.
std::vector<std::uint8_t> imageOf(const swf::Movie& m) { return {m.image.begin(), m.image.end()}; }

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VANTOREL_SHARED_DIR) / "corpus" / "tags";
// Left out of corpusFiles() and run only by the refusal test at the end, so adding a name here
// moves that file from the tests that must read it to the one that must not.
const std::set<std::string> kMalformed = {"lzma-length-too-large.swf", "lzma-malformed-length.swf"};

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
    // empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    if (!fs::is_directory(kCorpus)) return files;
    for (const auto& e : fs::directory_iterator(kCorpus))
        if (e.path().extension() == ".swf" && !kMalformed.count(e.path().filename().string()))
            files.push_back(e.path());
    // directory_iterator gives no fixed order; sorting keeps the order of runs and failures the
    // same on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave only the helper, and the test would go on.
#define SKIP_WITHOUT_CORPUS() \
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus

TEST(Corpus, EveryFileReadsAndWritesBackUnchanged) {
    SKIP_WITHOUT_CORPUS();
    auto files = corpusFiles();
    // Without a minimum, an empty or half-copied corpus would pass with the loop checking little
    // or nothing.
    ASSERT_GE(files.size(), 50u);
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        auto original = readBytes(path);
        swf::Movie m = swf::readMovie(original);
        // The writer below is given only the header and the tags, so it cannot be told that an End
        // tag was absent; the byte comparisons count on one being there.
        EXPECT_TRUE(m.endTagPresent);
        // Uncompressed, the writer gives back the uncompressed file byte for byte.
        auto written = swf::writeMovieToBytes(m.header, m.tags);
        EXPECT_EQ(written, imageOf(m));
        // For a compressed source the original holds packed bytes, so only its image can be
        // compared.
        if (m.header.container == swf::Container::Uncompressed) {
            EXPECT_EQ(written, original);
        }
        // Compressed with zlib, it reads back identically.
        swf::Movie again = swf::readMovie(swf::writeMovieToBytes(m.header, m.tags, [] {
            swf::WriteOptions o;
            o.container = swf::Container::Zlib;
            return o;
        }()));
        // Images are compared, not packed files, since two compressors may pack the same data
        // differently.
        EXPECT_EQ(imageOf(again), imageOf(m));
    }
}

TEST(Corpus, CharacterTablesPointAtTheirIdsAndReferToEarlierDefinitions) {
    SKIP_WITHOUT_CORPUS();
    for (const fs::path& path : corpusFiles()) {
        SCOPED_TRACE(path.filename().string());
        swf::Movie m = swf::readMovieFile(path.string());
        swf::CharacterTable table = swf::buildCharacterTable(m, path.string());
        // The table runs parallel to the tags, entry i for tag i, and the loop below indexes both
        // with i.
        ASSERT_EQ(table.size(), m.tags.size());
        for (std::size_t i = 0; i < m.tags.size(); ++i)
            for (std::span<const swf::IdSite> sites : {table[i].defines, table[i].refers})
                for (const swf::IdSite& s : sites) {
                    const auto& body = m.tags[i].body;
                    // ASSERT, not EXPECT: the next line reads two bytes at this offset and would
                    // run out of the body if the check merely recorded a failure.
                    ASSERT_LE(s.offset + 2u, body.size());
                    // IDs are stored low byte first, and + binds tighter than <<, which binds
                    // tighter than |. Bytes 0x2C 0x01 give 0x2C | 0x100 = 300.
                    EXPECT_EQ(body[s.offset] | body[s.offset + 1] << 8, s.id);
                }
        for (const swf::ReferenceProblem& p : swf::findReferenceProblems(m, table))
            ADD_FAILURE() << "tag " << p.tagIndex << ": " << p.what;
    }
}

// Checked by hand against the dumps of these files.
struct KnownTag {
    const char* file;
    // Counted from zero in the movie's top-level tags; tags inside a sprite have no index of their
    // own.
    std::size_t index;
    std::uint16_t code;
    // In the order the tag holds them, repeats included: the DefineButtonSound row expects 3, 2,
    // 2. The comparison is between vectors, so order and repeats both matter.
    std::vector<std::uint16_t> defines, refers;
};

TEST(Corpus, KnownTablesMatchTheFiles) {
    SKIP_WITHOUT_CORPUS();
    namespace C = swf::TagCode;
    const std::vector<KnownTag> known = {
        {"BitmapLineStyle.swf", 3, C::DefineShape4, {2}, {1}},
        {"DefineText2-MX.swf", 3, C::DefineText2, {2}, {1}},
        {"DefineButton2-CS6.swf", 5, C::DefineButton2, {4}, {2, 3}},
        {"DefineButtonCxformSound-MX.swf", 6, C::DefineButtonSound, {}, {3, 2, 2}},
        {"DefineFont3-CS6.swf", 6, C::CSMTextSettings, {}, {2}},
        {"ImportAssets2-CS6.swf", 2, C::ImportAssets2, {1}, {}},
        {"DoInitAction-CS6.swf", 2, C::DefineSprite, {2}, {1}},
        {"DoInitAction-CS6.swf", 4, C::DoInitAction, {}, {2}},
        {"PlaceObject3-theworks.swf", 4, C::PlaceObject3, {}, {2}},
        {"PlaceObject3-Image.swf", 7, C::SymbolClass, {}, {1}},
        {"SymbolClass.swf", 7, C::SymbolClass, {}, {2}},
        {"DefineVideoStream.swf", 5, C::VideoFrame, {}, {1}},
    };
    for (const KnownTag& k : known) {
        SCOPED_TRACE(std::string(k.file) + " tag " + std::to_string(k.index));
        swf::Movie m = swf::readMovieFile((kCorpus / k.file).string());
        ASSERT_LT(k.index, m.tags.size());
        EXPECT_EQ(m.tags[k.index].code, k.code);
        // Looks at one tag on its own, without the table for the whole movie. It needs the file's
        // version as well as the tag.
        swf::TagCharacters chars = swf::findCharacters(m.tags[k.index], m.header.version);
        std::vector<std::uint16_t> defines, refers;
        for (auto& s : chars.defines) defines.push_back(s.id);
        for (auto& s : chars.refers) refers.push_back(s.id);
        EXPECT_EQ(defines, k.defines);
        EXPECT_EQ(refers, k.refers);
    }
}

TEST(Corpus, TheDeliberatelyMalformedFilesAreRefused) {
    SKIP_WITHOUT_CORPUS();
    for (const std::string& name : kMalformed) {
        SCOPED_TRACE(name);
        try {
            swf::readMovieFile((kCorpus / name).string());
            // Does not throw, so the catch below is not entered and the loop goes on to the next
            // name.
            ADD_FAILURE() << "read without error";
        } catch (const swf::SwfError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
