// SPDX-License-Identifier: GPL-3.0-or-later
// A join ended from outside while it writes its output leaves the output folder exactly as it
// was: no partial file, no temporary file, an earlier output unchanged. Ended by each signal that
// can come (SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGPIPE, and SIGXFSZ from a file-size limit), at
// each moment of the writing: the output just open, part of it written, all of it written and
// synced but not yet named. The tool runs until the last of these moments and waits there, so
// a signal sent at any time in between gives the same verdict. Each case runs with the output
// made as an unnamed file (O_TMPFILE) and, but for SIGKILL, which no process can act on, as a
// named temporary file, as where unnamed files cannot be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "swf_builder.h"
#include "temp_folder.h"
#include "tool_process.h"
#include "wait_limits.h"

namespace {

namespace fs = std::filesystem;

enum class Moment {
    Opened,       // the output open, nothing written
    PartWritten,  // a first part of it written to the file
    Written,      // all of it written and synced, before it takes its name
};

enum class Making { Unnamed, NamedTemporary };

struct Interruption {
    const char* name;
    int signal;
    Moment moment;
    // SIGXFSZ only: the file-size limit set once the output is open; the write that crosses it
    // gets the signal from the kernel.
    long fileSizeLimit = -1;
};

constexpr long kFirstWrite = 0;
constexpr long kPartWay = 3 << 20;  // inside the output, past the first writes

const Interruption kInterruptions[] = {
    {"KillOnceOpen", SIGKILL, Moment::Opened},
    {"KillPartWritten", SIGKILL, Moment::PartWritten},
    {"KillWrittenNotNamed", SIGKILL, Moment::Written},
    {"TermOnceOpen", SIGTERM, Moment::Opened},
    {"TermPartWritten", SIGTERM, Moment::PartWritten},
    {"TermWrittenNotNamed", SIGTERM, Moment::Written},
    {"IntOnceOpen", SIGINT, Moment::Opened},
    {"IntPartWritten", SIGINT, Moment::PartWritten},
    {"IntWrittenNotNamed", SIGINT, Moment::Written},
    {"HupOnceOpen", SIGHUP, Moment::Opened},
    {"HupPartWritten", SIGHUP, Moment::PartWritten},
    {"HupWrittenNotNamed", SIGHUP, Moment::Written},
    {"PipeOnceOpen", SIGPIPE, Moment::Opened},
    {"PipePartWritten", SIGPIPE, Moment::PartWritten},
    {"PipeWrittenNotNamed", SIGPIPE, Moment::Written},
    {"FileSizeLimitAtTheFirstWrite", SIGXFSZ, Moment::Opened, kFirstWrite},
    {"FileSizeLimitPartWay", SIGXFSZ, Moment::Opened, kPartWay},
};

// An interruption with the way the output is made.
struct Case {
    Interruption interruption;
    Making making;
    std::string name() const {
        return std::string(interruption.name) + (making == Making::Unnamed ? "_Unnamed" : "_NamedTemporary");
    }
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name(); }

// Every interruption with each making, but SIGKILL with a named file: nothing can remove it then.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Making making : {Making::Unnamed, Making::NamedTemporary})
        for (const Interruption& i : kInterruptions)
            if (making == Making::Unnamed || i.signal != SIGKILL) cases.push_back({i, making});
    return cases;
}

