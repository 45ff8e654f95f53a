// SPDX-License-Identifier: GPL-3.0-or-later
// Both tools as a command-line user expects them: --help and --version, one line and a pointer to
// --help after a usage error, the name they were invoked by, conflicting or out-of-range options
// refused, "-" for standard input, each file named once in a message, and swfdump's facts for
// several files, as text blocks or as JSON lines.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <filesystem>

#include "base/tag_codes.h"
#include "child_process.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Body;
using fixtures::Bytes;
using fixtures::ChildRun;
namespace C = swf::TagCode;

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Splits at newlines and drops them. A final newline adds no empty entry, but a blank line inside
// does: "a\n\nb\n" gives "a", "" and "b". Empty text gives no entries, so callers check before
// they use back() or an index.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // On a last line without a newline, end is npos and the count is far too large; substr
        // cuts it at the end of the text.
        lines.push_back(text.substr(at, end - at));
        // The npos case needs its own branch: npos + 1 wraps to 0, and the loop would start over
        // without end.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// An expected line; one ending in "*" only starts so (what follows it is the system's wording).
bool lineMatches(const std::string& line, const std::string& expected) {
    // The empty check comes first because back() on an empty string is undefined. An empty
    // expectation thus falls through to equality and matches only an empty line.
    if (!expected.empty() && expected.back() == '*') return line.starts_with(expected.substr(0, expected.size() - 1));
    return line == expected;
}

// Each test starts with the same folder: two small movies, a text file that is no movie, an empty
// out folder for joins, and links to both tools under other names. The tests call run() and judge
// the exit code, stdout and stderr it returns.
class ToolConventions : public fixtures::TempFolderTest {
protected:
    void SetUp() override {
        // The base goes first, since all the steps below write into dir_.
        fixtures::TempFolderTest::SetUp();
        // The frame counts differ (2 here, 3 in b.swf) so that a result shows which file was read.
        // Several expectations below rest on these two numbers.
        writeFile("a.swf", frames(2));
        writeFile("b.swf", frames(3));
        writeFile("text.swf", std::string("just text\n"));
        fs::create_directories(dir_ / "out");
        // The tool installed under another name, as a package installs it.
        fs::create_symlink(SWFCOMBINE_PATH, dir_ / "vantorel-swfcombine");
        // Run through the link, the tool sees the link's name as the one it was invoked by, which
        // its messages are expected to repeat.
        fs::create_symlink(SWFDUMP_PATH, dir_ / "vantorel-swfdump");
    }

    // Builds a movie of n + 2 tags: a shape with id 1 and no styles or edges, its placement at
    // depth 1 (flag 0x02 says that a character id follows), then the frames. The expected "5 tags"
    // for b.swf comes from this sum with n = 3.
    static Bytes frames(int n) {
        std::vector<Bytes> tags = {
            fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align()),
            fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1))};
        // A ShowFrame tag closes one frame, so n of them make n frames; the shape placed before
        // them stays on stage throughout.
        for (int i = 0; i < n; ++i) tags.push_back(fixtures::tag(C::ShowFrame, {}));
        return fixtures::movie(tags);
    }

    // Runs the tool named ("swfdump", "swfcombine", or one of the links in the folder) in the
    // folder, its standard input the named file there (or none: /dev/null).
    ChildRun run(const std::string& program, const std::vector<std::string>& args, const std::string& input = {}) {
        const std::string path = program == "swfdump"      ? SWFDUMP_PATH
                                 : program == "swfcombine" ? SWFCOMBINE_PATH
                                                           : (dir_ / program).string();
        // The shell only redirects: the program and its arguments reach it as arguments, unsplit.
        std::vector<std::string> all = {"/bin/sh",
                                        "-c",
                                        "f=$1; shift; exec \"$@\" < \"$f\"",
                                        "sh",
                                        input.empty() ? "/dev/null" : (dir_ / input).string(),
                                        path};
        // In the shell "sh" becomes $0 and the input path $1; after the shift, "$@" is the tool
        // with these arguments. For {"-F", "-"} and "b.swf" the shell ends up running swfdump -F -
        // with b.swf as its input. Since exec replaces the shell, the exit code is the tool's own.
        all.insert(all.end(), args.begin(), args.end());
        // Arguments such as a.swf and out/j.swf are relative, so they only resolve when the child
        // runs inside the folder.
        return fixtures::runChild(all, dir_.string(), dir_.string());
    }
};

