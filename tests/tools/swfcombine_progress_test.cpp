// SPDX-License-Identifier: GPL-3.0-or-later
// swfcombine's progress: the lines on --progress-fd in order with their counts, the option's
// mistakes refused, and the line a person sees on a terminal, cleared at the end and off with -q.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "child_process.h"
#include "swf_builder.h"
#include "swfcombine.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ChildRun;

// Each test here starts the built program as a child process and judges it from outside, by exit
// code and by the text caught from its two output streams. Inputs and outputs live in dir_.
class SwfcombineProgress : public fixtures::TempFolderTest {
protected:
    // The list is taken by value, so putting the program's path in front leaves the caller's
    // arguments as they were and they can be used again.
    ChildRun run(std::vector<std::string> args) {
        args.insert(args.begin(), SWFCOMBINE_PATH);
        return fixtures::runChild(args, dir_.string());
    }

    // The paths come back in the order they were made, and the tests pass them on in that order as
    // the order of the join. A larger block count gives a larger file, which is how a test gets an
    // output long enough to be told in steps.
    std::vector<std::string> inputs(int count, int blocks = 2) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(writeFile("in" + std::to_string(i) + ".swf", fixtures::largeMovie(blocks)).string());
        return paths;
    }

    // getline drops the line ends and still returns a last line that has none, so a half-written
    // line would be seen here. Empty text gives an empty list.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// "written BYTES TOTAL" split into its numbers; false for any other line.
bool writtenLine(const std::string& line, std::uint64_t& bytes, std::uint64_t& total) {
    unsigned long long b = 0, t = 0;
    char rest = 0;
    // The final %c is there to catch anything after the second number: "written 10 20" converts
    // two fields and passes, "written 10 20x" converts three and "written 10" just one. On a
    // mismatch the caller's two numbers stay untouched.
    if (std::sscanf(line.c_str(), "written %llu %llu%c", &b, &t, &rest) != 2) return false;
    bytes = b;
    total = t;
    return true;
}

TEST_F(SwfcombineProgress, TellsEachInputReadThenTheWritingThenTheEnd) {
    // 400 blocks an input: an output of some 5 MB, written in many steps.
    const std::vector<std::string> in = inputs(5, 400);
    const std::string out = (dir_ / "joined.swf").string();
    // Both modes write to the same path, so the second round also covers replacing an existing
    // output. The file's size must therefore be taken afresh after each run.
    for (const char* mode : {"-a", "-t"}) {
        std::vector<std::string> args = {"-u", "-o", out, "--progress-fd", "1", mode};
        args.insert(args.end(), in.begin(), in.end());
        const ChildRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << mode << ": " << r.err;
        EXPECT_EQ(r.err, "") << "no terminal: no progress line on stderr";
        const std::vector<std::string> lines = linesOf(r.out);
        // The smallest report is nine lines: five reads, "joined", two counts (the zero and the
        // full length) and "done". This has to stop the test, because the fixed indexes below
        // would otherwise run past the end.
        ASSERT_GE(lines.size(), 5u + 1 + 2 + 1) << r.out;
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(lines[k], "read " + std::to_string(k + 1) + " 5") << mode;
        EXPECT_EQ(lines[5], "joined") << mode;
        EXPECT_EQ(lines.back(), "done") << mode;
        const std::uint64_t fileSize = fs::file_size(out);
        std::uint64_t previous = 0;
        std::size_t written = 0;
        // Index 6 is the first line after the five reads and "joined", and k + 1 < size leaves out
        // the closing "done". What lies between must be counts and nothing else.
        for (std::size_t k = 6; k + 1 < lines.size(); ++k) {
            std::uint64_t bytes = 0, total = 0;
            ASSERT_TRUE(writtenLine(lines[k], bytes, total)) << mode << ": line " << k << ": " << lines[k];
            EXPECT_EQ(total, fileSize) << mode << ": the total is the uncompressed file's length";
            // The first count is zero, told before any byte is written. Later ones must grow
            // strictly, so a count told twice fails as well as one that goes back.
            if (written == 0) {
                EXPECT_EQ(bytes, 0u) << mode;
            } else {
                EXPECT_GT(bytes, previous) << mode << ": line " << k;
            }
            previous = bytes;
            ++written;
        }
        EXPECT_EQ(previous, fileSize) << mode << ": the last count is the whole file";
        EXPECT_GE(written, 10u) << mode << ": a 5 MB output is told in steps";
    }
}

TEST_F(SwfcombineProgress, ADryRunTellsTheReadingAndTheEndOnly) {
    const std::vector<std::string> in = inputs(3);
    // This uses the joined form of the option, with the equals sign, and descriptor 2. The exact
    // comparison below then also shows that a clean dry run puts nothing of its own on stderr.
    std::vector<std::string> args = {"-n", "--progress-fd=2", "-a"};
    args.insert(args.end(), in.begin(), in.end());
    const ChildRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(linesOf(r.err), (std::vector<std::string>{"read 1 3", "read 2 3", "read 3 3", "joined", "done"}));
}

