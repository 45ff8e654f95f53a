// SPDX-License-Identifier: GPL-3.0-or-later
// Loading several files at once: decoded on several threads, each attempt stands at its file's
// place, and the first failure in the list is the one told, whichever thread met it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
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

}  // namespace