// clang-format off
struct Convention {
    // Used only in failure messages, together with the program, so it need not be unique.
    const char* what;
    // A name as run() takes it. For a usage error it is also the name expected in the line that
    // points to --help.
    const char* program;
    std::vector<std::string> args;
    const char* input;  // the file standard input reads, or nullptr for none
    // In these rows 0 is success, 1 an input that could not be read and 2 a usage error. A row
    // with 2 also gets the stricter checks in EachConventionHolds.
    int exitCode;
    // Only the first line is compared, so output may go on after it. Both this and err must be ""
    // rather than nullptr when nothing is expected, as they are turned into std::string.
    const char* out;  // the first line of stdout
    const char* err;  // the first line of stderr
};

// Rows run from top to bottom in one folder, so later joins overwrite out/j.swf. Mind that -F asks
// swfdump for the facts but sets the version in swfcombine. The size limits probe number parsing:
// 4294967296 and 18446744073709551616 would wrap to 0 in 32 and 64 bits, while
// 18446744073709551615 cut to 32 bits would be 4294967295, the highest value allowed, and pass
// unnoticed. Rows such as -TA, -Fjf, -F9.5 and -N0 cover grouped options and values attached to
// their option.
const Convention kConventions[] = {
    // --help and --version, short and long; help on stdout and nothing else.
    {"--help", "swfdump", {"--help"}, nullptr, 0, "Usage: swfdump [options] FILE...", ""},
    {"-h", "swfdump", {"-h"}, nullptr, 0, "Usage: swfdump [options] FILE...", ""},
    {"--version", "swfdump", {"--version"}, nullptr, 0, "swfdump (Vantorel) *", ""},
    {"-V", "swfdump", {"-V"}, nullptr, 0, "swfdump (Vantorel) *", ""},
    {"--help", "swfcombine", {"--help"}, nullptr, 0,
     "Usage: swfcombine [-o OUTPUT | -n] (-a | -t | -T | -A) [options] INPUT...", ""},
    {"--version", "swfcombine", {"--version"}, nullptr, 0, "swfcombine (Vantorel) *", ""},
    {"--help after --", "swfdump", {"-F", "--", "--help"}, nullptr, 1, "", "swfdump: --help: cannot open the file*"},
    {"unknown long option", "swfdump", {"--bogus", "a.swf"}, nullptr, 2, "", "swfdump: unknown option --bogus"},
    {"unknown option", "swfcombine", {"-k", "a.swf"}, nullptr, 2, "", "swfcombine: unknown option -k"},
    {"no input", "swfcombine", {"-a"}, nullptr, 2, "", "swfcombine: no input files"},
    {"no file", "swfdump", {"-F"}, nullptr, 2, "", "swfdump: no file given"},
    // Named as invoked; the version names the tool itself, as its package says.
    {"installed name in the help", "vantorel-swfcombine", {"-h"}, nullptr, 0,
     "Usage: vantorel-swfcombine [-o OUTPUT | -n] (-a | -t | -T | -A) [options] INPUT...", ""},
    {"installed name in errors", "vantorel-swfcombine", {"-k"}, nullptr, 2, "", "vantorel-swfcombine: unknown option -k"},
    {"installed name, file errors", "vantorel-swfdump", {"-F", "text.swf"}, nullptr, 1, "",
     "vantorel-swfdump: text.swf: at byte 0: not a SWF file*"},
    {"installed version", "vantorel-swfcombine", {"-V"}, nullptr, 0, "swfcombine (Vantorel) *", ""},
    // Conflicts refused; what the help says is ignored stays ignored.
    {"two modes", "swfcombine", {"-o", "out/j.swf", "-a", "-t", "a.swf", "b.swf"}, nullptr, 2, "",
     "swfcombine: -a and -t both given: choose one join mode"},
    {"two modes grouped", "swfcombine", {"-o", "out/j.swf", "-TA", "a.swf"}, nullptr, 2, "",
     "swfcombine: -T and -A both given: choose one join mode"},
    {"a mode twice", "swfcombine", {"-o", "out/j.swf", "-a", "-a", "a.swf", "b.swf"}, nullptr, 0, "", ""},
    {"compression switched twice", "swfcombine", {"-o", "out/j.swf", "-z", "-u", "a.swf"}, nullptr, 0, "", ""},
    {"dry run ignores -o", "swfcombine", {"-n", "-o", "out/j.swf", "-a", "a.swf", "b.swf"}, nullptr, 0, "", ""},
    {"figures and a dump", "swfdump", {"-D", "-F", "a.swf"}, nullptr, 2, "",
     "swfdump: the figures (-X, -Y, -r, -f, -F) and a dump (-D, -a, -t, -p) exclude each other"},
    {"-j without -F", "swfdump", {"-j", "a.swf"}, nullptr, 2, "", "swfdump: -j prints the facts or the loads: give it with -F or --loads"},
    {"-j with a figure", "swfdump", {"-Fjf", "a.swf"}, nullptr, 2, "",
     "swfdump: -j prints the facts alone: -X, -Y, -r and -f are not among them"},
    {"a dump of two files", "swfdump", {"-D", "a.swf", "b.swf"}, nullptr, 2, "",
     "swfdump: more than one file given: a dump shows one file, the figures several"},
    // Values in the ranges the output can hold.
    {"version above 50", "swfcombine", {"-o", "out/j.swf", "-F", "99", "a.swf"}, nullptr, 2, "",
     "swfcombine: -F needs a whole number from 1 to 50, not \"99\""},
    {"version 50", "swfcombine", {"-o", "out/j.swf", "-F", "50", "a.swf"}, nullptr, 0, "", ""},
    {"version not whole", "swfcombine", {"-o", "out/j.swf", "-F9.5", "a.swf"}, nullptr, 2, "",
     "swfcombine: -F needs a whole number from 1 to 50, not \"9.5\""},
    {"version 0", "swfcombine", {"-o", "out/j.swf", "-F", "0", "a.swf"}, nullptr, 2, "",
     "swfcombine: -F needs a whole number from 1 to 50, not \"0\""},
    {"rate 0", "swfcombine", {"-o", "out/j.swf", "-r", "0", "a.swf"}, nullptr, 2, "",
     "swfcombine: -r needs a number from 0.01 to 255.99, not \"0\""},
    {"rate 255.99", "swfcombine", {"-o", "out/j.swf", "-r", "255.99", "a.swf"}, nullptr, 0, "", ""},
    {"width too large", "swfcombine", {"-o", "out/j.swf", "-X", "6554", "a.swf"}, nullptr, 2, "",
     "swfcombine: -X needs a number from 1 to 6553, not \"6554\""},
    {"height without a value", "swfcombine", {"-o", "out/j.swf", "a.swf", "-Y"}, nullptr, 2, "",
     "swfcombine: -Y needs a number from 1 to 6553"},
    {"size limit past 32 bits", "swfcombine", {"-o", "out/j.swf", "-m", "4294967296", "a.swf"}, nullptr, 2, "",
     "swfcombine: -m needs a whole number from 1 to 4294967295, not \"4294967296\""},
    {"size limit past 64 bits", "swfdump", {"-F", "-m", "18446744073709551616", "a.swf"}, nullptr, 2, "",
     "swfdump: -m needs a whole number from 1 to 4294967295, not \"18446744073709551616\""},
    {"size limit, all 64 bits", "swfdump", {"-F", "-m", "18446744073709551615", "a.swf"}, nullptr, 2, "",
     "swfdump: -m needs a whole number from 1 to 4294967295, not \"18446744073709551615\""},
    {"tag limit 0", "swfdump", {"-F", "-N0", "a.swf"}, nullptr, 2, "",
     "swfdump: -N needs a whole number from 1 to 4294967295, not \"0\""},
    {"tag limit at its highest", "swfdump", {"-F", "-N", "4294967295", "a.swf"}, nullptr, 0, "version 10", ""},
    // Each file named once.
    {"a missing input", "swfcombine", {"-o", "out/j.swf", "-a", "a.swf", "nofile.swf"}, nullptr, 1, "",
     "swfcombine: cannot join nofile.swf: cannot open the file*"},
    {"an input that is no SWF file", "swfcombine", {"-o", "out/j.swf", "-a", "text.swf", "a.swf"}, nullptr, 1, "",
     "swfcombine: cannot join text.swf: at byte 0: not a SWF file*"},
    // "-" is standard input, once.
    {"dump of standard input", "swfdump", {"-F", "-"}, "b.swf", 0, "version 10", ""},
    {"standard input after --", "swfdump", {"-f", "--", "-"}, "b.swf", 0, "-f 3", ""},
    {"join from standard input", "swfcombine", {"-o", "out/j.swf", "-a", "a.swf", "-"}, "b.swf", 0, "", ""},
    {"join to and from the standard streams", "swfcombine", {"-o", "-", "-a", "-"}, "a.swf", 0, "FWS*", ""},
    {"standard input twice", "swfcombine", {"-o", "out/j.swf", "-a", "-", "a.swf", "-"}, "b.swf", 2, "",
     "swfcombine: - (standard input) given more than once"},
    {"standard input twice", "swfdump", {"-F", "-", "-"}, "b.swf", 2, "",
     "swfdump: - (standard input) given more than once"},
    {"unreadable standard input", "swfcombine", {"-o", "out/j.swf", "-a", "a.swf", "-"}, "text.swf", 1, "",
     "swfcombine: cannot join standard input: at byte 0: not a SWF file*"},
    {"standard input over the limit", "swfdump", {"-F", "-m", "20", "-"}, "b.swf", 1, "",
     "swfdump: standard input: the input is larger than the limit of 20 bytes"},
    // The facts of several files: a block each, a failure told and the others still printed.
    {"facts of two files", "swfdump", {"-F", "a.swf", "b.swf"}, nullptr, 0, "file a.swf", ""},
    {"facts with a missing file", "swfdump", {"-F", "nofile.swf", "a.swf"}, nullptr, 1, "file a.swf",
     "swfdump: nofile.swf: cannot open the file*"},
    {"facts as JSON", "swfdump", {"-Fj", "a.swf"}, nullptr, 0,
     R"({"file":"a.swf","version":10,"compression":"none","stage":[550,400],"rate":24.00,"frames":2,"code":"none"})", ""},
};
// clang-format on

