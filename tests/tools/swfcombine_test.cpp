// SPDX-License-Identifier: GPL-3.0-or-later
// swfcombine as the join runs it: arguments, exit codes, what reaches stdout and stderr, and
// the output file appearing whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/tag_codes.h"
#include "child_process.h"
#include "join/invariants.h"
#include "swf_builder.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Body;
using fixtures::Bytes;
using fixtures::ChildRun;
namespace C = swf::TagCode;

// Inputs go straight into dir_ and most outputs into its folder "out", so a listing of that folder
// shows every file a run left there, leftovers under other names included.
class Swfcombine : public fixtures::TempFolderTest {
protected:
    void SetUp() override {
        fixtures::TempFolderTest::SetUp();
        fs::create_directories(dir_ / "out");
    }

    std::string write(const std::string& name, const Bytes& bytes) { return writeFile(name, bytes).string(); }

    // A working folder is given by the tests where it decides the result: for the default output
    // name and for inputs named relative to it.
    ChildRun run(std::vector<std::string> args, const std::string& workDir = {}) {
        args.insert(args.begin(), SWFCOMBINE_PATH);
        return fixtures::runChild(args, dir_.string(), workDir);
    }

    // Builds a small valid movie: one shape with id 1, without fills or lines, placed at depth 1,
    // followed by n ShowFrame tags. The frame count is what the tests read back to tell how inputs
    // were combined.
    static Bytes frames(int n, std::uint8_t version = 10) {
        std::vector<Bytes> tags = {
            fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align()),
            fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1))};
        for (int i = 0; i < n; ++i) tags.push_back(fixtures::tag(C::ShowFrame, {}));
        fixtures::MovieSpec spec;
        spec.version = version;
        return fixtures::movie(tags, spec);
    }

    // Directory iteration has no fixed order, so the names are sorted to make them comparable with
    // a written-out list.
    std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Swfcombine, JoinsInTheOrderTheJoinJobUses) {
    const std::string a = write("a.swf", frames(2)), b = write("b.swf", frames(3, 6));
    const std::string out = (dir_ / "out" / "joined.swf").string();
    // The inputs have 2 and 3 frames. One after the other they give 2 + 3 = 5; -t gives 2, the
    // count of the first input though the second is longer; -T gives a single frame. The three
    // counts differ, so a flag taken for another one shows.
    for (const auto& [flag, expectedFrames] :
         std::vector<std::pair<std::string, int>>{{"-a", 5}, {"-t", 2}, {"-T", 1}}) {
        // All three rounds write the same file, so the later two replace an existing output.
        ChildRun r = run({"-o", out, flag, a, b});
        ASSERT_EQ(r.exitCode, 0) << flag << ": " << r.err;
        EXPECT_EQ(r.out, "") << "stdout is for -v only";
        EXPECT_EQ(r.err, "");
        swf::Movie m = swf::readMovieFile(out);
        EXPECT_EQ(m.header.frameCount, expectedFrames) << flag;
        EXPECT_TRUE(swf::checkInvariants(m, swf::buildCharacterTable(m)).empty());
        EXPECT_TRUE(m.endTagPresent);
    }
    // One name after three runs means that none of them left a working file beside the output.
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"joined.swf"});
}

TEST_F(Swfcombine, OptionsSetRateStageVersionAndCompression) {
    const std::string a = write("a.swf", frames(1));
    const std::string out = (dir_ / "out" / "x.swf").string();
    ChildRun r = run({"-o", out, "-a", "-r", "12.5", "-X", "320", "-Y", "240", "-F", "12", "-z", a});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    swf::Movie m = swf::readMovieFile(out);
    EXPECT_EQ(m.header.container, swf::Container::Zlib);
    // The rate is stored in 1/256 frames per second: 12.5 * 256 = 3200 = 0x0C80. A fraction is
    // used so that rounding to whole frames would be noticed.
    EXPECT_EQ(m.header.frameRate.raw(), 0x0C80);
    // The option takes pixels and the header holds twips, 20 to a pixel, so 320 becomes 6400.
    EXPECT_EQ(m.header.stage.width().count(), 320 * 20);
    EXPECT_EQ(m.header.stage.height().count(), 240 * 20);
    EXPECT_EQ(m.header.version, 12);
}

