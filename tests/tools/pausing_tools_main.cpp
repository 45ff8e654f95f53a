// SPDX-License-Identifier: GPL-3.0-or-later
// swfdump and swfcombine as their own main() runs them (SIGBUS guard installed), but able to
// pause at a chosen moment, so that a test can cut an input short from outside right then. Built
// for the tests only; the tools themselves read no such variables.
//   pausing_tools swfdump|swfcombine ARGS...
//   PAUSE_AT=FILE     pause right after that input is mapped (named as on the command line)
//   PAUSE_AT=:output  pause once swfcombine's output is open, before it is written
//   PAUSE_AT=:written pause once the output is written and synced, before it takes its name
//   PAUSE_MARKER=PATH created while paused; the run goes on when the test removes it
//   NO_TMPFILE=1      make the output as on a file system without unnamed files (O_TMPFILE)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "file/file_buffer.h"
#include "file/mapped_file_guard.h"
#include "output_file.h"
#include "swfcombine.h"
#include "swfdump.h"

namespace {

void pauseAt(const std::string& moment) {
    const char* pauseAt = std::getenv("PAUSE_AT");
    const char* marker = std::getenv("PAUSE_MARKER");
    if (!pauseAt || !marker || moment != pauseAt) return;
    std::ofstream(marker) << getpid() << '\n';
    // Bounded, so that a test that never removes the marker cannot leave this running.
    for (int waited = 0; waited < 60000 && access(marker, F_OK) == 0; ++waited) usleep(10'000);
}

void pauseAfterMapping(const std::string& path) { pauseAt(path); }
void pauseAtOutput(tools::OutputMoment moment) {
    pauseAt(moment == tools::OutputMoment::Opened ? ":output" : ":written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "swfdump") != 0 && std::strcmp(argv[1], "swfcombine") != 0)) {
        std::fprintf(stderr, "usage: pausing_tools swfdump|swfcombine ARGS...\n");
        return 2;
    }
    swf::guardMappedFiles(argv[1]);
    swf::setAfterMappingHook(pauseAfterMapping);
    tools::setOutputHook(pauseAtOutput);
    if (const char* refused = std::getenv("NO_TMPFILE")) tools::setUnnamedFilesRefused(std::strcmp(refused, "1") == 0);
    const bool dump = std::strcmp(argv[1], "swfdump") == 0;
    return dump ? tools::runSwfdump(argc - 1, argv + 1, stdout, stderr)
                : tools::runSwfcombine(argc - 1, argv + 1, stdout, stderr);
}