TEST_F(ToolConventions, EachConventionHolds) {
    // The checks in this loop are EXPECT, not ASSERT, so one failing row does not hide the rows
    // after it.
    for (const Convention& c : kConventions) {
        const std::string what = std::string(c.program) + " " + c.what;
        // A std::string cannot be made from nullptr, so a row without input passes "", which run()
        // turns into /dev/null.
        const ChildRun r = run(c.program, c.args, c.input ? c.input : "");
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err;
        // EXPECT_PRED2 prints both lines when they do not match, which a plain EXPECT_TRUE would
        // not.
        EXPECT_PRED2(lineMatches, firstLine(r.out), c.out) << what;
        EXPECT_PRED2(lineMatches, firstLine(r.err), c.err) << what;
        // Goes by the expected code, not the actual one, so a tool that wrongly succeeds still
        // meets these checks.
        if (c.exitCode == 2) {
            // A usage error: its one line, then where to read more; nothing on stdout.
            const std::string name = fs::path(c.program).filename().string();
            const std::vector<std::string> lines = linesOf(r.err);
            EXPECT_EQ(lines.size(), 2u) << what << "\n" << r.err;
            // The size check above does not stop the test, so back() needs the guard against an
            // empty list. The name is the one invoked: vantorel-swfcombine -k must end with "Try
            // 'vantorel-swfcombine --help' for more information."
            EXPECT_EQ(lines.empty() ? "" : lines.back(), "Try '" + name + " --help' for more information.") << what;
            EXPECT_EQ(r.out, "") << what;
        }
    }
}

