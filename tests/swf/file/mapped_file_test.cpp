// SPDX-License-Identifier: GPL-3.0-or-later
// readWholeFile with and without the SIGBUS guard, and what the guard tells about a mapped file
// whose size changed. The guard is process-wide, so these run in a binary of their own; the cases
// that need it unguarded come first in the file (gtest runs them in order).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file/file_buffer.h"
#include "file/mapped_file_guard.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class MappedFile : public fixtures::TempFolderTest {
protected:
    // A file of `size` bytes, each its offset's low byte: any byte in the wrong place shows.
    std::string write(const std::string& name, std::size_t size) {
        std::vector<char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3);
        return writeFile(name, bytes).string();
    }
    static void expectContent(const swf::FileBytes& f, std::size_t size) {
        ASSERT_EQ(f.bytes.size(), size);
        for (std::size_t i = 0; i < size; ++i)
            if (f.bytes[i] != std::uint8_t(i * 7 + 3)) FAIL() << "byte " << i;
    }
};

TEST_F(MappedFile, UnguardedFilesAreReadAndAShrinkLaterChangesNothing) {
    ASSERT_FALSE(swf::mappedFilesGuarded());
    const std::string path = write("a.swf", 3 * 4096 + 17);
    swf::FileBytes f = swf::readWholeFile(path, 1 << 20);
    fs::resize_file(path, 10);  // a read copy is not the file: its bytes stay
    expectContent(f, 3 * 4096 + 17);
    EXPECT_FALSE(swf::mappedFileChange().has_value()) << "a file read, not mapped, is not watched";
}

TEST_F(MappedFile, GuardedFilesAreMappedAndWatchedWhileInUse) {
    swf::guardMappedFiles("mapped_file_test");
    ASSERT_TRUE(swf::mappedFilesGuarded());
    // Sizes on both sides of a page boundary: the cut of a part page is the one that does not fault.
    for (std::size_t size : {std::size_t(1), std::size_t(4096), std::size_t(5 * 4096 + 1)}) {
        const std::string path = write("b" + std::to_string(size) + ".swf", size);
        {
            swf::FileBytes f = swf::readWholeFile(path, 1 << 20);
            expectContent(f, size);
            EXPECT_FALSE(swf::mappedFileChange().has_value());
            EXPECT_NO_THROW(swf::checkMappedFilesUnchanged());

            fs::resize_file(path, size / 2);  // no byte of f is touched after this
            const auto change = swf::mappedFileChange();
            ASSERT_TRUE(change.has_value()) << size;
            EXPECT_EQ(std::string(change->what()), path + ": the file changed size while it was read");
            EXPECT_THROW(swf::checkMappedFilesUnchanged(), swf::SwfError);
        }
        EXPECT_FALSE(swf::mappedFileChange().has_value()) << "a mapping given up is no longer watched";
    }
}

TEST_F(MappedFile, AFileThatGrewIsAChangeToo) {
    swf::guardMappedFiles("mapped_file_test");
    const std::string path = write("c.swf", 9000);
    swf::FileBytes f = swf::readWholeFile(path, 1 << 20);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    EXPECT_TRUE(swf::mappedFileChange().has_value());
    expectContent(f, 9000);  // still readable: growing takes no page away
}

TEST_F(MappedFile, ABusErrorOutsideTheMappedFilesStaysFatal) {
    swf::guardMappedFiles("mapped_file_test");
    const std::string path = write("d.swf", 9000);
    swf::FileBytes f = swf::readWholeFile(path, 1 << 20);
    const std::string errPath = (dir_ / "child.stderr").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(3);
        std::raise(SIGBUS);  // no address of a mapped file
        _exit(0);            // reached only if the guard swallowed it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the bus error was ignored";
    std::ifstream in(errPath);
    const std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(err.find("changed size"), std::string::npos) << err;
}

}  // namespace
