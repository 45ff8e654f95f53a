// SPDX-License-Identifier: GPL-3.0-or-later
// The tools on slightly broken files that players show: one warning line on stderr, the dump and
// the join go ahead without the broken part; what players refuse stays unreadable.
#include "swf/file/broken_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "join/invariants.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"
#include "test_names.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::ChildRun;

// Counts newline characters, so text after the last one adds nothing: "a\nb" gives 1, just as
// "a\n" does.
std::size_t lines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// Without a newline, find gives npos and substr returns the whole text; empty text stays empty.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs its test once for each entry of fixtures::brokenKinds(): make() gives the bytes of the
// file, and says lists the fragments that its warning must contain.
class BrokenKindsInTheTools : public fixtures::TempFolder<::testing::TestWithParam<fixtures::BrokenKind>> {
protected:
    ChildRun run(const char* tool, std::vector<std::string> args) {
        args.insert(args.begin(), tool);
        return fixtures::runChild(args, dir_.string());
    }
};

TEST_P(BrokenKindsInTheTools, DumpAndJoinWithOneWarningLine) {
    const fixtures::BrokenKind& c = GetParam();
    const std::string broken = writeFile("broken.swf", c.make()).string();
    const std::string good = writeFile("good.swf", fixtures::broken::placedSquareFile({})).string();

    // The first line of a sound file's dump, for comparison.
    const ChildRun sound = run(SWFDUMP_PATH, {good});
    ASSERT_EQ(sound.exitCode, 0) << sound.err;
    // Keeps only what stands before the first double quote, so quoted text and what follows it may
    // differ between the two files. With no quote, npos keeps the whole line.
    const std::string soundStart = firstLine(sound.out).substr(0, firstLine(sound.out).find('"'));

    // The first element spells out its type because the list's element type is deduced from it;
    // the braces around "-D" alone would give none.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-D"}}) {
        std::vector<std::string> args = options;
        args.push_back(broken);
        const ChildRun dump = run(SWFDUMP_PATH, args);
        SCOPED_TRACE(options.empty() ? "swfdump" : "swfdump -D");
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(lines(dump.err), 1u) << dump.err;
        // rfind with position 0 can match only at the very start, so comparing with 0 is a prefix
        // test. The warning has to repeat the path exactly as it was passed.
        EXPECT_EQ(dump.err.rfind("swfdump: warning: " + broken + ": ", 0), 0u) << dump.err;
        for (const char* part : c.says)
            EXPECT_NE(dump.err.find(part), std::string::npos) << "missing: " << part << "\n" << dump.err;
        EXPECT_FALSE(firstLine(dump.out).empty());
        EXPECT_EQ(firstLine(dump.out).rfind(soundStart, 0), 0u) << firstLine(dump.out);
        EXPECT_EQ(dump.out.find("warning"), std::string::npos) << "a warning on stdout:\n" << dump.out;
    }

    const std::string joined = (dir_ / "joined.swf").string();
    // The broken file is the first input, and its warning is expected at the very start of stderr.
    const ChildRun join = run(SWFCOMBINE_PATH, {"-o", joined, "-a", broken, good});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    // Notes on the join itself (another frame rate, ...) may follow; the warning is one line.
    EXPECT_EQ(join.err.rfind("swfcombine: warning: " + broken + ": ", 0), 0u) << join.err;
    const std::string firstErrLine = firstLine(join.err);
    // Searches from the end of the first line, so a second warning further down fails the test
    // while other notes there do not.
    EXPECT_EQ(join.err.find("warning", firstErrLine.size()), std::string::npos) << join.err;
    for (const char* part : c.says)
        EXPECT_NE(firstErrLine.find(part), std::string::npos) << "missing: " << part << "\n" << join.err;
    // Reading the result back without warnings shows that the broken part was not carried over
    // into the joined file.
    swf::Movie out = swf::readMovieFile(joined);
    EXPECT_TRUE(out.warnings.empty()) << ::testing::PrintToString(out.warnings);
    const std::vector<std::string> problems = swf::checkInvariants(out, swf::buildCharacterTable(out, joined));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// the kind's name goes through testName.
INSTANTIATE_TEST_SUITE_P(Files, BrokenKindsInTheTools, ::testing::ValuesIn(fixtures::brokenKinds()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

// Here says is a single fragment, not a list, and it is looked for in an error, not a warning.
class RefusedKindsInTheTools : public fixtures::TempFolder<::testing::TestWithParam<fixtures::RefusedKind>> {};

TEST_P(RefusedKindsInTheTools, StayUnreadable) {
    const fixtures::RefusedKind& c = GetParam();
    const std::string refused = writeFile("refused.swf", c.make()).string();
    const std::string good = writeFile("good.swf", fixtures::broken::placedSquareFile({})).string();
    const ChildRun dump = fixtures::runChild({SWFDUMP_PATH, "-D", refused}, dir_.string());
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(lines(dump.err), 1u) << dump.err;
    EXPECT_NE(dump.err.find(c.says), std::string::npos) << dump.err;
    EXPECT_EQ(dump.err.find("warning"), std::string::npos) << dump.err;

    const fs::path joined = dir_ / "joined.swf";
    // A sound second input does not rescue the join: one refused file ends it with exit code 1 and
    // no output file.
    const ChildRun join =
        fixtures::runChild({SWFCOMBINE_PATH, "-o", joined.string(), "-a", refused, good}, dir_.string());
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(lines(join.err), 1u) << join.err;
    EXPECT_FALSE(fs::exists(joined));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedKindsInTheTools, ::testing::ValuesIn(fixtures::refusedKinds()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

}  // namespace