TEST_F(ToolConventions, HelpIsWholeOnStdoutAndUsageErrorsAreShort) {
    for (const char* program : {"swfdump", "swfcombine"}) {
        const ChildRun help = run(program, {"--help"});
        // A lower bound rather than an exact count, so that options can be added to the help
        // without touching this test.
        EXPECT_GT(linesOf(help.out).size(), 10u) << program;
        EXPECT_NE(help.out.find("--help"), std::string::npos) << program;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << program;
        EXPECT_NE(help.out.find("Exit code:"), std::string::npos) << program;
        // The short and long forms must print the same text to the byte, not merely similar help.
        EXPECT_EQ(help.out, run(program, {"-h"}).out) << program;
        EXPECT_EQ(run(program, {"--version"}).out, run(program, {"-V"}).out) << program;
    }
}

TEST_F(ToolConventions, StandardInputIsReadAsAnInputInItsPlace) {
    const ChildRun joined = run("swfcombine", {"-o", "out/j.swf", "-a", "a.swf", "-", "a.swf"}, "b.swf");
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    // 2 + 3 + 2 frames: a.swf, b.swf through standard input, then a.swf again. Without standard
    // input the sum would be 4. An ordinary file may be given twice, unlike "-".
    EXPECT_EQ(swf::readMovieFile((dir_ / "out" / "j.swf").string()).header.frameCount, 7);
    const ChildRun verbose = run("swfcombine", {"-v", "-o", "out/v.swf", "-t", "-", "a.swf"}, "b.swf");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Standard input comes first here, so the first verbose line is about it, under the words
    // "standard input" instead of "-". The 5 tags are the shape, its placement and three
    // ShowFrames.
    EXPECT_EQ(firstLine(verbose.out), "input standard input: version 10, 3 frames, 5 tags");
    EXPECT_FALSE(fs::exists(dir_ / "-")) << "no file named -";
}

