// SPDX-License-Identifier: GPL-3.0-or-later
// What swfcombine -o does with each kind of path: a link has its target replaced and stays a
// link, a FIFO or a device takes the bytes in place, "-" is standard output, a folder or a socket
// is refused before any input is read, an input named as the output is refused, and a replaced
// file keeps its permission bits. Each case runs as the output is made where unnamed files can be
// made (O_TMPFILE) and as where they cannot (a named temporary file), as the two name it apart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "swf_builder.h"
#include "temp_folder.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Outcome {
    int status;
    std::string out, err;
};

// How the output file is made.
enum class Making { Unnamed, NamedTemporary };
constexpr Making kMakings[] = {Making::Unnamed, Making::NamedTemporary};
const char* nameOf(Making m) { return m == Making::Unnamed ? "unnamed file" : "named temporary file"; }

class SwfcombineOutput : public fixtures::TempFolderTest {
protected:
    void SetUp() override {
        fixtures::TempFolderTest::SetUp();
        out_ = dir_ / "out";
        elsewhere_ = dir_ / "elsewhere";
        fs::create_directories(out_);
        a_ = writeFile("a.swf", fixtures::largeMovie(20)).string();
        b_ = writeFile("b.swf", fixtures::largeMovie(30)).string();
        const Outcome reference = run({"-o", (dir_ / "reference.swf").string()}, Making::Unnamed);
        ASSERT_EQ(reference.status, 0) << reference.err;
        reference_ = fixtures::slurp(dir_ / "reference.swf");
    }

    // swfcombine -a of a.swf and b.swf after args, in out/.
    Outcome run(std::vector<std::string> args, Making making, std::vector<std::string> inputs = {}) {
        if (inputs.empty()) inputs = {a_, b_};
        args.insert(args.begin(), "swfcombine");
        args.push_back("-a");
        args.insert(args.end(), inputs.begin(), inputs.end());
        const std::string refused = making == Making::NamedTemporary ? "1" : "0";
        const fixtures::ToolProcess tool = fixtures::startTool(args, {"NO_TMPFILE=" + refused}, dir_, out_);
        if (tool.pid < 0) return {-1, "", "cannot start the tool"};
        const int status = fixtures::waitForTool(tool);
        return {status, fixtures::slurp(tool.out), fixtures::slurp(tool.err)};
    }

    static bool exitedWith(const Outcome& r, int code) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code; }

    // Empties out/ and elsewhere/ for the next run.
    void freshFolders() {
        for (const fs::path& folder : {out_, elsewhere_}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
    }

    std::string a_, b_, reference_;
    fs::path out_, elsewhere_;
};

// A link, or a chain of them, named as the output. Paths are from out/; a path that starts with
// "/" is from the test's folder, as an absolute path.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // where each link is, what it says
    std::vector<std::string> oldFiles;                       // made first, holding other bytes
    std::string output;                                      // -o
    std::string joinedAt;                                    // the file that must hold the join
};

std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << c.name; }

const LinkCase kLinkCases[] = {
    {"ItsTargetIsReplaced", {{"link.swf", "real.swf"}}, {"real.swf"}, "link.swf", "real.swf"},
    {"AChainHasItsLastTargetReplaced",
     {{"first.swf", "second.swf"}, {"second.swf", "real.swf"}},
     {"real.swf"},
     "first.swf",
     "real.swf"},
    {"ADanglingOneHasItsTargetMade", {{"link.swf", "made.swf"}}, {}, "link.swf", "made.swf"},
    {"IntoAnotherFolder",
     {{"link.swf", "../elsewhere/real.swf"}},
     {"../elsewhere/real.swf"},
     "link.swf",
     "../elsewhere/real.swf"},
    // The second link's text is read from its own folder, not from the first one's.
    {"ToALinkInAnotherFolder",
     {{"link.swf", "../elsewhere/inner.swf"}, {"../elsewhere/inner.swf", "real.swf"}},
     {"../elsewhere/real.swf"},
     "link.swf",
     "../elsewhere/real.swf"},
    {"ByAnAbsolutePath",
     {{"link.swf", "/elsewhere/real.swf"}},
     {"../elsewhere/real.swf"},
     "link.swf",
     "../elsewhere/real.swf"},
};

