// SPDX-License-Identifier: GPL-3.0-or-later
// Loading several files at once: decoded on several threads, each attempt stands at its file's
// place, and the first failure in the list is the one told, whichever thread met it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/tag_codes.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"

namespace {

class LoadFiles : public fixtures::TempFolder<::testing::Test> {};

std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST_F(LoadFiles, EveryFileStandsAtItsPlaceForAnyNumberOfThreads) {
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        // Frame counts tell the files apart; some compressed, so that inflating takes turns too.
        fixtures::Bytes bytes = fixtures::movie({}, {.frameCount = 10 + i});
        if (i % 2 == 0) bytes = fixtures::compress(bytes, swf::Container::Zlib);
        paths.push_back(writeFile("in" + std::to_string(i) + ".swf", bytes).string());
    }
    for (unsigned threads : {1u, 3u, 0u}) {
        const std::vector<swf::LoadAttempt> attempts = swf::loadMovieFiles(paths, {}, threads);
        ASSERT_EQ(attempts.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ASSERT_TRUE(attempts[i].loaded) << i << " with " << threads << " threads: " << messageOf(attempts[i].error);
            EXPECT_EQ(attempts[i].loaded->movie.header.frameCount, 10 + i) << i;
        }
    }
}

TEST_F(LoadFiles, TheFirstFailureInTheListIsTheOneToTell) {
    const auto good = fixtures::movie({});
    const struct {
        const char* what;
        std::vector<int> broken;  // positions of files that are no SWF file; -1 at the end: a missing file
        std::size_t firstFailure;
    } cases[] = {
        {"a broken file between good ones", {2}, 2},
        {"two broken files", {4, 1}, 1},
        {"a missing file after a broken one", {3, -1}, 3},
        {"a missing file alone", {-1}, 5},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i) {
            const bool broken = std::find(c.broken.begin(), c.broken.end(), i) != c.broken.end();
            const std::string bytes = broken ? std::string("not a movie") : std::string(good.begin(), good.end());
            paths.push_back(writeFile("f" + std::to_string(i) + ".swf", bytes).string());
        }
        const bool missing = std::find(c.broken.begin(), c.broken.end(), -1) != c.broken.end();
        paths.push_back(missing ? (dir_ / "missing.swf").string() : writeFile("f5.swf", good).string());
        const std::vector<swf::LoadAttempt> attempts = swf::loadMovieFiles(paths, {}, 4);
        for (std::size_t i = 0; i < c.firstFailure; ++i) EXPECT_TRUE(attempts[i].loaded) << c.what << ": file " << i;
        ASSERT_TRUE(attempts[c.firstFailure].error) << c.what;
        EXPECT_NE(messageOf(attempts[c.firstFailure].error).find(paths[c.firstFailure]), std::string::npos)
            << c.what << ": " << messageOf(attempts[c.firstFailure].error);
    }
}

// The process's own account of its memory: the largest resident size since resetPeak(), and now.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return 0;
}
bool resetPeak() { return bool(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }

TEST_F(LoadFiles, BombsDecodedOnFourThreadsHoldAboutOneLimitTogether) {
    constexpr std::uint64_t kLimit = 64u << 20;
    swf::ReadOptions options;
    options.maxUncompressedSize = kLimit;
    for (swf::Container container : {swf::Container::Zlib, swf::Container::Lzma}) {
        const fixtures::Bytes bomb = fixtures::bomb(container, kLimit + (16u << 20));
        std::vector<std::string> paths;
        for (int i = 0; i < 4; ++i) paths.push_back(writeFile("bomb" + std::to_string(i) + ".swf", bomb).string());
        // What loading costs above what the process held before it, at its peak.
        auto peakOfLoading = [&](std::span<const std::string> files) {
            if (!resetPeak()) return -1L;
            const long before = statusKb("VmRSS:");
            const std::vector<swf::LoadAttempt> attempts = swf::loadMovieFiles(files, options, 4);
            EXPECT_NE(messageOf(attempts[0].error).find("larger than the limit"), std::string::npos);
            return statusKb("VmHWM:") - before;
        };
        const long one = peakOfLoading(std::span(paths).first(1));
        if (one < 0) GTEST_SKIP() << "the system does not let the process reset its peak memory figure";
        ASSERT_GE(std::uint64_t(one) * 1024, kLimit * 3 / 4) << "one bomb alone comes near the limit";
        const long four = peakOfLoading(paths);
        EXPECT_LE(four, one * 3 / 2) << "four bombs on four threads: " << four / 1024 << " MB at peak, one alone "
                                     << one / 1024 << " MB";
    }
}

TEST_F(LoadFiles, FilesThatUnderstateTheirLengthStillLoadWhileTheyShareOneLimit) {
    // Each file holds more than its header says, so each decode outgrows its first room; with a
    // limit of under three files, decodes on six threads wait for each other and give back room.
    constexpr std::uint32_t kData = 1'500'000;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        fixtures::Bytes data(kData);
        for (std::size_t b = 0; b < data.size(); ++b) data[b] = std::uint8_t((b * (i + 3)) >> 4);
        const fixtures::Bytes image = fixtures::movie(
            {fixtures::tag(swf::TagCode::DefineBinaryData, fixtures::Body().u16(1).u32(0).raw(data), true)},
            {.frameCount = 10 + i});
        fixtures::Bytes file = fixtures::compress(image, i % 3 == 2 ? swf::Container::Lzma : swf::Container::Zlib);
        const std::uint32_t declared = i % 3 == 2 ? 100 : 0;  // LZMA cannot declare less than its header
        for (int k = 0; k < 4; ++k) file[4 + std::size_t(k)] = std::uint8_t(declared >> (8 * k));
        paths.push_back(writeFile("short" + std::to_string(i) + ".swf", file).string());
    }
    swf::ReadOptions options;
    options.maxUncompressedSize = 4'000'000;
    for (unsigned threads : {1u, 6u}) {
        const std::vector<swf::LoadAttempt> attempts = swf::loadMovieFiles(paths, options, threads);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ASSERT_TRUE(attempts[i].loaded) << i << " with " << threads << " threads: " << messageOf(attempts[i].error);
            const swf::Movie& m = attempts[i].loaded->movie;
            EXPECT_EQ(m.header.frameCount, 10 + i) << i;
            ASSERT_EQ(m.tags.size(), 1u) << i;
            EXPECT_EQ(m.tags[0].body.size(), kData + 6) << i;
            EXPECT_EQ(m.tags[0].body[6 + 1000], std::uint8_t((1000 * (i + 3)) >> 4)) << i;
        }
    }
}

}  // namespace
