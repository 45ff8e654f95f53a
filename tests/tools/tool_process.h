// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// pausing_tools (swfcombine as its main() runs it, with the tests' hooks) started as a child
// process that the test watches while it runs: its id, its files open in /proc, its end. The
// signals the tests send start with their default actions, whatever the test runner ignores.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fixtures {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ToolProcess {
    pid_t pid = -1;
    std::filesystem::path out, err;  // where its stdout and stderr go
};

// Starts pausing_tools with args ("swfcombine", ...) and, besides the test's own environment,
// the variables in env ("NAME=value"); stdout and stderr go to files in scratch. workDir, when not
// empty, is its working folder.
inline ToolProcess startTool(const std::vector<std::string>& args, const std::vector<std::string>& env,
                             const std::filesystem::path& scratch, const std::filesystem::path& workDir = {}) {
    std::vector<std::string> all = {PAUSING_TOOLS_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = env;
    for (char** e = environ; *e; ++e) variables.emplace_back(*e);  // the first of a name counts
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    ToolProcess tool;
    tool.out = scratch / "tool.stdout";
    tool.err = scratch / "tool.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, tool.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, tool.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&tool.pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) tool.pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return tool;
}

// Waits for the child's end; returns its wait status.
inline int waitForTool(const ToolProcess& tool) {
    int status = 0;
    while (waitpid(tool.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// "exit 0", "signal 15": how a wait status ended, for messages.
inline std::string howItEnded(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Whether the folder's file system makes files without a name (O_TMPFILE), as the tool tries first.
inline bool unnamedFilesMadeIn(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// What a folder holds, an entry a line, sorted: name, kind, and a file's permission bits, size and
// a hash of its bytes, or a link's target; equal listings mean equal folders.
inline std::string folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string line = e.path().filename().string() + " ";
        const auto status = e.symlink_status();
        if (std::filesystem::is_symlink(status))
            line += "link to " + std::filesystem::read_symlink(e.path()).string();
        else if (std::filesystem::is_regular_file(status)) {
            const std::string bytes = slurp(e.path());
            line += "file mode " + std::to_string(int(status.permissions())) + ", " + std::to_string(bytes.size()) +
                    " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        } else
            line += "kind " + std::to_string(int(status.type()));
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    std::string listing;
    for (const std::string& e : entries) listing += e + "\n";
    return listing;
}

}  // namespace fixtures