class SwfcombineOutputLinks : public SwfcombineOutput, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SwfcombineOutputLinks, StaysALinkAndItsTargetHoldsTheJoin) {
    const LinkCase& c = GetParam();
    const auto place = [&](const std::string& path) { return path.front() == '/' ? dir_.string() + path : path; };
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        freshFolders();
        for (const std::string& file : c.oldFiles) writeText(out_ / file, "old");
        for (const auto& [link, target] : c.links) fs::create_symlink(place(target), out_ / link);
        const Outcome r = run({"-o", c.output}, making);
        ASSERT_TRUE(exitedWith(r, 0)) << fixtures::howItEnded(r.status) << ": " << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(fixtures::slurp(out_ / c.joinedAt), reference_) << c.joinedAt << " does not hold the join";
        for (const auto& [link, target] : c.links) {
            ASSERT_TRUE(fs::is_symlink(out_ / link)) << link << " is no longer a link";
            EXPECT_EQ(fs::read_symlink(out_ / link).string(), place(target));
        }
        // Nothing else: no temporary file beside any of them.
        std::size_t expected = c.links.size() + c.oldFiles.size();
        if (c.oldFiles.empty()) ++expected;  // the file the dangling link now reaches
        std::size_t found = 0;
        for (const fs::path& folder : {out_, elsewhere_})
            found += std::size_t(std::distance(fs::directory_iterator(folder), {}));
        EXPECT_EQ(found, expected) << fixtures::folderListing(out_) << fixtures::folderListing(elsewhere_);
    }
}

INSTANTIATE_TEST_SUITE_P(Output, SwfcombineOutputLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads what arrives at the FIFO until its writer closes it, while the tool runs; returns what came.
std::string readFifoWhileRunning(const fs::path& fifo, const fixtures::ToolProcess& tool, int& status) {
    // Opened without waiting for a writer, so that a tool that never opens it cannot hang the test.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::string got;
    bool ended = false, writerCame = false;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 100);  // the wait only paces the loop; the verdict waits for the tool's end
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, std::size_t(n));
            writerCame = true;
            continue;
        }
        if (n == 0 && writerCame) break;  // the writer closed it
        if (ended) break;
        ended = waitpid(tool.pid, &status, WNOHANG) == tool.pid;
    }
    ::close(fd);
    if (!ended) status = fixtures::waitForTool(tool);
    return got;
}

TEST_F(SwfcombineOutput, AFifoIsWrittenStraightToItsReader) {
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        freshFolders();
        ASSERT_EQ(::mkfifo((out_ / "pipe.swf").c_str(), 0644), 0) << std::strerror(errno);
        fs::create_symlink("pipe.swf", out_ / "link.swf");
        for (const char* output : {"pipe.swf", "link.swf"}) {
            SCOPED_TRACE(output);
            const fixtures::ToolProcess tool =
                fixtures::startTool({"swfcombine", "-o", output, "-a", a_, b_},
                                    {making == Making::Unnamed ? "NO_TMPFILE=0" : "NO_TMPFILE=1"}, dir_, out_);
            ASSERT_GT(tool.pid, 0);
            int status = 0;
            const std::string got = readFifoWhileRunning(out_ / "pipe.swf", tool, status);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << fixtures::howItEnded(status) << ": " << fixtures::slurp(tool.err);
            EXPECT_EQ(got, reference_) << "the reader did not get the join";
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(out_ / "pipe.swf"))) << "the FIFO was replaced";
            EXPECT_EQ(std::distance(fs::directory_iterator(out_), {}), 2) << fixtures::folderListing(out_);
        }
    }
}