TEST_F(SwfcombineProgress, AFailedJoinStopsItsLinesWithoutDone) {
    std::vector<std::string> in = inputs(3);
    // The broken file becomes the second of four, so one good input comes before the failure and
    // two after it.
    in.insert(in.begin() + 1, writeFile("broken.swf", std::string("not a movie")).string());
    std::vector<std::string> args = {"-o", (dir_ / "joined.swf").string(), "--progress-fd", "1", "-a"};
    args.insert(args.end(), in.begin(), in.end());
    const ChildRun r = run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.swf"), std::string::npos) << r.err;
    // How many reads are told before the failure is left open; even none would pass. What counts
    // is that neither "joined", a count nor "done" follows.
    for (const std::string& line : linesOf(r.out)) {
        EXPECT_EQ(line.rfind("read ", 0), 0u) << "only reads before the failure: " << line;
        EXPECT_NE(line, "done");
    }
    EXPECT_FALSE(fs::exists(dir_ / "joined.swf"));
}

TEST_F(SwfcombineProgress, RefusesADescriptorItCannotWriteTo) {
    // The one input is a valid movie, so the refusal can only come from the option under test.
    const std::vector<std::string> in = inputs(1);
    const struct {
        std::vector<std::string> args;
        const char* firstErrLine;
    } cases[] = {
        {{"--progress-fd"}, "swfcombine: --progress-fd needs a descriptor number"},
        {{"--progress-fd", "x"}, "swfcombine: --progress-fd needs a descriptor number"},
        {{"--progress-fd=-1"}, "swfcombine: --progress-fd needs a descriptor number"},
        {{"--progress-fd", "3x"}, "swfcombine: --progress-fd needs a descriptor number"},
        // The child has no descriptor 57 open; 0 is open for reading only (from /dev/null).
        {{"--progress-fd", "57"}, "swfcombine: --progress-fd 57: no descriptor open for writing"},
        {{"--progress-fd", "0"}, "swfcombine: --progress-fd 0: no descriptor open for writing"},
        {{"--progress-fd", "1", "-o", "-"},
         "swfcombine: --progress-fd 1 would mix the progress into the output on standard output"},
        {{"--progress"}, "swfcombine: unknown option --progress"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // These go after the case's own arguments, so in the first case "-a" stands where the
        // number should be.
        args.push_back("-a");
        args.push_back(in[0]);
        const ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << c.firstErrLine;
        // Only the first line is compared; anything printed after it is free to change.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstErrLine);
    }
}

// The person's line, on a terminal: the program's side of a pseudo-terminal stands for it.
class TerminalLine : public fixtures::TempFolderTest {
protected:
    // The order matters: the slave side can't be opened until grantpt and unlockpt have run on the
    // master. O_NOCTTY keeps the terminal from becoming the test process's controlling one, and
    // the non-blocking mode lets the reading in joinOnTerminal end once nothing is left.
    void SetUp() override {
        fixtures::TempFolderTest::SetUp();
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    // The delay is state of the whole process, so a value set by one test would carry over to the
    // next if it weren't put back here. This runs even when SetUp stopped early, hence the check
    // on the descriptor.
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
        tools::setTerminalProgressDelay(std::chrono::milliseconds(1000));
    }

    // Runs the join in this process with stderr on the terminal; returns what reached it.
    std::string joinOnTerminal(std::vector<std::string> extra, int& exitCode) {
        const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave, 0);
        std::FILE* err = ::fdopen(slave, "w");
        std::FILE* out = std::tmpfile();
        std::vector<std::string> args = {"swfcombine", "-o", (dir_ / "joined.swf").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("-a");
        for (int i = 0; i < 3; ++i)
            args.push_back(writeFile("in" + std::to_string(i) + ".swf", fixtures::largeMovie(2)).string());
        // These pointers reach into the strings of args, so args must not change from here until
        // the run is over. The closing null is not part of the count passed on.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        exitCode = tools::runSwfcombine(int(args.size()), argv.data(), out, err);
        // Closing flushes what stdio still holds and closes the slave with it, so all the text has
        // been sent before the reading starts.
        std::fclose(err);
        std::fclose(out);
        std::string seen;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) seen.append(buffer, std::size_t(n));
        return seen;
    }

    int master_ = -1;
};

TEST_F(TerminalLine, ShowsOneLineRewrittenInPlaceAndClearsIt) {
    // With no delay even this short join has to show its line.
    tools::setTerminalProgressDelay(std::chrono::milliseconds(0));
    int exitCode = -1;
    const std::string seen = joinOnTerminal({}, exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(seen.rfind("\rswfcombine: ", 0), 0u) << seen;
    EXPECT_NE(seen.find("writing"), std::string::npos) << seen;
    EXPECT_EQ(seen.find('\n'), std::string::npos) << "rewritten in place, never a new line: " << seen;
    // Carriage return to the start of the line, then the terminal sequence that erases to its end.
    const std::string cleared = "\r\033[K";
    ASSERT_GE(seen.size(), cleared.size());
    EXPECT_EQ(seen.substr(seen.size() - cleared.size()), cleared) << "cleared at the end: " << seen;
}

TEST_F(TerminalLine, StaysOffWithQuietAndForAJoinQuickerThanTheDelay) {
    // Each case leaves one reason for silence: -q with no delay to hide behind, then ten minutes
    // of delay without -q.
    const struct {
        const char* what;
        std::vector<std::string> extra;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"-q", {"-q"}, std::chrono::milliseconds(0)},
        // A delay only a fault reaches: the join is over long before.
        {"quicker than the delay", {}, std::chrono::milliseconds(600000)},
    };
    for (const auto& c : cases) {
        tools::setTerminalProgressDelay(c.delay);
        int exitCode = -1;
        EXPECT_EQ(joinOnTerminal(c.extra, exitCode), "") << c.what;
        EXPECT_EQ(exitCode, 0) << c.what;
    }
}

}  // namespace
