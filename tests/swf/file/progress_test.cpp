// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's progress: the files read counted once each as they are read, and the bytes of a
// written file told from 0 to its length, both heard by a callback.
#include "base/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/writer.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"

namespace {

using swf::Progress;

class ProgressOfLoading : public fixtures::TempFolder<::testing::Test> {};

// Each file read is told once, the count climbing by one to the number of files read, whatever
// the number of threads; a file that fails is not counted, nor those never started after it.
TEST_F(ProgressOfLoading, CountsEveryFileReadOnce) {
    const fixtures::Bytes good = fixtures::movie({}, {.frameCount = 3});
    const struct {
        const char* what;
        int files, broken;  // broken: the position of a file that cannot be read; -1: none
        unsigned threads;
        std::uint64_t expectedReads;
    } cases[] = {
        {"seven files, one thread", 7, -1, 1, 7},
        {"seven files, three threads", 7, -1, 3, 7},
        {"seven files, a thread per core", 7, -1, 0, 7},
        {"the third cannot be read, one thread", 5, 2, 1, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (int i = 0; i < c.files; ++i) {
            const std::string name = "f" + std::to_string(&c - cases) + "_" + std::to_string(i) + ".swf";
            paths.push_back(i == c.broken ? writeFile(name, std::string("not a movie")).string()
                                          : writeFile(name, fixtures::compress(good, swf::Container::Zlib)).string());
        }
        std::vector<Progress> heard;
        swf::loadMovieFiles(paths, {}, c.threads, [&](const Progress& p) { heard.push_back(p); });
        ASSERT_EQ(heard.size(), c.expectedReads) << c.what;
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_EQ(heard[k].step, Progress::Step::Read) << c.what;
            EXPECT_EQ(heard[k].done, k + 1) << c.what;
            EXPECT_EQ(heard[k].total, std::uint64_t(c.files)) << c.what;
        }
    }
}

// The bytes written are told from 0 before the first tag to the file's whole (uncompressed)
// length once it is finished, climbing in between, in about a hundred steps at most.
TEST(ProgressOfWriting, ClimbsFromZeroToTheLengthWritten) {
    for (const int blocks : {1, 400}) {
        for (const swf::Container container : {swf::Container::Uncompressed, swf::Container::Zlib}) {
            const swf::Movie movie = swf::readMovie(fixtures::largeMovie(blocks));
            swf::WriteOptions options;
            options.container = container;
            std::vector<Progress> heard;
            options.progress = [&](const Progress& p) { heard.push_back(p); };
            swf::VectorSink sink;
            const std::uint64_t length = swf::writeMovie(movie.header, movie.tags, sink, options);
            const std::string what = std::to_string(blocks) + " blocks, container " + std::to_string(int(container));
            ASSERT_GE(heard.size(), 2u) << what;
            EXPECT_EQ(heard.front().done, 0u) << what;
            EXPECT_EQ(heard.back().done, length) << what;
            if (container == swf::Container::Uncompressed) {
                EXPECT_EQ(length, sink.out.size()) << what;
            }
            for (std::size_t k = 0; k < heard.size(); ++k) {
                EXPECT_EQ(heard[k].step, Progress::Step::Written) << what;
                EXPECT_EQ(heard[k].total, length) << what;
                if (k > 0) {
                    EXPECT_GT(heard[k].done, heard[k - 1].done) << what;
                }
            }
            // 400 blocks are about 1 MB: a step every 64 KiB at least, so more than a few
            // and never more than a hundred and two.
            if (blocks == 400) {
                EXPECT_GE(heard.size(), 10u) << what;
            }
            EXPECT_LE(heard.size(), 102u) << what;
        }
    }
}

}  // namespace
