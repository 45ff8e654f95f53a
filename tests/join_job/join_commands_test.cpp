// SPDX-License-Identifier: GPL-3.0-or-later
// The join's texts and argument lists and the bar's formula.
#include "join_job/join_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/error_report.h"
#include "join_fixture.h"
#include "wait_limits.h"

namespace vantorel::Join {
namespace {

// Each entry but the first holds something a shell treats specially or a command could misread:
// blanks, quotes, expansions, a line break, a leading dash, backslashes, patterns and operators.
// They also serve as folder names further down, so none may hold a "/".
const QString kHostile[] = {
    QStringLiteral("plain"),      QStringLiteral("a b  c"),
    QStringLiteral("it's"),       QStringLiteral("''"),
    QStringLiteral("\"double\""), QStringLiteral("$HOME ${PATH} $(id)"),
    QStringLiteral("`id`"),       QStringLiteral("new\nline"),
    QStringLiteral("-e -n"),      QStringLiteral("back\\slash\\n"),
    QStringLiteral("*?[a]~"),     QStringLiteral("ünïcødé ; | & > <"),
};

// What /bin/sh makes of the quoted text.
QString throughShell(const QString& quoted) {
    QProcess sh;
    // printf %s adds no line break of its own, so the output can be compared as it is. If quoting
    // failed and the text fell into several words, printf would repeat its format and run them
    // together: a bare a b  c would come back as abc.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    sh.waitForFinished(testing::kChildWaitMs);
    return QString::fromUtf8(sh.readAllStandardOutput());
}

TEST(JoinCommands, ShellQuotingKeepsEveryCharacterLiteral) {
    for (const QString& text : kHostile) EXPECT_EQ(throughShell(ShellQuote(text)), text) << text.toStdString();
    // Pins the exact form for a single quote, which cannot stand inside single quotes: the string
    // is closed, a backslashed quote follows, and a new string opens for the rest.
    EXPECT_EQ(ShellQuote(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
}

TEST(JoinCommands, ProbeScriptLineDumpsTheProbeCopyIntoTheDumpFile) {
    EXPECT_EQ(ProbeScriptLine(QStringLiteral("/tmp/vantorel-abc")),
              QStringLiteral("'/tmp/vantorel-abc/swfdump' -D '/tmp/vantorel-abc/swftmp.swf' > "
                             "'/tmp/vantorel-abc/swftmp.txt'"));
    // A quote in the folder name has to be escaped in all three paths, the redirect target
    // included.
    EXPECT_EQ(ProbeScriptLine(QStringLiteral("/t/it's")),
              QStringLiteral("'/t/it'\\''s/swfdump' -D '/t/it'\\''s/swftmp.swf' > '/t/it'\\''s/swftmp.txt'"));
}

TEST(JoinCommands, ProbeScriptRunsInAHostileFolder) {
    // A stand-in "swfdump" that writes its arguments shows what the script hands it.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    for (const QString& name : kHostile) {
        // The prefix puts a blank into every path, so even the folder for "plain" fails without
        // quoting.
        const QString folder = base.filePath(QStringLiteral("x ") + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile tool(folder + QStringLiteral("/swfdump"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // Writes a "|" after every argument, so a path that was split would show as extra bars.
        tool.write("#!/bin/sh\nprintf '%s|' \"$@\"\n");
        // QFile buffers what is written; closing puts the whole script on disk before the shell
        // starts it.
        tool.close();
        // setPermissions replaces the whole set, so reading and writing are named again beside the
        // execute right that the shell needs.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ProbeScriptLine(folder)});
        ASSERT_TRUE(sh.waitForFinished(testing::kChildWaitMs));
        QFile dump(folder + QStringLiteral("/swftmp.txt"));
        // The redirect alone creates this file, so a failure to open it means that the script did
        // not write to the expected path.
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(QString::fromUtf8(dump.readAll()), QStringLiteral("-D|") + folder + QStringLiteral("/swftmp.swf|"));
    }
}

// The preview runs the join's own command in memory: -n in the place of -o OUTPUT.
TEST(JoinCommands, CombineArgumentsInTheirFixedOrder) {
    const QString out = QStringLiteral("/o/joined.swf");
    const QStringList inputs{QStringLiteral("/i/1.swf"), QStringLiteral("/i/2 two.swf"), QStringLiteral("/i/3.swf")};
    // Without a mode the inputs are dropped along with the flag, whereas a mode without inputs
    // keeps its flag. The "--" is expected only where an input begins with a dash, and it goes
    // before the first input even when a later one is the cause.
    const struct {
        const char* description;
        JoinFlag flag;
        QStringList inputs, expected, preview;
    } cases[] = {
        {"concatenate",
         JoinFlag::Concatenate,
         inputs,
         {"-o", out, "-a", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"},
         {"-n", "-a", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"}},
        {"stack",
         JoinFlag::Stack,
         inputs,
         {"-o", out, "-t", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"},
         {"-n", "-t", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"}},
        {"no mode: no flag and no inputs", JoinFlag::None, inputs, {"-o", out}, {"-n"}},
        {"no readable input", JoinFlag::Concatenate, {}, {"-o", out, "-a"}, {"-n", "-a"}},
        {"an input that looks like an option",
         JoinFlag::Stack,
         {"/i/1.swf", "-a.swf"},
         {"-o", out, "-t", "--", "/i/1.swf", "-a.swf"},
         {"-n", "-t", "--", "/i/1.swf", "-a.swf"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineArguments(out, c.flag, c.inputs), c.expected) << c.description;
        EXPECT_EQ(CombinePreviewArguments(c.flag, c.inputs), c.preview) << c.description;
    }
}

// The expected values follow 80 * (i - 1 + thirds / 3) / count, with i counted from 1. For the
// second of four files after one third that is 80 * (1 + 1/3) / 4, about 26.7. The last third of
// the last file gives exactly 80, where the combine's share of the bar begins.
TEST(JoinCommands, ProbeBarValuesClimbInThirdsToEighty) {
    const struct {
        int i, count, thirds;
        double value;
    } cases[] = {
        {1, 3, 1, 80.0 / 9},
        {1, 3, 2, 160.0 / 9},
        {1, 3, 3, 80.0 / 3},
        {3, 3, 3, 80.0},
        {2, 4, 1, 80.0 * (2 - 2.0 / 3) / 4},
        {1, 1, 3, 80.0},
        {7, 100, 2, 80.0 * (7 - 1.0 / 3) / 100},
    };
    for (const auto& c : cases) EXPECT_NEAR(ProbeBarValue(c.i, c.count, c.thirds), c.value, 1e-9);
    // A count of zero has to end in a StepFailure instead of a division by zero.
    EXPECT_THROW(ProbeBarValue(1, 0, 1), StepFailure);
}

TEST(JoinCommands, NotesAreTheToolsLinesWithoutItsName) {
    // Only the leading tool name and "note: " are cut; later colons stay, as in "cannot join
    // c.swf: bad". Blank lines and a trailing carriage return vanish, and the heading appears only
    // when at least one line is left to list.
    const struct {
        const char* description;
        QString errorOutput;
        QString expected;
    } cases[] = {
        {"nothing said", QString(), QString()},
        {"only blank lines", QStringLiteral("\n  \n"), QString()},
        {"notes and an error",
         QStringLiteral("swfcombine: note: b.swf plays at 12 frames per second\nswfcombine: cannot join c.swf: bad\n"),
         QStringLiteral(
             "Notes on /out/joined.swf:\n- b.swf plays at 12 frames per second\n- cannot join c.swf: bad\n")},
        {"a line of another kind is kept whole", QStringLiteral("something else\r\n"),
         QStringLiteral("Notes on /out/joined.swf:\n- something else\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinNotesText(c.errorOutput, QStringLiteral("/out/joined.swf")), c.expected) << c.description;
}

TEST(JoinCommands, ClosingMessagesReadExactly) {
    EXPECT_EQ(DoneMessage(QString()), QStringLiteral("Done."));
    // The text is appended as it is, so the caller supplies the line break that parts it from
    // "Done.".
    EXPECT_EQ(DoneMessage(QStringLiteral("\r\nnote")), QStringLiteral("Done.\r\nnote"));
    EXPECT_EQ(JoinFailMessage(),
              QStringLiteral("Join fail.\r\n\r\nPlease check your files or try to combine less files, "
                             "smaller files or change order in list."));
    EXPECT_EQ(NoFilesMessage(), QStringLiteral("No files added."));
    EXPECT_EQ(NoFolderMessage(), QStringLiteral("Folder does not exist. Please select another folder."));
}

}  // namespace
}  // namespace vantorel::Join