TEST_F(Swfcombine, WithoutAnOutputNameWritesOutputSwfInTheWorkingFolder) {
    const std::string a = write("a.swf", frames(1));
    // With no -o the name is relative to the working folder, so the run is placed in the empty
    // "out", where the listing can show it.
    ChildRun r = run({"-a", a}, (dir_ / "out").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"output.swf"});
}

TEST_F(Swfcombine, VerboseReportsAndChecks) {
    const std::string a = write("a.swf", frames(2)), out = (dir_ / "out" / "j.swf").string();
    // The same file is given twice, which is allowed: each mention counts as an input of its own.
    ChildRun r = run({"-v", "-o", out, "-t", a, a});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("input " + a + ": version 10, 2 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("check: ok"), std::string::npos) << r.out;
}

TEST_F(Swfcombine, AnUnreadableInputLeavesNoOutputAndTheOldOneUnchanged) {
    const std::string a = write("a.swf", frames(1)), b = write("b.swf", frames(1));
    Bytes good = frames(2);
    // The last five bytes are cut off, so the file starts like a good movie and ends too early.
    const std::string broken = write("c.swf", Bytes(good.begin(), good.begin() + long(good.size()) - 5));
    const std::string out = (dir_ / "out" / "joined.swf").string();

    // The broken input comes last, after two that read well, so this also shows that nothing is
    // put in the output folder while reading is still going on or left there afterwards.
    ChildRun fresh = run({"-o", out, "-a", a, b, broken});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_NE(fresh.err.find(broken), std::string::npos) << fresh.err;
    // One line end means one message: the failure is told once, without a usage hint or a second
    // error after it.
    EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
    EXPECT_TRUE(filesIn(dir_ / "out").empty());

    // These three bytes are no movie, so any write to the file, even of a valid join, would show
    // in the comparison below.
    const Bytes previous = {'o', 'l', 'd'};
    write("out/joined.swf", previous);
    ChildRun again = run({"-o", out, "-t", a, b, (dir_ / "missing.swf").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("missing.swf"), std::string::npos) << again.err;
    // Read back in binary mode and compared byte by byte; the listing after it rules out a new
    // file beside the old one.
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), previous);
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"joined.swf"});
}

TEST_F(Swfcombine, AnOutputThatCannotBeWrittenIsAnError) {
    const std::string a = write("a.swf", frames(1));
    // The input is good and the arguments are well formed, so this is a failed run with exit code
    // 1, not a usage error with 2. The message has to name the path.
    ChildRun r = run({"-o", (dir_ / "no-such-folder" / "j.swf").string(), "-a", a});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;
}

TEST_F(Swfcombine, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::string a = write("a.swf", frames(1));
    const std::string out = (dir_ / "out" / "j.swf").string();
    // Each list holds one mistake. The good input is present wherever the mistake isn't its
    // absence, so the exit code can be put down to that mistake.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-o", out, "-a"},             // no inputs: what the join runs when nothing was readable
             {"-o", out, "-Q", a},          // unknown option
             {"-o"},                        // -o without a name
             {"-o", out, "-r", "fast", a},  // not a number
             {"-o", out, "-X", "0", a}}) {
        ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Try 'swfcombine --help'"), std::string::npos) << r.err;
    }
    // Checked once after all the cases, since a file left by any of them would still be here.
    EXPECT_TRUE(filesIn(dir_ / "out").empty());
    // Asking for help or the version is no mistake: help ends with 0 though no input is given, and
    // the version goes to stdout.
    EXPECT_EQ(run({"-h"}).exitCode, 0);
    EXPECT_NE(run({"-V"}).out.find("swfcombine"), std::string::npos);
}