class InterruptedJoin : public fixtures::TempFolder<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        out_ = dir_ / "out";
        fs::create_directories(out_);
        // Three inputs of 2 MB: a join that writes its output in several pieces.
        for (int i = 0; i < 3; ++i)
            inputs_.push_back(
                writeFile("input" + std::to_string(i) + ".swf", fixtures::largeMovie(250, 8000)).string());
    }

    // Whether pred() came true before the tool ended (or the limit, which only a fault reaches).
    bool waitUntil(const fixtures::ToolProcess& tool, const std::function<bool()>& pred) {
        for (int waited = 0; waited < vantorel::testing::kChildWaitMs; waited += 5) {
            if (pred()) return true;
            if (waitpid(tool.pid, &status_, WNOHANG) == tool.pid) {
                ended_ = true;
                return pred();
            }
            usleep(5'000);
        }
        return false;
    }

    // The descriptor by which the tool writes into out/ (a file without a name included); -1 for none.
    int outputDescriptor(pid_t pid) const {
        const std::string folder = out_.string() + "/";
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            std::error_code gone;
            if (fs::read_symlink(fd.path(), gone).string().rfind(folder, 0) == 0)
                return std::stoi(fd.path().filename().string());
        }
        return -1;
    }

    // How far the tool has written its output, from /proc/PID/fdinfo; -1 while it has none open.
    long outputPosition(pid_t pid) const {
        const int fd = outputDescriptor(pid);
        if (fd < 0) return -1;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
        std::string key;
        long value = -1;
        while (info >> key) {
            if (key == "pos:" && info >> value) return value;
        }
        return -1;
    }

    // Runs the join, ends it as the case says; returns why it could not (empty when it did).
    std::string interrupt(const Interruption& c, Making making, std::string& listingWhileOpen) {
        const fs::path marker = dir_ / "paused";
        const char* pauseAt = c.moment == Moment::Opened ? ":output" : ":written";
        std::vector<std::string> args = {"swfcombine", "-u", "-o", (out_ / "joined.swf").string(), "-a"};
        args.insert(args.end(), inputs_.begin(), inputs_.end());
        const fixtures::ToolProcess tool =
            fixtures::startTool(args,
                                {std::string("PAUSE_AT=") + pauseAt, "PAUSE_MARKER=" + marker.string(),
                                 making == Making::NamedTemporary ? "NO_TMPFILE=1" : "NO_TMPFILE=0"},
                                dir_, dir_);
        if (tool.pid < 0) return "cannot start the tool";
        ended_ = false;
        const auto paused = [&] { return fs::exists(marker); };
        std::string failure;
        if (c.moment == Moment::PartWritten) {
            // The tool writes on until it waits at the last moment; somewhere before, it has
            // written more than its first buffer.
            if (!waitUntil(tool, [&] { return outputPosition(tool.pid) >= (1 << 20) || paused(); }))
                failure = "the join ended before any of its output was written";
        } else if (!waitUntil(tool, paused)) {
            failure = "the join ended before the moment";
        }
        if (c.moment == Moment::Opened) listingWhileOpen = fixtures::folderListing(out_);
        if (!ended_) {
            if (c.fileSizeLimit >= 0) {
                const rlimit size{rlim_t(c.fileSizeLimit), rlim_t(c.fileSizeLimit)}, noCore{0, 0};
                prlimit(tool.pid, RLIMIT_CORE, &noCore, nullptr);
                if (prlimit(tool.pid, RLIMIT_FSIZE, &size, nullptr) != 0) failure = std::strerror(errno);
                fs::remove(marker);  // on it goes, into the limit
            } else {
                kill(tool.pid, c.signal);
            }
            status_ = fixtures::waitForTool(tool);
        }
        fs::remove(marker);
        const std::string err = fixtures::slurp(tool.err);
        if (failure.empty() && !(WIFSIGNALED(status_) && WTERMSIG(status_) == c.signal))
            failure = "the join ended by " + fixtures::howItEnded(status_) + ", not by signal " +
                      std::to_string(c.signal) + ": " + err;
        return failure;
    }

    fs::path out_;
    std::vector<std::string> inputs_;
    int status_ = 0;
    bool ended_ = false;
};

TEST_P(InterruptedJoin, LeavesTheOutputFolderAsItWas) {
    const Interruption& c = GetParam().interruption;
    const bool unnamed = GetParam().making == Making::Unnamed;
    if (unnamed && !fixtures::unnamedFilesMadeIn(out_))
        GTEST_SKIP() << "the test folder's file system makes no unnamed files (O_TMPFILE)";
    for (const bool earlierOutput : {false, true}) {
        SCOPED_TRACE(earlierOutput ? "over an earlier output" : "a new output");
        fs::remove_all(out_);
        fs::create_directories(out_);
        std::ofstream(out_ / "notes.txt") << "the user's own file";
        if (earlierOutput) std::ofstream(out_ / "joined.swf") << "an earlier join";
        const std::string before = fixtures::folderListing(out_);

        std::string whileOpen;
        const std::string failure = interrupt(c, GetParam().making, whileOpen);
        EXPECT_EQ(failure, "");
        EXPECT_EQ(fixtures::folderListing(out_), before);
        if (c.moment == Moment::Opened && failure.empty()) {
            if (unnamed)
                EXPECT_EQ(whileOpen, before) << "the open output has a name";
            else
                EXPECT_NE(whileOpen, before) << "no named temporary file was made";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedJoin, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
