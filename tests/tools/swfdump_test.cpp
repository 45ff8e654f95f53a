// SPDX-License-Identifier: GPL-3.0-or-later
// swfdump as a user and the join run it: a child process, its stdout, stderr and exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "avm1_fixture.h"
#include "base/tag_codes.h"
#include "child_process.h"
#include "swf_builder.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

using ToolRun = fixtures::ChildRun;

// Builds small SWF files in memory, writes them to a test folder, runs swfdump there as a child
// process and compares what it prints and returns. A test passes its bytes through write() first
// and then calls run(), because the tool sees only what is on disk. The checks share one scheme of
// exit codes: 0 for a finished job, 1 for an input that cannot be read, 2 for a wrong command
// line. Expected texts are mostly fragments searched for in stdout, so wording around them may
// change, while the figure, fact and load listings must match to the byte.
class Swfdump : public fixtures::TempFolderTest {
protected:
    // Files stay in the folder for the rest of the test, so a later run may name them again
    // without a path.
    fs::path write(const std::string& name, const Bytes& bytes) { return writeFile(name, bytes); }

    ToolRun run(std::vector<std::string> args) {
        // The program's own path has to be the first argument. The list is taken by value, so the
        // insertion does not reach the caller's vector.
        args.insert(args.begin(), SWFDUMP_PATH);
        return fixtures::runChild(args, dir_.string(), dir_.string());  // relative names are in the folder
    }

    // One input with something of everything the dump shows.
    Bytes richMovie() {
        // clang-format off
        return fixtures::movie({
            fixtures::tag(C::FileAttributes, Body().u32(0)),
            fixtures::tag(C::SetBackgroundColor, Body().raw({0x11, 0x22, 0x33})),
            fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align()),
            fixtures::tag(C::DefineFont2, Body().u16(2).u8(0).u8(0).u8(0).u16(0)),
            fixtures::tag(C::DefineEditText, Body().u16(3).rect(0, 1, 0, 1).u8(0x81).u8(0).u16(2).u16(240)
                                                 .str("score").str("Hello\nthere")),
            fixtures::tag(C::DefineSprite, Body().u16(4).u16(1)
                                               .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(1).translate(40, -40)))
                                               .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
            fixtures::tag(C::ExportAssets, Body().u16(1).u16(4).str("Spinner")),
            fixtures::tag(C::FrameLabel, Body().str("intro")),
            fixtures::tag(C::PlaceObject2, Body().u8(0x26).u16(3).u16(4).translate(100, 200).str("spinner")),
            fixtures::tag(C::DoAction, Body().raw({0x96, 0x07, 0x00, 0x00}).str("hello").raw({0x26, 0x07, 0x00})),
            fixtures::tag(C::ShowFrame, {}),
            fixtures::tag(C::RemoveObject2, Body().u16(3)),
            fixtures::tag(C::ShowFrame, {}),
        });
        // clang-format on
    }
};

