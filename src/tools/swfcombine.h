// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The swfcombine command line, callable in-process for tests.
#include <chrono>
#include <cstdio>

namespace tools {

// Exit codes: 0 the output was written; 1 an input could not be read or the output not written
// (then no output file exists and an existing one is unchanged); 2 usage error.
int runSwfcombine(int argc, char** argv, std::FILE* out, std::FILE* err);

// For tests only: how long a join runs before its progress line shows on a terminal (a second
// until set).
void setTerminalProgressDelay(std::chrono::milliseconds delay);

}  // namespace tools