// /dev/stdout into a pipe is a link the kernel follows to the pipe, though the link's text
// ("pipe:[N]") names no file: it is written straight all the same, as a shell writes it.
TEST_F(SwfcombineOutput, DevStdoutIntoAPipeIsWrittenStraight) {
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        const fs::path err = dir_ / "err.txt";
        const std::string command = std::string(making == Making::NamedTemporary ? "NO_TMPFILE=1 " : "NO_TMPFILE=0 ") +
                                    "'" PAUSING_TOOLS_PATH "' swfcombine -o /dev/stdout -a '" + a_ + "' '" + b_ +
                                    "' 2>'" + err.string() + "'";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr) << std::strerror(errno);
        std::string got;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) got.append(buffer, n);
        const int status = ::pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << fixtures::howItEnded(status) << ": " << fixtures::slurp(err);
        EXPECT_TRUE(got == reference_) << "the pipe got " << got.size() << " bytes, not the join";
    }
}

TEST_F(SwfcombineOutput, ADeviceIsWrittenStraight) {
    // A null device of the test's own where it may make one; else the system's, which a process
    // without that right cannot replace either, whatever the tool does.
    fs::path device = out_ / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        if (geteuid() == 0) GTEST_SKIP() << "no device can be made here, and the system's must not be risked";
        device = "/dev/null";
    }
    struct stat before {};
    ASSERT_EQ(::stat(device.c_str(), &before), 0);
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        const Outcome r = run({"-o", device.string()}, making);
        EXPECT_TRUE(exitedWith(r, 0)) << fixtures::howItEnded(r.status) << ": " << r.err;
        EXPECT_EQ(r.err, "");
        struct stat after {};
        ASSERT_EQ(::lstat(device.c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << device << " is no longer a device";
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(std::distance(fs::directory_iterator(out_), {}), device.parent_path() == out_ ? 1 : 0)
            << fixtures::folderListing(out_);
    }
}

TEST_F(SwfcombineOutput, DashIsTheStandardOutput) {
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        const Outcome plain = run({"-o", "-"}, making);
        ASSERT_TRUE(exitedWith(plain, 0)) << fixtures::howItEnded(plain.status) << ": " << plain.err;
        EXPECT_EQ(plain.err, "");
        EXPECT_TRUE(plain.out == reference_) << "stdout holds " << plain.out.size() << " bytes, not the join";
        // -v reports on stderr then, and checks what went out.
        const Outcome verbose = run({"-v", "-o", "-"}, making);
        ASSERT_TRUE(exitedWith(verbose, 0)) << fixtures::howItEnded(verbose.status) << ": " << verbose.err;
        EXPECT_TRUE(verbose.out == reference_) << "stdout holds " << verbose.out.size() << " bytes, not the join";
        EXPECT_NE(verbose.err.find("check: ok"), std::string::npos) << verbose.err;
        EXPECT_TRUE(fs::is_empty(out_)) << "a file named -? " << fixtures::folderListing(out_);
    }
}

TEST_F(SwfcombineOutput, AFolderIsRefusedBeforeAnyInputIsRead) {
    fs::create_directories(out_ / "folder");
    fs::create_symlink("folder", out_ / "link");
    const std::string missing = (dir_ / "missing.swf").string();
    const std::string before = fixtures::folderListing(out_);
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        for (const std::string& output : {std::string("folder"), std::string("link"), (out_ / "folder").string() + "/",
                                          std::string("."), std::string("new/")}) {
            SCOPED_TRACE(output);
            const Outcome r = run({"-o", output}, making, {a_, missing});
            EXPECT_TRUE(exitedWith(r, 1)) << fixtures::howItEnded(r.status) << ": " << r.err;
            EXPECT_EQ(r.err.rfind("swfcombine: cannot write " + output, 0), 0u) << r.err;
            EXPECT_NE(r.err.find("folder\n"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.find("missing"), std::string::npos) << "an input was read first: " << r.err;
            EXPECT_EQ(fixtures::folderListing(out_), before);
        }
        // A dry run writes nothing, so it asks nothing of -o.
        const Outcome dry = run({"-n", "-o", "folder"}, making);
        EXPECT_TRUE(exitedWith(dry, 0)) << fixtures::howItEnded(dry.status) << ": " << dry.err;
    }
}