// Several files' facts: text blocks, each after its file's name, and JSON lines that parse back
// to the same facts, a file that cannot be read an object with its error.
TEST_F(ToolConventions, FactsOfSeveralFilesAsBlocksAndJsonLines) {
    // The missing file stands between two readable ones, to show that the tool goes on after a
    // failure and still returns 1.
    const ChildRun text = run("swfdump", {"-F", "a.swf", "nofile.swf", "-"}, "b.swf");
    EXPECT_EQ(text.exitCode, 1);
    // The whole output is compared. The blank line separates printed blocks only: nofile.swf
    // leaves neither a block nor a second blank line behind.
    EXPECT_EQ(text.out,
              "file a.swf\nversion 10\ncompression none\nstage 550 400\nrate 24.00\nframes 2\ncode none\n"
              "\nfile standard input\nversion 10\ncompression none\nstage 550 400\nrate 24.00\nframes 3\ncode none\n");
    EXPECT_EQ(linesOf(text.err).size(), 1u) << text.err;

    // The two unreadable inputs fail for different reasons, one at its content and one at opening,
    // and both sit between readable ones.
    const ChildRun json = run("swfdump", {"-F", "-j", "a.swf", "text.swf", "nofile.swf", "-"}, "b.swf");
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(linesOf(json.err).size(), 2u) << "each unreadable file told on stderr too\n" << json.err;
    const std::vector<std::string> lines = linesOf(json.out);
    // Unlike the text form, JSON gives a line to every input, unreadable ones too, in the order of
    // the arguments. The fixed indexes 0 to 3 below rely on this, so a wrong count has to end the
    // test here.
    ASSERT_EQ(lines.size(), 4u) << json.out;
    std::vector<QJsonObject> objects;
    for (const std::string& line : lines) {
        QJsonParseError error;
        // Each line is parsed alone, as a reader of JSON lines would do it; anything left over
        // after the object is a parse error too.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line << ": " << error.errorString().toStdString();
        ASSERT_TRUE(doc.isObject()) << line;
        objects.push_back(doc.object());
    }
    const QJsonObject& a = objects[0];
    EXPECT_EQ(a.value("file").toString(), "a.swf");
    EXPECT_EQ(a.value("version").toInt(), 10);
    EXPECT_EQ(a.value("compression").toString(), "none");
    // Stage size is compared as numbers in an array, width before height.
    EXPECT_EQ(a.value("stage").toArray(), QJsonArray({550, 400}));
    EXPECT_EQ(a.value("rate").toDouble(), 24.0);
    EXPECT_EQ(a.value("frames").toInt(), 2);
    EXPECT_EQ(a.value("code").toString(), "none");
    EXPECT_FALSE(a.contains("error"));
    // The keys are -F's keys, the same for every readable file.
    const QStringList keys = {"code", "compression", "file", "frames", "rate", "stage", "version"};
    // QJsonObject returns its keys sorted, so the list above is alphabetical and says nothing
    // about the order in which swfdump prints them.
    EXPECT_EQ(a.keys(), keys);
    EXPECT_EQ(objects[3].keys(), keys);
    // In JSON standard input keeps the name "-", as given on the command line, whereas the text
    // block calls it "standard input".
    EXPECT_EQ(objects[3].value("file").toString(), "-");
    EXPECT_EQ(objects[3].value("frames").toInt(), 3);
    for (const auto& [i, name, why] :
         {std::tuple{1, "text.swf", "not a SWF file"}, std::tuple{2, "nofile.swf", "cannot open the file"}}) {
        // The index is the input's place on the command line: text.swf was second and nofile.swf
        // third.
        const QJsonObject& failed = objects[std::size_t(i)];
        // Exactly these two keys, sorted: a failed file must not carry half-filled facts such as a
        // version or a frame count.
        EXPECT_EQ(failed.keys(), QStringList({"error", "file"})) << name;
        EXPECT_EQ(failed.value("file").toString().toStdString(), name);
        const std::string error = failed.value("error").toString().toStdString();
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(error.find(name), std::string::npos) << "the file is named once, by \"file\": " << error;
    }
}

