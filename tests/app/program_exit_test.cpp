// SPDX-License-Identifier: GPL-3.0-or-later
// The built program leaves none of its private folders behind, however it ends: closed, or sent
// SIGTERM, SIGINT or SIGHUP (a logout, a kill, Ctrl+C), outside a join or during one. A driver
// loaded into it (program_driver.cpp) shows a row's tooltip, whose facts are read with tools the
// program writes into a private folder, and starts a join, which works in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "swf_builder.h"
#include "temp_folder.h"
#include "wait_limits.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ProgramExit = fixtures::TempFolderTest;

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0 || contentsOf("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
}

// Waits for the condition, checking every few milliseconds, up to a limit only a fault reaches.
template <typename Condition>
bool waitFor(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(vantorel::testing::kChildWaitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(ProgramExit, NoPrivateFolderIsLeftHoweverTheProgramEnds) {
    const struct {
        const char* description;
        const char* steps;
        int signal;                  // 0: the window is closed
        std::size_t privateFolders;  // while the program runs: the tooltips' tools, and the join's
    } cases[] = {
        {"closed", "tooltip,hold", 0, 1},
        {"closed during a join", "tooltip,join,hold", 0, 2},
        {"SIGTERM", "tooltip,hold", SIGTERM, 1},
        {"SIGTERM during a join", "tooltip,join,hold", SIGTERM, 2},
        {"SIGINT during a join", "tooltip,join,hold", SIGINT, 2},
        {"SIGHUP", "tooltip,hold", SIGHUP, 1},
    };
    const fs::path input = writeFile("in.swf", fixtures::largeMovie(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const fs::path temp = dir_ / "temp", out = dir_ / "out", config = dir_ / "config", runtime = dir_ / "runtime",
                       marker = dir_ / "holding";
        for (const fs::path& folder : {temp, out, config, runtime}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        fs::permissions(runtime, fs::perms::owner_all);  // else Qt makes one of its own in TMPDIR
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
        const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        for (const std::string& setting : std::vector<std::string>{
                 "QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temp.string(), "TEMP=" + temp.string(),
                 "XDG_CONFIG_HOME=" + config.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                 std::string("LD_PRELOAD=") + PROGRAM_DRIVER_PATH, std::string("DRIVE_STEPS=") + c.steps,
                 "DRIVE_MARKER=" + marker.string(), "DRIVE_OUTPUT=" + out.string(),
                 // The driver comes ahead of a sanitized program's runtime.
                 "ASAN_OPTIONS=" + asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"}) {
            const std::string name = setting.substr(0, setting.find('=') + 1);
            std::erase_if(environment, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
            environment.push_back(setting);
        }
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = PROGRAM_PATH, inputArgument = input.string();
        char* argv[] = {program.data(), inputArgument.data(), nullptr};
        const std::string errPath = (dir_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A test run in the background of a script ignores SIGINT, and the program would keep that.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);

        int status = 0;
        bool ended = false;
        auto reaped = [&] {
            if (!ended) ended = ::waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        };
        ASSERT_TRUE(waitFor([&] { return fs::exists(marker) || reaped(); })) << "the program never got there";
        ASSERT_FALSE(ended) << "the program ended early: " << contentsOf(errPath);
        std::istringstream children(contentsOf(marker));
        EXPECT_EQ(entriesOf(temp).size(), c.privateFolders) << "the private folders were not made";
        if (c.signal != 0)
            ::kill(pid, c.signal);
        else
            fs::remove(marker);
        if (!waitFor(reaped)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the program did not end";
        }
        fs::remove(marker);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "it ended as the window's close ends it; status " << status << ": " << contentsOf(errPath);
        EXPECT_EQ(entriesOf(temp), std::vector<std::string>{}) << "private folders left behind";
        EXPECT_EQ(entriesOf(out), std::vector<std::string>{}) << "the interrupted join wrote into the output folder";
        for (pid_t child = 0; children >> child;) EXPECT_TRUE(waitFor([&] { return processGone(child); })) << child;
    }
}

}  // namespace