TEST_F(SwfcombineOutput, ASocketIsRefusedBeforeAnyInputIsRead) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (out_ / "socket.swf").string();
    if (path.size() >= sizeof address.sun_path) GTEST_SKIP() << "the test folder's path is too long for a socket";
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    const Outcome r = run({"-o", "socket.swf"}, Making::Unnamed, {a_, (dir_ / "missing.swf").string()});
    ::close(listening);
    EXPECT_TRUE(exitedWith(r, 1)) << fixtures::howItEnded(r.status) << ": " << r.err;
    EXPECT_EQ(r.err, "swfcombine: cannot write socket.swf: it is a socket, which takes no file\n");
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(path)));
}

TEST_F(SwfcombineOutput, AnInputNamedAsTheOutputIsRefusedNamingIt) {
    const std::string input = fixtures::slurp(a_);
    const struct {
        const char* what;
        std::string output;
        std::string inputName;  // the input as given, in out/
    } cases[] = {
        {"another path to it", "./../out/same.swf", "same.swf"},
        {"a link to it", "link.swf", "same.swf"},
        {"a hard link to it", "hard.swf", "same.swf"},
        {"the input given through a link", "same.swf", "link.swf"},
    };
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            freshFolders();
            fs::copy_file(a_, out_ / "same.swf");
            fs::create_symlink("same.swf", out_ / "link.swf");
            fs::create_hard_link(out_ / "same.swf", out_ / "hard.swf");
            const std::string before = fixtures::folderListing(out_);
            const Outcome r = run({"-o", c.output}, making, {b_, c.inputName});
            EXPECT_TRUE(exitedWith(r, 1)) << fixtures::howItEnded(r.status) << ": " << r.err;
            EXPECT_EQ(r.err.rfind("swfcombine: cannot write " + c.output, 0), 0u) << r.err;
            EXPECT_NE(r.err.find("it is the same file as input 2, " + c.inputName + "\n"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(fixtures::slurp(out_ / "same.swf"), input) << "the input was written over";
            EXPECT_EQ(fixtures::folderListing(out_), before);
        }
    }
}

TEST_F(SwfcombineOutput, AReplacedFileKeepsItsPermissionBits) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (Making making : kMakings) {
        SCOPED_TRACE(nameOf(making));
        for (const mode_t mode : {mode_t(0444), mode_t(0600), mode_t(0750), mode_t(0664)}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            freshFolders();
            writeText(out_ / "joined.swf", "old");
            ASSERT_EQ(::chmod((out_ / "joined.swf").c_str(), mode), 0);
            const Outcome r = run({"-o", "joined.swf"}, making);
            ASSERT_TRUE(exitedWith(r, 0)) << fixtures::howItEnded(r.status) << ": " << r.err;
            struct stat after {};
            ASSERT_EQ(::stat((out_ / "joined.swf").c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, mode);
            EXPECT_EQ(fixtures::slurp(out_ / "joined.swf"), reference_);
        }
        // A new file is an ordinary document.
        freshFolders();
        const Outcome fresh = run({"-o", "new.swf"}, making);
        ASSERT_TRUE(exitedWith(fresh, 0)) << fixtures::howItEnded(fresh.status) << ": " << fresh.err;
        struct stat made {};
        ASSERT_EQ(::stat((out_ / "new.swf").c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0666 & ~mask);
    }
}

}  // namespace
