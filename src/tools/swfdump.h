// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The swfdump command line, callable in-process so tests can run it without a child process.
#include <cstdio>

namespace tools {

// Exit codes: 0 dumped, 1 the file cannot be read (nothing on out), 2 usage error.
int runSwfdump(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace tools