TEST_F(Swfcombine, DoubleDashEndsTheOptions) {
    write("-t", frames(3));  // an input whose name reads as an option
    const std::string a = write("a.swf", frames(2));
    const std::string out = (dir_ / "out" / "j.swf").string();
    // The child works in dir_ so that the bare name "-t" finds the file written above. The 5
    // frames are 2 from a and 3 from that file, so both were read as inputs and -a stayed in
    // force.
    ChildRun r = run({"-o", out, "-a", "--", a, "-t"}, dir_.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(swf::readMovieFile(out).header.frameCount, 5) << "concatenated, not stacked";
    // Here an option that exists comes after the dashes. Exit code 1 is that of an input that
    // can't be read; 2 would mean that it was still being parsed as an option.
    ChildRun optionAfter = run({"-o", out, "--", a, "-q"}, dir_.string());
    EXPECT_EQ(optionAfter.exitCode, 1) << "-q is an input that does not exist, not an unknown option";
    EXPECT_NE(optionAfter.err.find("-q"), std::string::npos) << optionAfter.err;
}

TEST_F(Swfcombine, TooManyCharactersIsAnErrorWithoutOutput) {
    std::vector<Bytes> tags;
    // Character ids are 16-bit numbers. Each file defines 33000, which fits, but joined with
    // itself it needs 66000, over the limit of 65535. The failure thus comes from the join and not
    // from reading either input, and it shows that equal characters of the two inputs are not
    // shared to save ids.
    for (int id = 1; id <= 33000; ++id)
        tags.push_back(fixtures::tag(C::DefineBinaryData, Body().u16(std::uint16_t(id)).u32(0)));
    const std::string big = write("big.swf", fixtures::movie(tags));
    ChildRun r = run({"-o", (dir_ / "out" / "j.swf").string(), "-a", big, big});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("65535"), std::string::npos) << r.err;
    EXPECT_TRUE(filesIn(dir_ / "out").empty());
}

TEST_F(Swfcombine, NotesProblemsTheOutputStillCarries) {
    Bytes as3 = fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                 fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                 fixtures::tag(C::ShowFrame, {})});
    Bytes avm1 =
        fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0x00})), fixtures::tag(C::ShowFrame, {})});
    // One timeline runs one kind of code.
    ChildRun r = run({"-o", (dir_ / "out" / "j.swf").string(), "-A", write("as3.swf", as3), write("avm1.swf", avm1)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("ActionScript 3"), std::string::npos) << r.err;
}

// What a dry run (-n) prints, against the same join written: a line for each of the join's
// warnings and notes, with the position of the input it is about.
class SwfcombineDryRun : public Swfcombine {
protected:
    // The code tags come first and two empty frames follow, so inputs differ just in rate, version
    // and code. The header stores the rate in 1/256 frames per second: 24 becomes 6144.
    static Bytes at(double rate, std::uint8_t version, const std::vector<Bytes>& code) {
        std::vector<Bytes> tags = code;
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        fixtures::MovieSpec spec;
        spec.version = version;
        spec.frameRate = std::uint16_t(rate * 256);
        return fixtures::movie(tags, spec);
    }
    // Only text closed by a line end counts as a line. An unfinished last line is dropped, which
    // then shows as a wrong number of lines.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
};