// Most of the expected fragments can be traced to one tag in richMovie(). Change that movie and
// the numbers here move with it, above all the tag index, the sprite's byte count and the frame
// totals.
TEST_F(Swfdump, FullDumpShowsWhatTheFileHolds) {
    ToolRun r = run({"-D", write("rich.swf", richMovie()).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The version has to stand on the first line, not just somewhere in the dump. Without any
    // newline, find() gives npos and substr() takes the whole output.
    const std::string firstLine = r.out.substr(0, r.out.find('\n'));
    EXPECT_NE(firstLine.find("version 10"), std::string::npos) << firstLine;
    // Tags are numbered from 0, so the sprite, sixth in the movie, is [5]. Its 18 bytes are the id
    // (2), the frame count (2), the placement (a 2-byte header, 5 bytes of fields and a 3-byte
    // matrix), ShowFrame (2) and the end tag (2). The movie holds three ShowFrame tags, but the
    // one inside the sprite does not count towards the main timeline's 2 frames. The line break in
    // the field's text must come out as a backslash and an n, which keeps the entry on one line.
    for (const char* expected :
         {"stage 550 x 400 px", "24.00 fps, 2 frames declared", "background #112233", "DefineEditText (37), ",
          "variable \"score\", text \"Hello\\nthere\"", "[5] DefineSprite (39), 18 bytes; defines 4; refers to 1",
          "    place depth 1, character 1, matrix [1.0000 0.0000 0.0000 1.0000 40 -40]", "export 4 \"Spinner\"",
          "label \"intro\"",
          "place depth 3, character 4, name \"spinner\", matrix [1.0000 0.0000 0.0000 1.0000 100 200]", "\"hello\"",
          "Trace", "Stop", "end of frame 1", "remove depth 3", "end of frame 2", "2 frames in the tag stream"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << "missing: " << expected << "\n" << r.out;
}

TEST_F(Swfdump, SectionOptionsSelectWhatIsShown) {
    const std::string file = write("rich.swf", richMovie()).string();
    struct Case {
        const char* option;
        std::vector<const char*> shown, hidden;
    };
    // A hidden fragment proves something only if the movie could produce it. Those listed here are
    // all fragments, or beginnings of fragments, that the full dump is required to show.
    const std::vector<Case> cases = {
        {"-t", {"text \"Hello\\nthere\""}, {"Trace", "background", "place depth"}},
        {"-p", {"place depth 3, character 4", "remove depth 3"}, {"Trace", "text \"Hello"}},
        {"-a", {"Trace", "Push"}, {"text \"Hello", "background"}},
    };
    // The output of each option is checked both ways: a section that is missing and a section that
    // leaks in are separate failures, each naming the option.
    for (const Case& c : cases) {
        ToolRun r = run({c.option, file});
        ASSERT_EQ(r.exitCode, 0) << c.option << r.err;
        for (const char* s : c.shown) EXPECT_NE(r.out.find(s), std::string::npos) << c.option << " lacks " << s;
        for (const char* s : c.hidden) EXPECT_EQ(r.out.find(s), std::string::npos) << c.option << " shows " << s;
    }
}

// Each figure is printed behind the letter that asked for it. Whole pixels have no decimals, a
// half pixel has one, and the rate has two. Letters bundled as -XYrf must give the same lines as
// separate options would.
TEST_F(Swfdump, FigureOptionsPrintOneLineEach) {
    fixtures::MovieSpec spec;
    spec.widthTwips = 320 * 20;
    spec.heightTwips = 241 * 20 + 10;
    spec.frameRate = 0x0C80;  // 12.5 fps
    const std::string file = write("fig.swf", fixtures::movie({fixtures::tag(C::ShowFrame, {})}, spec)).string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-X"}, "-X 320\n"},
        {{"-Y"}, "-Y 241.5\n"},
        {{"-r"}, "-r 12.50\n"},
        {{"-f"}, "-f 1\n"},
        {{"-XYrf"}, "-X 320\n-Y 241.5\n-r 12.50\n-f 1\n"},
        {{"-X", "-f"}, "-X 320\n-f 1\n"},
    };
    for (const auto& [options, expected] : cases) {
        // The options in the table are const, so a copy takes the file name, which goes last.
        std::vector<std::string> args = options;
        args.push_back(file);
        ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0);
        // The whole output is compared, so a stray heading or blank line also fails.
        EXPECT_EQ(r.out, expected) << options[0];
    }
}

// The facts a program reads back: figures from the header, and the code a player runs (bytecode
// counts only in a file flagged ActionScript 3, older code only in one that is not).
TEST_F(Swfdump, FactsNameTheFiguresAndTheCodeAPlayerRuns) {
    const Bytes abc = Body().u16(16).u16(46).raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Bytes doAbc = fixtures::tag(C::DoABC, Body().u32(1).str("frame1").raw(abc));
    // Bit 0x08 of FileAttributes is the ActionScript 3 flag. It is combined below with and without
    // a DoABC tag to show that neither is enough alone.
    const Bytes as3Flag = fixtures::tag(C::FileAttributes, Body().u32(0x08));
    const Bytes noFlag = fixtures::tag(C::FileAttributes, Body().u32(0));
    const Bytes frame = fixtures::tag(C::ShowFrame, {});
    // clang-format off
    const Bytes olderInClip = fixtures::tag(C::DefineSprite, Body().u16(1).u16(1)
        .raw(fixtures::tag(C::DoAction, Body().raw({0x07, 0x00}))).raw(frame).raw({0, 0}));
    // clang-format on
    fixtures::MovieSpec odd;
    odd.widthTwips = 320 * 20;
    // There are 20 twips to a pixel: 241 * 20 + 10 = 4830 twips, which is 241.5 pixels. The extra
    // 10 makes a tool that rounds to whole pixels fail.
    odd.heightTwips = 241 * 20 + 10;
    // The rate is 8.8 fixed point: the high byte 0x0C gives 12 and the low byte 0x80 gives
    // 128/256, so 12.50.
    odd.frameRate = 0x0C80;
    // Size and rate keep the defaults of MovieSpec, which is why the cases built with this expect
    // a stage of 550 by 400 and a rate of 24.00.
    auto spec = [](std::uint8_t version, swf::Container container) {
        fixtures::MovieSpec s;
        s.version = version;
        s.container = container;
        return s;
    };
    // The code line reads "as3" only where flag and bytecode meet, and "none" where either is
    // missing. Older actions count even when they sit inside a sprite, so the search cannot stop
    // at the top-level tags. The compressed cases build a plain movie first and then pack it, and
    // their facts must still name the container used on disk.
    const struct {
        const char* name;
        Bytes file;
        std::string facts;
    } cases[] = {
        {"plain.swf", fixtures::movie({frame, frame}, odd),
         "version 10\ncompression none\nstage 320 241.5\nrate 12.50\nframes 2\ncode none\n"},
        {"as3.swf",
         fixtures::compress(fixtures::movie({as3Flag, doAbc, frame}, spec(9, swf::Container::Uncompressed)),
                            swf::Container::Zlib),
         "version 9\ncompression zlib\nstage 550 400\nrate 24.00\nframes 1\ncode as3\n"},
        {"flag-without-code.swf", fixtures::movie({as3Flag, frame}, spec(9, swf::Container::Uncompressed)),
         "version 9\ncompression none\nstage 550 400\nrate 24.00\nframes 1\ncode none\n"},
        {"bytecode-unflagged.swf", fixtures::movie({noFlag, doAbc, frame}, spec(9, swf::Container::Uncompressed)),
         "version 9\ncompression none\nstage 550 400\nrate 24.00\nframes 1\ncode none\n"},
        {"older-in-a-clip.swf",
         fixtures::compress(fixtures::movie({olderInClip, frame}, spec(13, swf::Container::Uncompressed)),
                            swf::Container::Lzma),
         "version 13\ncompression lzma\nstage 550 400\nrate 24.00\nframes 1\ncode older\n"},
    };
    // plain.swf must still be in the folder after this loop, since the next run opens it by its
    // bare name.
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.file).string();
        ToolRun r = run({"-F", path});
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.facts) << c.name;
    }
    // Facts and single figures may be asked for together. The facts come first, and -f then adds
    // the 2 frames of plain.swf in its own format.
    ToolRun withFigure = run({"-Ff", "plain.swf"});
    EXPECT_EQ(withFigure.out, cases[0].facts + "-f 2\n");
    ToolRun unreadable = run({"-F", write("text.swf", {'n', 'o', 't', '\n'}).string()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.out, "");
}

