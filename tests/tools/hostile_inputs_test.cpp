// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that would hurt, given to the tools as a user gives them: compressed files that inflate
// far past what their headers declare cost swfcombine about one size limit however many it is
// given at once (measured by the child's own account of its memory).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "swf_builder.h"
#include "temp_folder.h"
#include "wait_limits.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::ChildRun;
using vantorel::testing::kChildWaitMs;

// -m of these runs: low, so that the test is light and quick.
constexpr std::uint64_t kLimit = 256u << 20;

struct BombCase {
    const char* name;
    swf::Container container;
    bool largeDictionary;  // LZMA: the properties ask for a dictionary as large as the limit
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }

const BombCase kBombCases[] = {
    {"Zlib", swf::Container::Zlib, false},
    {"Lzma", swf::Container::Lzma, false},
    {"LzmaAskingForALargeDictionary", swf::Container::Lzma, true},
};

class BombInputs : public fixtures::TempFolder<::testing::TestWithParam<BombCase>> {
protected:
    ChildRun join(const std::vector<std::string>& inputs) {
        std::vector<std::string> args = {
            SWFCOMBINE_PATH, "-m", std::to_string(kLimit), "-o", (dir_ / "joined.swf").string(), "-a"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        return fixtures::runChild(args, dir_.string(), {}, kChildWaitMs);
    }
};

TEST_P(BombInputs, ManyAtOnceCostAboutWhatOneCosts) {
    const BombCase& c = GetParam();
    Bytes bomb = fixtures::bomb(c.container, kLimit + (32u << 20));
    ASSERT_LT(bomb.size(), 1u << 20) << "a bomb is small on disk";
    if (c.largeDictionary) {
        // The stream only reaches back 64 KiB, so it decodes the same with any larger dictionary.
        for (int i = 0; i < 4; ++i) bomb[13 + i] = std::uint8_t(kLimit >> (8 * i));
    }
    std::vector<std::string> bombs;
    for (int i = 1; i <= 8; ++i) bombs.push_back(writeFile("bomb" + std::to_string(i) + ".swf", bomb).string());
    const std::string good = writeFile("good.swf", fixtures::movie({}, {.container = c.container})).string();
    const std::string refusal = "larger than the limit of " + std::to_string(kLimit) + " bytes";

    const ChildRun one = join({bombs[0]});
    ASSERT_EQ(one.exitCode, 1) << one.err;
    EXPECT_NE(one.err.find("cannot join " + bombs[0] + ": "), std::string::npos) << one.err;
    EXPECT_NE(one.err.find(refusal), std::string::npos) << one.err;
    // The figure is the child's own: one bomb alone fills the limit before it is refused.
    ASSERT_GE(std::uint64_t(one.peakKb) * 1024, kLimit);

    const struct {
        const char* what;
        bool goodFirst;
        int bombs;
    } runs[] = {{"two bombs", false, 2},
                {"four bombs", false, 4},
                {"eight bombs", false, 8},
                {"a good input, then four bombs", true, 4}};
    for (const auto& run : runs) {
        std::vector<std::string> inputs;
        if (run.goodFirst) inputs.push_back(good);
        inputs.insert(inputs.end(), bombs.begin(), bombs.begin() + run.bombs);
        const ChildRun r = join(inputs);
        ASSERT_FALSE(r.killedAtLimit) << run.what;
        EXPECT_EQ(r.exitCode, 1) << run.what << ": " << r.err;
        // The first bomb in the list is the one told, as it is alone.
        EXPECT_EQ(r.err, "swfcombine: cannot join " + bombs[0] + ": " + bombs[0] +
                             ": at byte 8: the uncompressed data is " + refusal + "\n")
            << run.what;
        EXPECT_LE(r.peakKb, one.peakKb * 3 / 2)
            << run.what << ": " << r.peakKb / 1024 << " MB at peak, one bomb alone " << one.peakKb / 1024 << " MB";
    }
    EXPECT_FALSE(fs::exists(dir_ / "joined.swf"));
}

INSTANTIATE_TEST_SUITE_P(Containers, BombInputs, ::testing::ValuesIn(kBombCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
