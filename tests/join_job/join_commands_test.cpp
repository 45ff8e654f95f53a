// SPDX-License-Identifier: GPL-3.0-or-later
// The join's texts and argument lists, the bar's formula, the TempFolder and the private
// working folder, and the tools the program carries inside itself.
#include "join_job/join_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/error_report.h"
#include "join_fixture.h"
#include "join_job/work_folder.h"
#include "wait_limits.h"

namespace vantorel::Join {
namespace {

using testing::ScopedEnv;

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
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    sh.waitForFinished(testing::kChildWaitMs);
    return QString::fromUtf8(sh.readAllStandardOutput());
}

TEST(JoinCommands, ShellQuotingKeepsEveryCharacterLiteral) {
    for (const QString& text : kHostile) EXPECT_EQ(throughShell(ShellQuote(text)), text) << text.toStdString();
    EXPECT_EQ(ShellQuote(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
}

TEST(JoinCommands, ProbeScriptLineDumpsTheProbeCopyIntoTheDumpFile) {
    EXPECT_EQ(ProbeScriptLine(QStringLiteral("/tmp/vantorel-abc")),
              QStringLiteral("'/tmp/vantorel-abc/swfdump' -D '/tmp/vantorel-abc/swftmp.swf' > "
                             "'/tmp/vantorel-abc/swftmp.txt'"));
    EXPECT_EQ(ProbeScriptLine(QStringLiteral("/t/it's")),
              QStringLiteral("'/t/it'\\''s/swfdump' -D '/t/it'\\''s/swftmp.swf' > '/t/it'\\''s/swftmp.txt'"));
}

TEST(JoinCommands, ProbeScriptRunsInAHostileFolder) {
    // A stand-in "swfdump" that writes its arguments shows what the script hands it.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    for (const QString& name : kHostile) {
        const QString folder = base.filePath(QStringLiteral("x ") + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile tool(folder + QStringLiteral("/swfdump"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nprintf '%s|' \"$@\"\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ProbeScriptLine(folder)});
        ASSERT_TRUE(sh.waitForFinished(testing::kChildWaitMs));
        QFile dump(folder + QStringLiteral("/swftmp.txt"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(QString::fromUtf8(dump.readAll()), QStringLiteral("-D|") + folder + QStringLiteral("/swftmp.swf|"));
    }
}

// The preview runs the join's own command in memory: -n in the place of -o OUTPUT.
TEST(JoinCommands, CombineArgumentsInTheirFixedOrder) {
    const QString out = QStringLiteral("/o/joined.swf");
    const QStringList inputs{QStringLiteral("/i/1.swf"), QStringLiteral("/i/2 two.swf"), QStringLiteral("/i/3.swf")};
    const struct {
        const char* description;
        JoinFlag flag;
        QStringList inputs, expected, preview;
    } cases[] = {
        {"concatenate", JoinFlag::Concatenate, inputs, {"-o", out, "-a", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"},
         {"-n", "-a", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"}},
        {"stack", JoinFlag::Stack, inputs, {"-o", out, "-t", "/i/1.swf", "/i/2 two.swf", "/i/3.swf"},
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
    EXPECT_THROW(ProbeBarValue(1, 0, 1), StepFailure);
}

TEST(JoinCommands, NotesAreTheToolsLinesWithoutItsName) {
    const struct {
        const char* description;
        QString errorOutput;
        QString expected;
    } cases[] = {
        {"nothing said", QString(), QString()},
        {"only blank lines", QStringLiteral("\n  \n"), QString()},
        {"notes and an error",
         QStringLiteral("swfcombine: note: b.swf plays at 12 frames per second\nswfcombine: cannot join c.swf: bad\n"),
         QStringLiteral("Notes on /out/joined.swf:\n- b.swf plays at 12 frames per second\n- cannot join c.swf: bad\n")},
        {"a line of another kind is kept whole", QStringLiteral("something else\r\n"),
         QStringLiteral("Notes on /out/joined.swf:\n- something else\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinNotesText(c.errorOutput, QStringLiteral("/out/joined.swf")), c.expected) << c.description;
}

TEST(JoinCommands, ClosingMessagesReadExactly) {
    EXPECT_EQ(DoneMessage(QString()), QStringLiteral("Done."));
    EXPECT_EQ(DoneMessage(QStringLiteral("\r\nnote")), QStringLiteral("Done.\r\nnote"));
    EXPECT_EQ(JoinFailMessage(),
              QStringLiteral("Join fail.\r\n\r\nPlease check your files or try to combine less files, "
                             "smaller files or change order in list."));
    EXPECT_EQ(NoFilesMessage(), QStringLiteral("No files added."));
    EXPECT_EQ(NoFolderMessage(), QStringLiteral("Folder does not exist. Please select another folder."));
}

TEST(TempFolder, FallsBackFromTempToTmpdirToSlashTmp) {
    const struct {
        std::optional<QByteArray> temp, tmpdir;
        const char* expected;
    } cases[] = {
        {QByteArray("/from/temp"), QByteArray("/from/tmpdir"), "/from/temp"},
        {std::nullopt, QByteArray("/from/tmpdir"), "/from/tmpdir"},
        {QByteArray(""), QByteArray("/from/tmpdir"), "/from/tmpdir"},
        {std::nullopt, std::nullopt, "/tmp"},
        {QByteArray(""), QByteArray(""), "/tmp"},
    };
    for (const auto& c : cases) {
        ScopedEnv temp("TEMP", c.temp);
        ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(TempFolder(), QString::fromLatin1(c.expected));
    }
}

TEST(WorkFolder, IsPrivateUniqueAbsoluteAndRemovable) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString first = CreateWorkFolder(temp.path());
    const QString second = CreateWorkFolder(temp.path());
    EXPECT_NE(first, second);
    for (const QString& folder : {first, second}) {
        EXPECT_TRUE(QDir::isAbsolutePath(folder));
        EXPECT_EQ(QFileInfo(folder).absolutePath(), temp.path());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    QFile(first + QStringLiteral("/left over")).open(QIODevice::WriteOnly);
    RemoveWorkFolder(first);
    RemoveWorkFolder(second);
    EXPECT_TRUE(testing::entriesOf(temp.path()).isEmpty());
    RemoveWorkFolder(QString());  // nothing, silently
}

TEST(WorkFolder, ARelativeTempFolderGivesAnAbsolutePath) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    QDir().mkdir(QStringLiteral("-rel"));
    const QString folder = CreateWorkFolder(QStringLiteral("-rel"));
    QDir::setCurrent(saved);
    EXPECT_TRUE(folder.startsWith(temp.path() + QStringLiteral("/-rel/vantorel-"))) << folder.toStdString();
    RemoveWorkFolder(folder);
}

TEST(WorkFolder, AMissingTempFolderIsAFailure) {
    EXPECT_THROW(CreateWorkFolder(QStringLiteral("/nonexistent/temp")), StepFailure);
}

TEST(EmbeddedTools, TheProgramCarriesBothToolsAsExecutables) {
    for (int id : {101, 102}) {
        const QByteArray tool = LoadEmbeddedTool(id);
        ASSERT_GT(tool.size(), 4096) << id;
        EXPECT_TRUE(
            tool.startsWith("\x7f"
                            "ELF"))
            << id;
    }
    EXPECT_NE(LoadEmbeddedTool(101), LoadEmbeddedTool(102));
    EXPECT_THROW(LoadEmbeddedTool(103), StepFailure);
}

TEST(EmbeddedTools, TheToolsRunAndNameThemselves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int id;
        const char* usage;
    } tools[] = {{101, "Usage: swfcombine"}, {102, "Usage: swfdump"}};
    for (const auto& t : tools) {
        const QString path = dir.filePath(QString::number(t.id));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LoadEmbeddedTool(t.id));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QProcess tool;
        tool.start(path, {QStringLiteral("-h")});
        ASSERT_TRUE(tool.waitForFinished(testing::kChildWaitMs));
        EXPECT_EQ(tool.exitCode(), 0);
        EXPECT_TRUE(tool.readAllStandardOutput().startsWith(t.usage)) << t.usage;
    }
}

}  // namespace
}  // namespace vantorel::Join
