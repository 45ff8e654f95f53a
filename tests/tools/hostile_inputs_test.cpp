// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that would hurt, given to the tools as a user gives them: compressed files that inflate
// far past what their headers declare cost swfcombine about one size limit however many it is
// given at once (measured by the child's own account of its memory), and paths that are not
// regular files (a FIFO without a writer, a device, a folder, a socket) are refused at once by
// both tools, naming the path, without waiting on them or reading them.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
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
using vantorel::testing::kPromptChildWaitMs;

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
        EXPECT_EQ(r.err,
                  "swfcombine: cannot join " + bombs[0] + ": at byte 8: the uncompressed data is " + refusal + "\n")
            << run.what;
        EXPECT_LE(r.peakKb, one.peakKb * 3 / 2)
            << run.what << ": " << r.peakKb / 1024 << " MB at peak, one bomb alone " << one.peakKb / 1024 << " MB";
    }
    EXPECT_FALSE(fs::exists(dir_ / "joined.swf"));
}

INSTANTIATE_TEST_SUITE_P(Containers, BombInputs, ::testing::ValuesIn(kBombCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // returns the path to give
    const char* says;
};

std::string makeFifo(const fs::path& dir) {
    const fs::path path = dir / "pipe.swf";
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    return path.string();
}

std::string makeFolder(const fs::path& dir) {
    fs::create_directory(dir / "folder.swf");
    return (dir / "folder.swf").string();
}

// A socket bound in the folder; it stays there after its descriptor is closed.
std::string makeSocket(const fs::path& dir) {
    const fs::path path = dir / "s.swf";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    if (!bound) throw std::runtime_error("bind");
    return path.string();
}

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

const KindCase kKinds[] = {
    {"FifoWithoutWriter", makeFifo, "a FIFO (named pipe), not a regular file"},
    {"DevZero", [](const fs::path&) { return std::string("/dev/zero"); }, "a character device, not a regular file"},
    {"Folder", makeFolder, "a folder, not a file"},
    {"Socket", makeSocket, "a socket, not a regular file"},
};

class NotRegularInputs : public fixtures::TempFolder<::testing::TestWithParam<std::tuple<const char*, KindCase>>> {};

TEST_P(NotRegularInputs, AreRefusedAtOnceNamingThePath) {
    const auto& [tool, kind] = GetParam();
    const std::string path = kind.make(dir_);
    const bool combine = std::string(tool) == "swfcombine";
    const std::string good = writeFile("good.swf", fixtures::movie({})).string();
    fs::create_directory(dir_ / "out");
    // A low -m keeps a tool that would read /dev/zero from reading much of it.
    std::vector<std::string> args = {combine ? SWFCOMBINE_PATH : SWFDUMP_PATH, "-m", "16777216"};
    if (combine) args.insert(args.end(), {"-o", (dir_ / "out" / "joined.swf").string(), "-a", good});
    args.push_back(path);

    const ChildRun r = fixtures::runChild(args, dir_.string(), {}, kPromptChildWaitMs);
    ASSERT_FALSE(r.killedAtLimit) << tool << " still waited on " << path << " after " << kPromptChildWaitMs / 1000
                                  << " s";
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string told = combine ? "cannot join " : "";
    EXPECT_EQ(r.err, std::string(tool) + ": " + told + path + ": " + kind.says + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "no output, nor a temporary file";
}

INSTANTIATE_TEST_SUITE_P(Tools, NotRegularInputs,
                         ::testing::Combine(::testing::Values("swfdump", "swfcombine"), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