TEST_F(SwfcombineDryRun, SaysWhatTheJoinNotesWithTheInputsPosition) {
    const Bytes stop = fixtures::tag(C::DoAction, Body().raw({0x07, 0x00}));
    const Bytes as3 = fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00}));
    const Bytes as3Flag = fixtures::tag(C::FileAttributes, Body().u32(0x08));
    Bytes repaired = at(24, 10, {});
    // Bytes 4 to 7 of a SWF header hold the file length. The rest of the movie stays intact, so it
    // can still be read and joined, with a warning.
    std::fill(repaired.begin() + 4, repaired.begin() + 8, 0);  // a declared length of 0, corrected on reading
    // The number is the input's position on the command line, counted from 1. It is absent when
    // the line is about the whole join.
    struct Expected {
        const char* prefix;  // "note 2", "note", "warning 1"
        std::string part;    // a part of the text that follows
    };
    // Gives the path the loop below writes for the i-th input, also counted from 1, so the
    // expected texts can name files that don't exist yet.
    const auto input = [&](int i) { return (dir_ / ("input" + std::to_string(i) + ".swf")).string(); };
    // The expected lines are compared by position, so their order is part of each case, and an
    // empty list means that nothing may be printed at all.
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::vector<Bytes> inputs;
        std::vector<Expected> lines;
    } cases[] = {
        {"a rate asked for: the faster input plays slower",
         {"-a", "-r", "12"},
         {at(12, 10, {}), at(24, 10, {})},
         {{"note 2", input(2) + " plays at 12 frames per second in the joined file, not at its own 24"}}},
        {"stacked, an older input's code keeps its version in a movie of its own",
         {"-t"},
         {at(24, 8, {}), at(24, 7, {stop}), at(24, 8, {stop})},
         {{"note 1", input(1) + " plays in a separate part of the joined movie, so that its pictures look as they did"},
          {"note 2",
           input(2) + " plays in a separate part of the joined movie, so that its code, made for SWF version 7,"},
          {"note 3", input(3) + " plays in a separate part of the joined movie, so that its older ActionScript runs"}}},
        {"a version asked for: an older input's code runs under it",
         {"-t", "-F", "8"},
         {at(24, 8, {}), at(24, 7, {stop})},
         {{"note 2",
           input(2) + " was made for SWF version 7; in the joined movie its code runs as in a version 8 movie"}}},
        {"an older input flagged for ActionScript 3 without code: nothing runs otherwise",
         {"-a"},
         {at(24, 9, {as3Flag}), at(24, 10, {as3Flag, as3})},
         {}},
        {"one timeline runs one kind of code: about the whole join",
         {"-A"},
         {at(24, 10, {as3Flag, as3}), at(24, 10, {stop})},
         {{"note", "the inputs mix ActionScript 3 (" + input(1) + ") with older ActionScript (" + input(2) + ")"}}},
        {"a repaired input", {"-T"}, {at(24, 10, {}), repaired}, {{"warning 2", input(2) + ": "}}},
        {"nothing to say", {"-a"}, {at(24, 10, {}), at(24, 10, {})}, {}},
    };
    const std::string out = (dir_ / "out" / "j.swf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.push_back("--");
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            args.push_back(write("input" + std::to_string(i + 1) + ".swf", c.inputs[i]));

        // The dry run and the written one share everything from the options on and differ only in
        // what is put in front, so a difference in their messages can only come from -n.
        std::vector<std::string> dry = args;
        dry.insert(dry.begin(), {"-n", "-o", out});
        const ChildRun planned = run(dry);
        ASSERT_EQ(planned.exitCode, 0) << planned.err;
        // A dry run gives its notes on stdout as its result and keeps stderr for failures. The
        // written join below uses stderr for the same texts.
        EXPECT_EQ(planned.err, "");
        EXPECT_TRUE(filesIn(dir_ / "out").empty()) << "-o is ignored";
        const std::vector<std::string> said = linesOf(planned.out);
        // This must stop the test before the loop, which uses the same index for both lists.
        ASSERT_EQ(said.size(), c.lines.size()) << planned.out;
        for (std::size_t k = 0; k < said.size(); ++k) {
            // The colon is part of the comparison, so a plain "note" doesn't match a line that
            // starts with "note 2".
            EXPECT_EQ(said[k].rfind(std::string(c.lines[k].prefix) + ": ", 0), 0u) << said[k];
            EXPECT_NE(said[k].find(c.lines[k].part), std::string::npos) << said[k];
        }

        // The written join says the same on stderr, as it always did.
        args.insert(args.begin(), {"-o", out});
        const ChildRun written = run(args);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const std::vector<std::string> told = linesOf(written.err);
        ASSERT_EQ(told.size(), said.size()) << written.err;
        for (std::size_t k = 0; k < told.size(); ++k) {
            // Cutting at the first space or colon drops the position if there is one: "note 2:
            // text" and "note: text" both give "note".
            const std::string kind = said[k].substr(0, said[k].find_first_of(" :"));
            // The text starts after the first ": ", so "note 2: text" from the dry run has to come
            // back as "swfcombine: note: text". The position is told by the dry run alone.
            EXPECT_EQ(told[k], "swfcombine: " + kind + ": " + said[k].substr(said[k].find(": ") + 2));
        }
        // The next case expects the folder to be empty after its dry run, so this case's output
        // has to go first.
        fs::remove(out);
    }
}

TEST_F(SwfcombineDryRun, WritesNothingAndFailsAsTheJoinWould) {
    const std::string a = write("a.swf", frames(2));
    Bytes good = frames(2);
    const std::string broken = write("c.swf", Bytes(good.begin(), good.begin() + long(good.size()) - 5));

    // The run is placed in "out" and given no -o, so that a default output, if one were written,
    // would land in the folder that is checked.
    ChildRun plain = run({"-n", "-t", a, a}, (dir_ / "out").string());
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(filesIn(dir_ / "out").empty()) << "not even the default output.swf";

    // The good input comes first, yet stdout stays empty: a dry run that fails prints no part of
    // its result.
    ChildRun unreadable = run({"-n", "-o", (dir_ / "out" / "j.swf").string(), "-a", a, broken});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_NE(unreadable.err.find("cannot join " + broken), std::string::npos) << unreadable.err;
    EXPECT_TRUE(filesIn(dir_ / "out").empty());

    // The check for missing inputs holds for a dry run too, with the same exit code as for a real
    // join.
    EXPECT_EQ(run({"-n", "-a"}).exitCode, 2) << "no inputs";
}

}  // namespace
