// SPDX-License-Identifier: GPL-3.0-or-later
// The file and text helpers: path texts, existence tests, writers, removal, copying and the
// first-line reader with its own error trap.
#include "core/main_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/error_report.h"
#include "fake_dialogs.h"
#include "test_names.h"

namespace vantorel::Main {
namespace {

using testing::FakeDialogs;

// A file that cannot be opened gives the marker text instead of an empty array, so a comparison
// with expected content, even with empty content, fails visibly when the file is missing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The QFile closes when the helper returns, which flushes its buffer, so the bytes are on disk
// before the code under test looks at them. Truncate drops earlier content. A failed ASSERT leaves
// this helper only, which is why it must return void and why it prints the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Hidden and System entries are asked for so that dot-named temporary files and dangling links are
// counted too. Without the two dot entries an empty folder has a count of 0, which the copy test
// relies on.
QStringList entriesOfFolder(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class MainFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // An empty name gives the path of the temporary folder itself, which the writer test uses as a
    // target that is not a file.
    QString at(const QString& name) const { return dir.filePath(name); }
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder. The destructor removes the folder with its content.
    QTemporaryDir dir;
};

struct TextCase {
    const char* in;
    const char* out;
};

TEST(NormalizeBackslashes, ReducesDoubledSeparators) {
    // The start of a path is treated more strictly than its middle. Replacing pairs once would
    // turn "///a//b" into "//a/b", but a single slash is expected in front, while the three
    // slashes inside "/a///b" do come out as two.
    const TextCase cases[] = {
        {"", ""},
        {"/home/user/out", "/home/user/out"},
        {"/home//user/out", "/home/user/out"},
        {"/home/user/out//joined.swf", "/home/user/out/joined.swf"},
        {"/a///b", "/a//b"},                      // one pass without overlap: three become two
        {"/a////b", "/a//b"},                     // and four become two
        {"//srv/share/file", "/srv/share/file"},  // no network prefix here: exactly one
        {"///a//b", "/a/b"},
        {"/", "/"},
        {"relative//name", "relative/name"},
        {"a/", "a/"},
        {"a//", "a/"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NormalizeBackslashes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << "input: " << c.in;
}

TEST(PathTexts, FileNameAndFolderOf) {
    // The cut is after the last slash and the slash stays with the folder, so folder and name put
    // together give the path back. A bare name has an empty folder and a path ending in a slash
    // has an empty name.
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/user/a.swf", "a.swf", "/home/user/"},
        {"a.swf", "a.swf", ""},
        {"/home/user/", "", "/home/user/"},
        {"", "", ""},
        {"/a.swf", "a.swf", "/"},
        {"/x/it's a \"file\".swf", "it's a \"file\".swf", "/x/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(FolderOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }
}

TEST_F(MainFiles, ExistenceTestsTellFilesFoldersAndNothing) {
    writeFile(at("file.swf"), "x");
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    ASSERT_TRUE(QFile::link(at("file.swf"), at("file-link")));
    ASSERT_TRUE(QFile::link(at("folder"), at("folder-link")));
    // A symbolic link can be made to a target that does not exist. The three tests follow links,
    // so this one counts as nothing, although its own entry is in the folder.
    ASSERT_TRUE(QFile::link(at("missing"), at("dangling-link")));
    // A pipe exists but is neither a regular file nor a folder. It is the row that keeps
    // FileExists from being written as "exists and is not a folder".
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);

    // A trailing slash demands a folder: "folder/" is still found, while "file.swf/" does not
    // exist at all, not even for PathExists.
    const struct {
        QString path;
        bool path_, folder, file;
    } cases[] = {
        {at("file.swf"), true, false, true},
        {at("folder"), true, true, false},
        {at("folder") + "/", true, true, false},
        {at("file-link"), true, false, true},
        {at("folder-link"), true, true, false},
        {at("dangling-link"), false, false, false},
        {at("pipe"), true, false, false},
        {at("missing"), false, false, false},
        {at("file.swf") + "/", false, false, false},
        {QString(), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PathExists(c.path), c.path_);
        EXPECT_EQ(FolderExists(c.path), c.folder);
        EXPECT_EQ(FileExists(c.path), c.file);
    }
}

TEST_F(MainFiles, WriteTextFileReplacesTheContentWithOneLine) {
    const QString path = at("script.sh");
    writeFile(path, "a much longer earlier content\nwith two lines\n");
    WriteTextFile(QStringLiteral("echo 'ünï'"), path);
    // The text is stored as UTF-8 with one line feed added: ü becomes C3 BC and ï becomes C3 AF.
    // Nothing of the longer earlier content may follow.
    EXPECT_EQ(readAll(path), QByteArray("echo '\xc3\xbcn\xc3\xaf'\n"));
}

TEST_F(MainFiles, WriteBytesToFileKeepsTheTailOfALongerFile) {
    const QString fresh = at("fresh.bin");
    // The literal is split because a hex escape takes every hex digit after it, so the E would be
    // read as part of \x7f. The length 6 is given because the data holds a zero byte, where a
    // conversion from a plain C string would stop.
    WriteBytesToFile(QByteArray("\x7f"
                                "ELF\0\1",
                                6),
                     fresh);
    EXPECT_EQ(readAll(fresh), QByteArray("\x7f"
                                         "ELF\0\1",
                                         6));

    const QString longer = at("longer.bin");
    writeFile(longer, "0123456789");
    WriteBytesToFile("abc", longer);
    // Only the first three bytes are overwritten and the file is not shortened, unlike with
    // WriteTextFile. A caller that wants the new bytes alone has to remove the old file first.
    EXPECT_EQ(readAll(longer), QByteArray("abc3456789"));
}

TEST_F(MainFiles, WritersReportAMissingFolderToTheirCaller) {
    // Neither writer may create the missing folders on the way. Each must throw, so that its
    // caller learns that nothing was written.
    const QString path = at("no/such/folder/file");
    EXPECT_THROW(WriteTextFile(QStringLiteral("x"), path), StepFailure);
    EXPECT_THROW(WriteBytesToFile("x", path), StepFailure);
    EXPECT_THROW(WriteTextFile(QStringLiteral("x"), at("")), StepFailure);  // a folder, not a file
}

TEST_F(MainFiles, RemoveFileDeletesFilesAndNothingElse) {
    writeFile(at("plain"), "x");
    writeFile(at("read-only"), "x");
    QFile::setPermissions(at("read-only"), QFile::ReadOwner);
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    writeFile(at("target"), "kept");
    ASSERT_TRUE(QFile::link(at("target"), at("link")));

    for (const char* name : {"plain", "read-only", "link", "missing"}) {
        RemoveFile(at(QString::fromLatin1(name)));
        // exists() follows links and would also be false for a link left behind without its
        // target. Asking isSymLink() as well makes sure the link's own entry is gone.
        EXPECT_FALSE(QFileInfo(at(QString::fromLatin1(name))).exists() ||
                     QFileInfo(at(QString::fromLatin1(name))).isSymLink())
            << name;
    }
    RemoveFile(at("folder"));
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
    EXPECT_EQ(readAll(at("target")), QByteArray("kept"));
    RemoveFile(QString());  // nothing to do, and no failure
}

TEST_F(MainFiles, RemoveFileLetsPendingMessagesRunFirst) {
    const QString path = at("plain");
    writeFile(path, "x");
    bool existedWhenRun = false;
    bool ran = false;
    // A zero timer fires at the next pass of the event loop, and this test never runs the loop
    // itself. The lambda can therefore run only if RemoveFile processes events, and it must find
    // the file still there, which fixes the order: events first, then the deletion.
    QTimer::singleShot(0, [&] {
        ran = true;
        existedWhenRun = QFile::exists(path);
    });
    RemoveFile(path);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(existedWhenRun);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MainFiles, CopyFileCheckedCopiesOnlyWhenBothEndsMakeSense) {
    QByteArray content(300 * 1024, '\0');
    // As 7 and 256 have no common factor, the low byte runs through all 256 values before it
    // repeats. The copy thus meets zero bytes and line ends, over 307200 bytes in total.
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 7);
    writeFile(at("src.swf"), content);
    ASSERT_TRUE(QDir().mkpath(at("dst")));
    ASSERT_TRUE(QDir().mkpath(at("a folder")));

    const struct {
        const char* description;
        QString source, destination;
        bool copied;
    } cases[] = {
        {"plain copy", at("src.swf"), at("dst/copy.swf"), true},
        {"doubled separators", at("src.swf").replace("/src", "//src"), at("dst//copy.swf"), true},
        {"blank source", QStringLiteral("   "), at("dst/copy.swf"), false},
        {"blank destination", at("src.swf"), QStringLiteral(" "), false},
        {"missing source", at("nothing.swf"), at("dst/copy.swf"), false},
        {"source is a folder", at("a folder"), at("dst/copy.swf"), false},
        {"destination folder missing", at("src.swf"), at("nowhere/copy.swf"), false},
        {"destination without a folder", at("src.swf"), QStringLiteral("copy.swf"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The rows share one destination. Removing it first keeps the copy of an earlier row from
        // passing for the result of this one.
        QFile::remove(at("dst/copy.swf"));
        // A refused copy is silent: an exception from here would fail the test, so the rows with
        // copied set to false also check that none is thrown.
        CopyFileChecked(c.source, c.destination);
        EXPECT_EQ(QFile::exists(at("dst/copy.swf")), c.copied);
        if (c.copied) {
            EXPECT_EQ(readAll(at("dst/copy.swf")), content);
        }
        EXPECT_EQ(entriesOfFolder(at("dst")).size(), c.copied ? 1 : 0) << "no temporary copies left behind";
    }
}

TEST_F(MainFiles, CopyFileCheckedReplacesALongerDestinationAndSurvivesCopyingOntoItself) {
    writeFile(at("src.swf"), "new");
    // The old destination is longer than the source, so a copy that overwrote without shortening
    // would leave part of the old text behind "new".
    writeFile(at("dst.swf"), "an older and longer file");
    CopyFileChecked(at("src.swf"), at("dst.swf"));
    EXPECT_EQ(readAll(at("dst.swf")), QByteArray("new"));

    // Emptying the destination before reading the source would lose the content here, as both are
    // the same file.
    CopyFileChecked(at("src.swf"), at("src.swf"));
    EXPECT_EQ(readAll(at("src.swf")), QByteArray("new"));
}

TEST_F(MainFiles, ReadFileToStringReturnsTheFirstLineOnly) {
    // The line end is cut off whole, so "first\r\n" gives "first" without the carriage return.
    // Spaces belong to the line and stay, and an empty file reads like a blank first line.
    const struct {
        const char* description;
        QByteArray content;
        const char* first;
    } cases[] = {
        {"empty file", "", ""},
        {"one line, no line end", "[HEADER] File version: 10", "[HEADER] File version: 10"},
        {"windows line ends", "first\r\nsecond\r\n", "first"},
        {"unix line ends", "first\nsecond\n", "first"},
        {"blank first line", "\nsecond\n", ""},
        {"spaces kept", "  \nsecond", "  "},
        {"utf-8",
         "gr\xc3\xbc\xc3\x9f"
         "e\n",
         "gr\xc3\xbc\xc3\x9f"
         "e"},
    };
    for (const auto& c : cases) {
        // A new recorder for each row ties the check for no messages to that row. Even the empty
        // file must be read without a warning.
        FakeDialogs dialogs;
        const QString path = at(QString::fromStdString(fixtures::testName(c.description)));
        writeFile(path, c.content);
        EXPECT_EQ(ReadFileToStringFSO1(path, dialogs), QString::fromUtf8(c.first)) << c.description;
        EXPECT_TRUE(dialogs.messages.empty()) << c.description;
    }
}

TEST_F(MainFiles, ReadFileToStringReportsEveryFailingStepOfAFileThatCannotBeOpened) {
    FakeDialogs dialogs;
    EXPECT_EQ(ReadFileToStringFSO1(at("missing.txt"), dialogs), QString());
    // This has to be an ASSERT, because the loop below indexes four messages.
    ASSERT_EQ(dialogs.messages.size(), 4u);
    // One missing file gives four warnings in this order, because the reader goes on after a
    // failed step instead of leaving at the first. The numbers are part of the text shown to the
    // user, so they are fixed values and do not follow the present source lines of the function.
    const int steps[] = {102, 106, 108, 110};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& shown = dialogs.messages[k];
        EXPECT_EQ(shown.title, QStringLiteral("Application Error"));
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
        EXPECT_TRUE(shown.text.contains(
            QStringLiteral("\r\nin Quobrix2021/08/31.Main.ReadFileToStringFSO1 at line %1\r\r").arg(steps[k])))
            << shown.text.toStdString();
    }
}

}  // namespace
}  // namespace vantorel::Main
