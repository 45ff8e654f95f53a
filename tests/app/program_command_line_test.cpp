// SPDX-License-Identifier: GPL-3.0-or-later
// The built program's answers to --help, --version and usage errors: printed and ended with
// their exit codes before any window or display is needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"
#include "vantorel_version.h"

namespace {

using ProgramCommandLine = fixtures::TempFolderTest;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST_F(ProgramCommandLine, AnswersWithoutADisplayAndEndsWithTheRightCode) {
    // With the X11 platform and no display, a program that opened its application (let alone a
    // window) before answering would fail instead.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    const std::string usageStart = "Usage: vantorel [options] [FILE_OR_FOLDER...]\n";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string outStart;  // "" : nothing on stdout
        std::string errStart;  // "" : nothing on stderr
    };
    const Case cases[] = {
        {{"--help"}, 0, usageStart, ""},
        {{"-h", "some.swf"}, 0, usageStart, ""},
        {{"--version"}, 0, "vantorel " VANTOREL_VERSION "\n", ""},
        {{"-V"}, 0, "vantorel " VANTOREL_VERSION "\n", ""},
        {{"--frobnicate"}, 2, "", "vantorel: Unknown option 'frobnicate'"},
        {{"a.swf", "-x"}, 2, "", "vantorel: Unknown option 'x'"},
        {{"--frobnicaté"}, 2, "", "vantorel: Unknown option 'frobnicaté'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{VANTOREL_PROGRAM_PATH};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        const fixtures::ChildRun run = fixtures::runChild(args, dir_.string(), dir_.string());
        const std::string what = c.arguments.front();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << "\nstderr: " << run.err;
        if (c.outStart.empty())
            EXPECT_EQ(run.out, "") << what;
        else
            EXPECT_TRUE(startsWith(run.out, c.outStart)) << what << "\nstdout: " << run.out;
        if (c.errStart.empty()) {
            EXPECT_EQ(run.err, "") << what;
        } else {
            EXPECT_TRUE(startsWith(run.err, c.errStart)) << what << "\nstderr: " << run.err;
            EXPECT_NE(run.err.find("\n\n" + usageStart), std::string::npos) << what << ": no usage after the error";
        }
    }
}

}  // namespace
