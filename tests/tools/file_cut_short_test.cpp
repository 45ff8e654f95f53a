// SPDX-License-Identifier: GPL-3.0-or-later
// An input cut short by another program while swfdump or swfcombine reads it: the tool maps its
// inputs, so every access past the new end faults, in reading, joining or writing alike. The tool
// must say which file changed, exit with 1 and leave no output (nor a temporary file) behind.
// swfcombine's unfinished output has no name where the file system allows it; a case makes it
// as where it does not, a temporary file beside the output, which the fault must remove.
// pausing_tools runs the tools as their main() does, pausing after a chosen input is mapped while
// the test cuts a file short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "swf_builder.h"
#include "temp_folder.h"
#include "tool_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kAtOutput = -1;

struct CutCase {
    const char* name;
    const char* tool;
    int inputs;                // how many inputs the tool is given (swfdump: 1)
    int pauseAfter;            // the input (from 0) after whose mapping the tool pauses; kAtOutput: once
                               // swfcombine's output is open
    int cut;                   // the input cut short meanwhile
    double keptFraction;       // of the cut file's bytes left
    bool namedOutput = false;  // swfcombine makes its output as where unnamed files cannot be made
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

const CutCase kCases[] = {
    {"DumpCutToNothing", "swfdump", 1, 0, 0, 0.0},
    {"DumpCutToHalf", "swfdump", 1, 0, 0, 0.5},
    {"CombineInputCutWhileRead", "swfcombine", 2, 0, 0, 0.0},
    // Input 1 was read whole before the cut; its bytes are used again when joined and written.
    {"CombineInputCutAfterItWasRead", "swfcombine", 2, 1, 0, 0.0},
    {"CombineLastInputCutToHalf", "swfcombine", 3, 2, 2, 0.5},
    // Joined already: the fault comes while the output is written, which must then go too.
    {"CombineInputCutWhileTheOutputIsWritten", "swfcombine", 2, kAtOutput, 0, 0.0},
    {"CombineInputCutToHalfWhileTheOutputIsWritten", "swfcombine", 2, kAtOutput, 1, 0.5},
    {"CombineInputCutWhileANamedOutputIsWritten", "swfcombine", 2, kAtOutput, 0, 0.0, true},
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileCutShort : public fixtures::TempFolder<::testing::TestWithParam<CutCase>> {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        fs::create_directories(dir_ / "out");
    }

    // Starts the tool with its streams going to files in dir_; returns its process id.
    pid_t start(std::vector<std::string> args, const std::string& pauseAt, const fs::path& marker, bool namedOutput) {
        args.insert(args.begin(), PAUSING_TOOLS_PATH);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"PAUSE_AT=" + pauseAt, "PAUSE_MARKER=" + marker.string(),
                                        std::string("NO_TMPFILE=") + (namedOutput ? "1" : "0")};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string outPath = (dir_ / "tool.stdout").string(), errPath = (dir_ / "tool.stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Whether the process has a file of the output folder open (a file without a name included).
    bool writesIntoOutputFolder(pid_t pid) const {
        const std::string folder = (dir_ / "out").string() + "/";
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
            std::error_code ignored;
            if (fs::read_symlink(fd.path(), ignored).string().rfind(folder, 0) == 0) return true;
        }
        return false;
    }
};

TEST_P(FileCutShort, NamesTheFileExitsWithOneAndLeavesNoOutput) {
    const CutCase& c = GetParam();
    std::vector<std::string> inputs;
    for (int i = 0; i < c.inputs; ++i) {
        // Some hundred KB over many pages, so that the cut takes away pages still to be used.
        const fixtures::Bytes bytes = fixtures::largeMovie(40 + 10 * i);
        inputs.push_back((dir_ / ("input" + std::to_string(i) + ".swf")).string());
        std::ofstream(inputs.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    const std::string output = (dir_ / "out" / "joined.swf").string();
    std::vector<std::string> args = {c.tool};
    if (std::string(c.tool) == "swfcombine")
        args.insert(args.end(), {"-o", output, "-a"});
    else
        args.push_back("-D");
    args.insert(args.end(), inputs.begin(), inputs.end());

    const fs::path marker = dir_ / "paused";
    const pid_t pid =
        start(args, c.pauseAfter == kAtOutput ? ":output" : inputs[std::size_t(c.pauseAfter)], marker, c.namedOutput);
    ASSERT_GT(pid, 0);
    // The tool creates the marker once the input is mapped, and waits for it to go.
    for (int waited = 0; waited < 30000 && !fs::exists(marker); ++waited) usleep(10'000);
    const bool paused = fs::exists(marker);
    const bool outputStarted = writesIntoOutputFolder(pid);
    const bool outputNamed = !fs::is_empty(dir_ / "out");
    const std::string cutFile = inputs[std::size_t(c.cut)];
    fs::resize_file(cutFile, std::uintmax_t(double(fs::file_size(cutFile)) * c.keptFraction));
    fs::remove(marker);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(paused) << "the tool never reached the moment to pause at";
    EXPECT_EQ(outputStarted, c.pauseAfter == kAtOutput) << "the output is made only once the inputs are joined";
    const bool namesItsOutput = c.namedOutput || !fixtures::unnamedFilesMadeIn(dir_ / "out");
    EXPECT_EQ(outputNamed, namesItsOutput && c.pauseAfter == kAtOutput) << "an unfinished output has no name";

    const std::string err = slurp(dir_ / "tool.stderr");
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "; "
                                   << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind(std::string(c.tool) + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(cutFile + ": the file changed size while it was read"), std::string::npos) << err;
    EXPECT_EQ(slurp(dir_ / "tool.stdout"), "");
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "an output or a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Tools, FileCutShort, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
