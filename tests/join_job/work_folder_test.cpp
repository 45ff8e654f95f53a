// SPDX-License-Identifier: GPL-3.0-or-later
// The TempFolder and the private working folder, and the tools the program carries inside itself.
#include "join_job/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/error_report.h"
#include "join_fixture.h"
#include "wait_limits.h"

namespace vantorel::Join {
namespace {

using testing::ScopedEnv;

// Walks the fallback order with TEMP and TMPDIR both given in each case, so the values the tests
// were started with can't decide the result. An empty variable is passed over just like a nullopt
// one: "" and "/from/tmpdir" give "/from/tmpdir".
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
        // absolutePath() of a folder is its parent, so this checks that it lies directly in the
        // temp folder.
        EXPECT_EQ(QFileInfo(folder).absolutePath(), temp.path());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits; 0700 leaves group and others no access.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Leaves an empty file behind, so that the removal has to cope with a folder that still has
    // contents.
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
    // Back in the old folder before the removal, which can then find the work folder only by its
    // absolute path.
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
        // The literal is split because E is a hex digit and would be read as part of the \x7f
        // escape.
        EXPECT_TRUE(
            tool.startsWith("\x7f"
                            "ELF"))
            << id;
    }
    // One tool stored under both ids would pass the loop above.
    EXPECT_NE(LoadEmbeddedTool(101), LoadEmbeddedTool(102));
    EXPECT_THROW(LoadEmbeddedTool(103), StepFailure);
}

TEST(EmbeddedTools, TheToolsRunAndNameThemselves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int id;
        const char* version;  // a tool names itself so, whatever its file is called
    } tools[] = {{101, "swfcombine (Vantorel) "}, {102, "swfdump (Vantorel) "}};
    for (const auto& t : tools) {
        // The file is named by the id alone, so the name in the output can't come from the path.
        const QString path = dir.filePath(QString::number(t.id));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LoadEmbeddedTool(t.id));
        // Closed before the start: this flushes the data, and Linux refuses to run a file that is
        // still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QProcess tool;
        tool.start(path, {QStringLiteral("-V")});
        // False on a timeout or a failed start, so the exit code is read only from a tool that ran
        // to its end.
        ASSERT_TRUE(tool.waitForFinished(testing::kChildWaitMs));
        EXPECT_EQ(tool.exitCode(), 0);
        EXPECT_TRUE(tool.readAllStandardOutput().startsWith(t.version)) << t.version;
    }
}

}  // namespace
}  // namespace vantorel::Join