// A file name is any bytes but "/" and NUL: its JSON string stays valid JSON that reads back.
TEST_F(ToolConventions, JsonNamesAreEscaped) {
    // A quote and a backslash, which JSON needs escaped, and a tab and the byte 1, control
    // characters that may not stand raw in a JSON string. The \x01 escape ends at the dot, which
    // is no hex digit.
    const std::string odd = "say \"hi\"\\\ttab\x01.swf";
    writeFile(odd, frames(1));
    // In UTF-8 the byte E9 opens a three-byte sequence, but a dot follows instead of a
    // continuation byte, so the name is not valid UTF-8.
    const std::string notUtf8 = "caf\xe9.swf";
    writeFile(notUtf8, frames(1));
    const ChildRun r = run("swfdump", {"-Fj", odd, notUtf8});
    // Odd names are no error: both files must be read and reported normally.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    QJsonParseError error;
    const QJsonDocument first = QJsonDocument::fromJson(QByteArray::fromStdString(lines[0]), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[0];
    // A valid UTF-8 name has to survive escaping and parsing unchanged, byte for byte.
    EXPECT_EQ(first.object().value("file").toString().toStdString(), odd);
    const QJsonDocument second = QJsonDocument::fromJson(QByteArray::fromStdString(lines[1]), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[1];
    // EF BF BD is U+FFFD in UTF-8: one replacement character for the one bad byte, with the rest
    // of the name kept. The original byte cannot be recovered from the JSON.
    EXPECT_EQ(second.object().value("file").toString(), QString::fromUtf8("caf\xef\xbf\xbd.swf"))
        << "the byte that is no UTF-8 as U+FFFD";
}

}  // namespace
