// SPDX-License-Identifier: GPL-3.0-or-later
// Slightly broken files that players show: the reader repairs them, says so in the movie's
// warnings, and hands on tags that read whole; what players refuse stays refused.
#include <gtest/gtest.h>

#include "base/read_stats.h"
#include "broken_files.h"
#include "file/writer.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "test_names.h"

namespace {

using fixtures::Bytes;

class BrokenKinds : public ::testing::TestWithParam<fixtures::BrokenKind> {};

TEST_P(BrokenKinds, AreReadWithTheBrokenPartRepairedAndSaid) {
    const fixtures::BrokenKind& c = GetParam();
    const Bytes file = c.make();
    swf::ReadStats stats;
    swf::ReadOptions options;
    options.fileName = "broken.swf";
    options.stats = &stats;
    swf::Movie m = swf::readMovie(file, options);
    ASSERT_EQ(m.warnings.size(), c.repairs) << ::testing::PrintToString(m.warnings);
    std::string all;
    for (const std::string& w : m.warnings) {
        EXPECT_EQ(w.find('\n'), std::string::npos) << w;
        all += w + '\n';
    }
    std::size_t from = 0;
    for (const char* part : c.says) {
        const std::size_t at = all.find(part, from);
        EXPECT_NE(at, std::string::npos) << "missing (in order): " << part << "\n" << all;
        if (at != std::string::npos) from = at + std::string(part).size();
    }
    c.check(m);
    // Every structure that holds a character ID reads whole, so the join can relocate it.
    EXPECT_NO_THROW(swf::buildCharacterTable(m, "broken.swf"));
    EXPECT_LE(stats.peakBytes, 96 * std::max<std::uint64_t>(file.size(), stats.dataBytes) + (1u << 20));

    // Written back on its own, the repaired movie reads back with no repair left to make.
    const Bytes written = swf::writeMovieToBytes(m.header, m.tags);
    swf::Movie again = swf::readMovie(written);
    EXPECT_TRUE(again.warnings.empty()) << ::testing::PrintToString(again.warnings);
    EXPECT_EQ(again.tags.size(), m.tags.size());
    swf::buildCharacterTable(again);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenKinds, ::testing::ValuesIn(fixtures::brokenKinds()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

class RefusedKinds : public ::testing::TestWithParam<fixtures::RefusedKind> {};

TEST_P(RefusedKinds, StayRefused) {
    const fixtures::RefusedKind& c = GetParam();
    try {
        swf::readMovie(c.make(), {"refused.swf"});
        FAIL() << "accepted";
    } catch (const swf::SwfError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedKinds, ::testing::ValuesIn(fixtures::refusedKinds()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(Lenient, AStructureCutShortBeforeTheClipActionsIsStillAnError) {
    // Only the clip-action list is repaired: a placement whose matrix is cut names its tag.
    namespace C = swf::TagCode;
    const Bytes file = fixtures::broken::placedSquareFile(
        {fixtures::tag(C::PlaceObject2, fixtures::Body().u8(0x86).u16(1).u16(1).u8(0xFF))});
    swf::Movie m = swf::readMovie(file);
    EXPECT_TRUE(m.warnings.empty());
    try {
        swf::buildCharacterTable(m, "short.swf");
        FAIL() << "accepted";
    } catch (const swf::SwfError& e) {
        EXPECT_EQ(e.place().tagIndex, 3u);
        EXPECT_NE(std::string(e.what()).find("PlaceObject2"), std::string::npos) << e.what();
    }
}

}  // namespace
