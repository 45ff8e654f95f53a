// SPDX-License-Identifier: GPL-3.0-or-later
// swfcombine as the join runs it: arguments, exit codes, what reaches stdout and stderr, and
// the output file appearing whole or not at all.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "tags/character_table.h"
#include "child_process.h"
#include "join/invariants.h"
#include "tags/loaded_movie.h"
#include "swf_builder.h"
#include "base/tag_codes.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Body;
using fixtures::Bytes;
using fixtures::ChildRun;
namespace C = swf::TagCode;

class Swfcombine : public fixtures::TempFolderTest {
protected:
    void SetUp() override {
        fixtures::TempFolderTest::SetUp();
        fs::create_directories(dir_ / "out");
    }

    std::string write(const std::string& name, const Bytes& bytes) { return writeFile(name, bytes).string(); }

    ChildRun run(std::vector<std::string> args, const std::string& workDir = {}) {
        args.insert(args.begin(), SWFCOMBINE_PATH);
        return fixtures::runChild(args, dir_.string(), workDir);
    }

    static Bytes frames(int n, std::uint8_t version = 10) {
        std::vector<Bytes> tags = {fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align()),
                                   fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1))};
        for (int i = 0; i < n; ++i) tags.push_back(fixtures::tag(C::ShowFrame, {}));
        fixtures::MovieSpec spec;
        spec.version = version;
        return fixtures::movie(tags, spec);
    }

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
    for (const auto& [flag, expectedFrames] : std::vector<std::pair<std::string, int>>{{"-a", 5}, {"-t", 2}, {"-T", 1}}) {
        ChildRun r = run({"-o", out, flag, a, b});
        ASSERT_EQ(r.exitCode, 0) << flag << ": " << r.err;
        EXPECT_EQ(r.out, "") << "stdout is for -v only";
        EXPECT_EQ(r.err, "");
        swf::Movie m = swf::readMovieFile(out);
        EXPECT_EQ(m.header.frameCount, expectedFrames) << flag;
        EXPECT_TRUE(swf::checkInvariants(m, swf::buildCharacterTable(m)).empty());
        EXPECT_TRUE(m.endTagPresent);
    }
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"joined.swf"});
}

TEST_F(Swfcombine, OptionsSetRateStageVersionAndCompression) {
    const std::string a = write("a.swf", frames(1));
    const std::string out = (dir_ / "out" / "x.swf").string();
    ChildRun r = run({"-o", out, "-a", "-r", "12.5", "-X", "320", "-Y", "240", "-F", "12", "-z", a});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    swf::Movie m = swf::readMovieFile(out);
    EXPECT_EQ(m.header.container, swf::Container::Zlib);
    EXPECT_EQ(m.header.frameRate, 0x0C80);
    EXPECT_EQ(m.header.stage.width(), 320 * 20);
    EXPECT_EQ(m.header.stage.height(), 240 * 20);
    EXPECT_EQ(m.header.version, 12);
}

TEST_F(Swfcombine, WithoutAnOutputNameWritesOutputSwfInTheWorkingFolder) {
    const std::string a = write("a.swf", frames(1));
    ChildRun r = run({"-a", a}, (dir_ / "out").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"output.swf"});
}

TEST_F(Swfcombine, VerboseReportsAndChecks) {
    const std::string a = write("a.swf", frames(2)), out = (dir_ / "out" / "j.swf").string();
    ChildRun r = run({"-v", "-o", out, "-t", a, a});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("input " + a + ": version 10, 2 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("check: ok"), std::string::npos) << r.out;
}

TEST_F(Swfcombine, AnUnreadableInputLeavesNoOutputAndTheOldOneUnchanged) {
    const std::string a = write("a.swf", frames(1)), b = write("b.swf", frames(1));
    Bytes good = frames(2);
    const std::string broken = write("c.swf", Bytes(good.begin(), good.begin() + long(good.size()) - 5));
    const std::string out = (dir_ / "out" / "joined.swf").string();

    ChildRun fresh = run({"-o", out, "-a", a, b, broken});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_NE(fresh.err.find(broken), std::string::npos) << fresh.err;
    EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
    EXPECT_TRUE(filesIn(dir_ / "out").empty());

    const Bytes previous = {'o', 'l', 'd'};
    write("out/joined.swf", previous);
    ChildRun again = run({"-o", out, "-t", a, b, (dir_ / "missing.swf").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("missing.swf"), std::string::npos) << again.err;
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), previous);
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"joined.swf"});
}

TEST_F(Swfcombine, AnOutputThatCannotBeWrittenIsAnError) {
    const std::string a = write("a.swf", frames(1));
    ChildRun r = run({"-o", (dir_ / "no-such-folder" / "j.swf").string(), "-a", a});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;
}

TEST_F(Swfcombine, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::string a = write("a.swf", frames(1));
    const std::string out = (dir_ / "out" / "j.swf").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-o", out, "-a"},            // no inputs: what the join runs when nothing was readable
             {"-o", out, "-q", a},         // unknown option
             {"-o"},                       // -o without a name
             {"-o", out, "-r", "fast", a}, // not a number
             {"-o", out, "-X", "0", a}}) {
        ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: swfcombine"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(filesIn(dir_ / "out").empty());
    EXPECT_EQ(run({"-h"}).exitCode, 0);
    EXPECT_NE(run({"-V"}).out.find("swfcombine"), std::string::npos);
}

TEST_F(Swfcombine, DoubleDashEndsTheOptions) {
    write("-t", frames(3));  // an input whose name reads as an option
    const std::string a = write("a.swf", frames(2));
    const std::string out = (dir_ / "out" / "j.swf").string();
    ChildRun r = run({"-o", out, "-a", "--", a, "-t"}, dir_.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(swf::readMovieFile(out).header.frameCount, 5) << "concatenated, not stacked";
    ChildRun optionAfter = run({"-o", out, "--", a, "-q"}, dir_.string());
    EXPECT_EQ(optionAfter.exitCode, 1) << "-q is an input that does not exist, not an unknown option";
    EXPECT_NE(optionAfter.err.find("-q"), std::string::npos) << optionAfter.err;
}

TEST_F(Swfcombine, TooManyCharactersIsAnErrorWithoutOutput) {
    std::vector<Bytes> tags;
    for (int id = 1; id <= 33000; ++id) tags.push_back(fixtures::tag(C::DefineBinaryData, Body().u16(std::uint16_t(id)).u32(0)));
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
    Bytes avm1 = fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0x00})), fixtures::tag(C::ShowFrame, {})});
    // One timeline runs one kind of code.
    ChildRun r = run({"-o", (dir_ / "out" / "j.swf").string(), "-A", write("as3.swf", as3), write("avm1.swf", avm1)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("ActionScript 3"), std::string::npos) << r.err;
}

}  // namespace