// Each input must be refused before anything is printed, so that a program reading stdout never
// takes half a dump for a whole one.
TEST_F(Swfdump, UnreadableFilesLeaveStdoutEmpty) {
    const Bytes good = richMovie();
    // The container is sound here, but the shape announces 3 fill styles and ends after the type
    // byte of the first. Damage of this kind makes the whole file unreadable, unlike the damaged
    // details in the next test.
    Bytes brokenShape = fixtures::movie({fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(3).u8(0))});
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"text.swf", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'}},
        {"empty.swf", {}},
        {"truncated.swf", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
        {"broken-shape.swf", brokenShape},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = write(name, bytes).string();
        ToolRun r = run({"-D", path});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        // Exactly one newline means exactly one line of error, which must also contain the path as
        // it was given.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << name << ": " << r.err;
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    }
    ToolRun missing = run({"-D", (dir_ / "absent.swf").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("absent.swf"), std::string::npos);
}

// Details that no character finder reads can be damaged in a file that loads: the dump shows
// what comes before the damage, then says why it stops.
TEST_F(Swfdump, DamagedDetailsShowWhatComesBeforeTheDamage) {
    // clang-format off
    const Bytes file = fixtures::movie({
        fixtures::tag(C::DefineShape, Body().u16(3).rect(0, 0, 0, 0).u8(0).u8(0).u8(0).u8(0)),
        fixtures::tag(C::DefineButton2, Body().u16(5).u8(0).u16(10).u8(0x08).u16(3).u16(2).translate(0, 0).u8(0).u8(0)
                                            .u16(6).u16(0x0008).raw({0x07, 0x00})    // a whole condition action
                                            .u16(0x40).u16(0x0001).raw({0x06, 0x00})),  // one running past the tag
        fixtures::tag(C::DefineSceneAndFrameLabelData, Body().u30(1).u30(0).str("Scene 1").u30(1).u30(5)
                                                           .raw({'c', 'u', 't'})),  // a name without its end
        fixtures::tag(C::ShowFrame, {}),
    });
    // clang-format on
    ToolRun r = run({"-D", write("damaged.swf", file).string()});
    // Damage in these details is reported inside the dump, so the run still counts as a success.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Several fragments run across a line break on purpose. They show that the message ends the
    // damaged tag's entry and that the dump goes straight on with the next tag. The label's frame
    // number, 5, is read before its unfinished name and is therefore still shown. Byte positions
    // are left out of the fragments.
    for (const char* expected : {
             "  on conditions 0x0008:\n    ",
             ": Stop\n",
             "  (cannot decode the rest: at byte ",
             ": button condition action runs past the end of the tag)\n[2] DefineSceneAndFrameLabelData",
             "  scene at frame 0 \"Scene 1\"\n  label at frame 5   (cannot decode the rest: at byte ",
             ": string without its terminating zero byte)\n[3] ShowFrame",
         })
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\nin:\n" << r.out;
    // The second action claims 0x40 = 64 bytes where only 6 are left. It must be rejected on its
    // size, before its conditions are printed.
    EXPECT_EQ(r.out.find("on conditions 0x0001"), std::string::npos) << r.out;
}

