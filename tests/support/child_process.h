// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program as a child process and collects its exit code, stdout and stderr.
#include <string>
#include <vector>

namespace fixtures {

struct ChildRun {
    int exitCode;  // -1 when the child did not exit normally
    std::string out, err;
    bool killedAtLimit = false;  // still running after killAfterMs, and killed
    long peakKb = 0;             // the child's largest resident size, by its own account (wait4)
};

// args[0] is the program's path. scratchDir holds the captured streams; workDir, when not
// empty, is the child's working folder. killAfterMs, when not 0, ends a child still running
// after that long (use a limit of wait_limits.h, which only a fault reaches).
ChildRun runChild(std::vector<std::string> args, const std::string& scratchDir, const std::string& workDir = {},
                  int killAfterMs = 0);

}  // namespace fixtures
