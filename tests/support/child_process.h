// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program as a child process and collects its exit code, stdout and stderr.
#include <string>
#include <vector>

namespace fixtures {

struct ChildRun {
    int exitCode;  // -1 when the child did not exit normally
    std::string out, err;
};

// args[0] is the program's path. scratchDir holds the captured streams; workDir, when not
// empty, is the child's working folder.
ChildRun runChild(std::vector<std::string> args, const std::string& scratchDir, const std::string& workDir = {});

}  // namespace fixtures