TEST_F(Swfdump, UsageErrorsExitWithTwo) {
    const std::string file = write("ok.swf", richMovie()).string();
    // In order: an unknown option, no arguments, an option without a file, two files, and -m with
    // a path where the size belongs.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-Q", file}, {}, {"-D"}, {file, file}, {"-m", file + "x"}}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Try 'swfdump --help'"), std::string::npos) << r.err;
    }
    // Help and version are requests, not errors, so they go to stdout with exit code 0.
    ToolRun help = run({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: swfdump"), std::string::npos);
    ToolRun version = run({"-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("swfdump"), std::string::npos);
}

TEST_F(Swfdump, DoubleDashEndsTheOptions) {
    const Bytes movie = fixtures::movie({fixtures::tag(C::ShowFrame, {})});
    const std::string dashed = write("-f", movie).string();  // a file whose name reads as an option
    const std::string plain = write("ok.swf", movie).string();
    const ToolRun figures = run({"-f", "--", plain});
    EXPECT_EQ(figures.exitCode, 0) << figures.err;
    EXPECT_EQ(figures.out, "-f 1\n");
    // The bare name works because the child runs in the test folder. Without the double dash, the
    // same argument would ask for the frame count.
    const ToolRun named = run({"-D", "--", "-f"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_NE(named.out.find("\"-f\""), std::string::npos) << named.out;
    // The double dash changes how names are read, not how many are allowed.
    const ToolRun twoFiles = run({"--", plain, dashed});
    EXPECT_EQ(twoFiles.exitCode, 2);
    EXPECT_NE(twoFiles.err.find("more than one file"), std::string::npos) << twoFiles.err;
}

TEST_F(Swfdump, SizeLimitOptionRefusesLargerFiles) {
    const std::string file = write("ok.swf", richMovie()).string();
    // A file over the limit counts as an unreadable input (1), not as a usage error (2). The value
    // may follow -m as its own argument or be attached to it, as in the second run.
    ToolRun refused = run({"-D", "-m", "50", file});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("limit of 50 bytes"), std::string::npos) << refused.err;
    EXPECT_EQ(run({"-D", "-m100000", file}).exitCode, 0);
}

TEST_F(Swfdump, EveryCorpusFileDumps) {
    const fs::path corpus = fs::path(VANTOREL_SHARED_DIR) / "corpus" / "tags";
    // The test is skipped, not failed, where the corpus folder is absent.
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    // Files are independent of each other, so the iterator's unspecified order does not matter.
    // For files that dump, the output must stay below 65536 bytes plus 512 for each byte on disk:
    // a 1000-byte file may give fewer than 577536.
    for (const auto& e : fs::directory_iterator(corpus)) {
        const std::string name = e.path().filename().string();
        ToolRun r = run({"-D", e.path().string()});
        // rfind() with position 0 tests for a prefix. Files named with it are expected to be
        // refused with empty output, so a new corpus file must be named to match its outcome.
        if (name.rfind("lzma-", 0) == 0 && name != "lzma.swf") {
            EXPECT_EQ(r.exitCode, 1) << name;
            EXPECT_EQ(r.out, "") << name;
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_FALSE(r.out.substr(0, r.out.find('\n')).empty()) << name;
        // The dump stays within a fixed multiple of the uncompressed input.
        EXPECT_LT(r.out.size(), 64 * 1024 + 64 * fs::file_size(e.path()) * 8) << name;
    }
}

// A movie whose frame code loads what the Code gives, an address at a time.
Bytes loadingMovie(std::initializer_list<std::string_view> addresses, bool computed = false) {
    avm1fixture::Code code;
    // Each pass pushes the address and then the target, both as strings (type 0), and calls
    // GetURL2 (0x9A). Its flag 0x40 says that the target is a clip path.
    for (std::string_view a : addresses)  // loadMovie(a, "holder")
        code.record(0x96, avm1fixture::Code().u8(0).str(a).u8(0).str("holder"))
            .record(0x9A, avm1fixture::Code().u8(0x40));
    // Opcode 0x1C replaces the pushed name with the value of that variable, so the address is
    // known only when the movie runs. This load comes after all the fixed ones.
    if (computed) code.pushString("next").op(0x1C).pushString("holder").record(0x9A, avm1fixture::Code().u8(0x40));
    // The zero byte ends the action list. With no addresses and no computed load, it is the only
    // action byte.
    return fixtures::movie({fixtures::tag(C::DoAction, code.op(0).bytes()), fixtures::tag(C::ShowFrame, {})});
}

TEST_F(Swfdump, LoadsListsWhatAMovieLoadsAndWhetherItIsBesideIt) {
    // The http address must not appear in the text listing, and the query is cut off before the
    // file is looked for: gone.jpg?v=2 is reported missing as gone.jpg.
    write("main.swf", loadingMovie({"level1.swf", "http://example.com/far.swf", "gone.jpg?v=2"}, true));
    // The two movies load each other. The listing must still end: main.swf is reported as found,
    // but its own loads are not listed a second time.
    write("level1.swf", loadingMovie({"main.swf", "music.mp3"}));
    writeFile("music.mp3", std::string("ID3"));
    // A movie's own loads come first, then those of the movies it loads, which are marked with "in
    // level1.swf".
    const std::string expected =
        "loads level1.swf (loadMovie, frame 1 of the main timeline): found\n"
        "loads gone.jpg?v=2 (loadMovie, frame 1 of the main timeline): missing as gone.jpg\n"
        "computed address (loadMovie) in frame 1 of the main timeline\n"
        "loads main.swf (loadMovie, frame 1 of the main timeline in level1.swf): found\n"
        "loads music.mp3 (loadMovie, frame 1 of the main timeline in level1.swf): found\n";
    for (const char* option : {"--loads", "-L"}) {
        SCOPED_TRACE(option);
        ToolRun r = run({option, "main.swf"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected);
    }

    write("still.swf", loadingMovie({}));
    // With more than one input, each gets a "file" heading, and a blank line separates the
    // listings. The chain now starts at level1.swf, so the same loads appear with the roles of the
    // two movies swapped.
    ToolRun several = run({"--loads", "still.swf", "level1.swf"});
    ASSERT_EQ(several.exitCode, 0) << several.err;
    // A loaded file that was an input of its own is read again in the chain of another.
    EXPECT_EQ(several.out,
              "file still.swf\nloads nothing\n\nfile level1.swf\n"
              "loads main.swf (loadMovie, frame 1 of the main timeline): found\n"
              "loads music.mp3 (loadMovie, frame 1 of the main timeline): found\n"
              "loads level1.swf (loadMovie, frame 1 of the main timeline in main.swf): found\n"
              "loads gone.jpg?v=2 (loadMovie, frame 1 of the main timeline in main.swf): missing as gone.jpg\n"
              "computed address (loadMovie) in frame 1 of the main timeline in main.swf\n");
}

TEST_F(Swfdump, LoadsAsJsonLinesGiveAnObjectAFile) {
    // level1.swf is never written in this test, hence the status "missing" in the expected object.
    write("main.swf", loadingMovie({"level1.swf"}, true));
    writeFile("broken.swf", std::string("FWS"));
    ToolRun r = run({"--loads", "-j", "main.swf", "broken.swf"});
    // One unreadable input makes the exit code 1, yet the object for the readable one is still
    // printed.
    EXPECT_EQ(r.exitCode, 1);
    // The newline is kept, so the rest of the output begins exactly at the second object. If there
    // were none, npos + 1 would wrap to 0, and the empty string would fail the comparison.
    const std::string firstLine = r.out.substr(0, r.out.find('\n') + 1);
    EXPECT_EQ(firstLine,
              "{\"file\":\"main.swf\",\"loads\":[{\"address\":\"level1.swf\",\"path\":\"level1.swf\",\"call\":"
              "\"loadMovie\",\"where\":\"frame 1 of the main timeline\",\"in\":\"main.swf\",\"status\":\"missing\"}],"
              "\"computed\":[{\"call\":\"loadMovie\",\"where\":\"frame 1 of the main timeline\",\"in\":\"main.swf\"}],"
              "\"unread\":[]}\n");
    // Only the beginning is fixed, leaving the error's wording free.
    EXPECT_EQ(r.out.substr(firstLine.size()).rfind("{\"file\":\"broken.swf\",\"error\":\"", 0), 0u) << r.out;
}

TEST_F(Swfdump, LoadsExcludeTheFiguresAndTheDumpsAndTakeNoValue) {
    const std::string file = write("main.swf", loadingMovie({"a.swf"})).string();
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // Both the long and the short spelling are tried against a conflicting option, and a value
    // attached with "=" must be refused instead of ignored.
    const std::vector<Case> cases = {
        {{"--loads", "-F", file}, "the figures and a dump are not among them"},
        {{"-L", "-a", file}, "the figures and a dump are not among them"},
        {{"--loads=yes", file}, "--loads takes no value"},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.why;
        EXPECT_EQ(r.out, "");
        // The message must give the specific reason, so a general usage error is not enough.
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

}  // namespace
