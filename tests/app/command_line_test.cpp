// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the program's command line, without a window.
#include "inputlist/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "qt_print.h"
#include "vantorel_version.h"

namespace vantorel {
namespace {

// Checks how readCommandLine turns an argument list and a current folder into a
// CommandLineRequest, using real files because the outcome depends on which paths exist. SetUp
// fills a temporary folder before each test, at() gives the path expected back for a relative
// name, and read() supplies the program name and that folder. The first tests compare the found
// and missing paths, the later ones exit codes and texts. The closing --play test uses no fixture
// and makes a folder of its own.
class ReadCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Names that look like options exist as files here, so a case that still treats them as
        // options shows that the spelling decides and not what is on the disk.
        for (const char* name : {"a.swf", "b.swf", "with space.swf", "quote\"d 'x'.swf", "-dash.swf", "--help",
                                 "ünï–cödé.swf", "D/inner.swf", "-"})
            write(QString::fromUtf8(name));
        // The link itself is in the folder but its target is not; a case below expects it among
        // the missing paths, so existence is judged by following the link.
        ASSERT_EQ(::symlink("nowhere.swf", QFile::encodeName(at("dangling.swf")).constData()), 0);
    }

    QString at(const QString& relative) const { return dir_.path() + u'/' + relative; }
    // Makes the folders above the file first, so writing "D/inner.swf" also creates the folder D
    // that the cases name. The file stays empty.
    void write(const QString& relative) const {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
    // The first element stands for the program's own name, so a case lists only what is typed
    // after it. The current folder is passed in, and the process's own never has to change.
    CommandLineRequest read(const QStringList& arguments) const {
        return readCommandLine(QStringList{QStringLiteral("vantorel")} + arguments, dir_.path());
    }

private:
    QTemporaryDir dir_;
};

TEST_F(ReadCommandLine, NamedFilesAndFoldersStartTheWindowInTheOrderGiven) {
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList inputs;   // relative to the current folder; "/" starts an absolute path
        QStringList missing;  // the same
    };
    // A repeated path is kept, as b.swf shows, and spellings are tidied only in part: "./a.swf"
    // loses its dot and "D//inner.swf" its double slash, while "D/../b.swf" keeps its step up and
    // "D/" its trailing slash.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"files in the order given, not sorted", {"b.swf", "a.swf", "b.swf"}, {"b.swf", "a.swf", "b.swf"}, {}},
        {"a folder, with or without its slash", {"D", "D/"}, {"D", "D/"}, {}},
        {"relative paths in their many spellings",
         {"./a.swf", "D/../b.swf", "D//inner.swf", "."},
         {"a.swf", "D/../b.swf", "D/inner.swf", ""},
         {}},
        {"spaces, quotes and other scripts in names",
         {"with space.swf", "quote\"d 'x'.swf", "ünï–cödé.swf"},
         {"with space.swf", "quote\"d 'x'.swf", "ünï–cödé.swf"},
         {}},
        {"names like options after --", {"--", "-dash.swf", "--help", "-"}, {"-dash.swf", "--help", "-"}, {}},
        {"a lone dash is a name", {"-", "a.swf"}, {"-", "a.swf"}, {}},
        {"missing paths among found ones keep both orders",
         {"gone.swf", "a.swf", "D/gone/", "b.swf", "dangling.swf"},
         {"a.swf", "b.swf"},
         {"gone.swf", "D/gone/", "dangling.swf"}},
        {"a file's path with a trailing slash names nothing", {"a.swf/"}, {}, {"a.swf/"}},
    };
    // An empty entry means the current folder: at({}) gives its path with a slash at the end, and
    // chopped(1) takes that slash off. "D/" goes through at() unchanged and keeps its own.
    auto absolute = [&](const QStringList& relative) {
        QStringList paths;
        for (const QString& r : relative)
            paths.append(r.startsWith(u'/') ? r : r.isEmpty() ? at({}).chopped(1) : at(r));
        return paths;
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = read(c.arguments);
        // Missing paths alone do not keep the window from starting: the last row has no inputs and
        // one missing path, and its text is still empty.
        EXPECT_TRUE(request.startsWindow()) << c.what;
        EXPECT_EQ(request.text, QString()) << c.what;
        EXPECT_EQ(request.inputs, absolute(c.inputs)) << c.what;
        EXPECT_EQ(request.missing, absolute(c.missing)) << c.what;
    }
}

TEST_F(ReadCommandLine, AbsolutePathsAreTakenAsGiven) {
    const CommandLineRequest request = read({at("a.swf"), QStringLiteral("/no/such/file.swf"), at("D")});
    EXPECT_EQ(request.inputs, QStringList({at("a.swf"), at("D")}));
    EXPECT_EQ(request.missing, QStringList({QStringLiteral("/no/such/file.swf")}));
}

TEST_F(ReadCommandLine, AnEmptyArgumentIsMissingNotTheCurrentFolder) {
    // Joined to the current folder, an empty argument would name that folder, which exists. It has
    // to land in missing instead, and the message shows it as a pair of quotes so that it can be
    // seen.
    const CommandLineRequest request = read({QString(), QStringLiteral("a.swf")});
    EXPECT_EQ(request.inputs, QStringList({at("a.swf")}));
    ASSERT_EQ(request.missing.size(), 1);
    EXPECT_TRUE(missingInputsMessage(request.missing).contains(QStringLiteral("\"\"")));
}

TEST_F(ReadCommandLine, HelpVersionAndUsageErrorsEndWithoutAWindow) {
    const QString usage = commandLineUsage();
    const QString version = QStringLiteral("vantorel " VANTOREL_VERSION "\n");
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString text;       // the whole text, when exact
        QString firstLine;  // or how its first line starts; a blank line and the usage follow it
    };
    // A usage error outranks the files beside it: "a.swf --frobnicate" ends with 2 and lists
    // nothing. Help in turn wins over a missing file.
    const Case cases[] = {
        {"--help", {"--help"}, 0, usage, {}},
        {"-h", {"-h"}, 0, usage, {}},
        {"help wins over files", {"a.swf", "--help", "gone.swf"}, 0, usage, {}},
        {"--version", {"--version"}, 0, version, {}},
        {"-V", {"-V"}, 0, version, {}},
        {"an unknown long option", {"a.swf", "--frobnicate"}, 2, {}, "vantorel: Unknown option 'frobnicate'"},
        {"a name like an option without --", {"-dash.swf"}, 2, {}, "vantorel: Unknown option"},
        {"an unknown short option", {"-x"}, 2, {}, "vantorel: Unknown option 'x'"},
        {"a value given to a flag", {"--version=1"}, 2, {}, "vantorel: Unexpected value after '--version'"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = read(c.arguments);
        // This must end the test on failure, because the next check dereferences exitCode. None of
        // these rows uses --play, where startsWindow() is false although exitCode is empty.
        ASSERT_FALSE(request.startsWindow()) << c.what;
        EXPECT_EQ(*request.exitCode, c.exitCode) << c.what;
        if (c.text.isEmpty()) {
            // Only the beginning of this line is fixed. Rebuilding the whole text from the line
            // found still proves that nothing but a blank line and the usage follows it.
            const QString firstLine = request.text.section(u'\n', 0, 0);
            EXPECT_TRUE(firstLine.startsWith(c.firstLine)) << c.what << ": " << firstLine.toStdString();
            EXPECT_EQ(request.text, firstLine + QStringLiteral("\n\n") + usage) << c.what;
        } else {
            EXPECT_EQ(request.text, c.text) << c.what;
        }
        EXPECT_TRUE(request.inputs.isEmpty() && request.missing.isEmpty()) << c.what;
    }
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: vantorel [options] [FILE_OR_FOLDER...]\n")));
    for (const char* option : {"--help", "--version", "-h", "-V", "--"})
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option << " is not in the usage";
}

TEST_F(ReadCommandLine, TheMissingMessageNamesEveryPathOnce) {
    const QStringList one{QStringLiteral("/x/gone.swf")};
    const QStringList three{QStringLiteral("/x/gone.swf"), QStringLiteral("/y/with space/"),
                            QStringLiteral("/z/ü.swf")};
    EXPECT_EQ(missingInputsMessage(one),
              QStringLiteral("This file or folder named on the command line does not exist and was not added to "
                             "the list:\n\n/x/gone.swf"));
    // For several paths the two ends are compared: the plural opening, and the paths one to a line
    // after a blank line, in their order and with a trailing slash kept.
    const QString text = missingInputsMessage(three);
    EXPECT_TRUE(text.startsWith(QStringLiteral("These files or folders named on the command line do not exist")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n/x/gone.swf\n/y/with space/\n/z/ü.swf")));
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

// `--play FILE` plays one existing file without the window; anything else beside it is a usage
// error, and a file that is not there ends with 1.
TEST(ReadPlayCommandLine, PlaysOneExistingFileAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. An empty file is enough, as only its existence is looked at.
    QFile(dir.filePath(QStringLiteral("movie.swf"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        const char* what;
        QStringList arguments;
        std::optional<int> exitCode;
        QString play;  // relative to the folder
    };
    // One value that names no existing file, be it absent, a folder or empty, ends with 1. A
    // command line of the wrong shape ends with kExitUsageError, so an empty name differs from no
    // name at all.
    const Case cases[] = {
        {"a file", {"--play", "movie.swf"}, std::nullopt, "movie.swf"},
        {"a file given with =", {"--play=./movie.swf"}, std::nullopt, "movie.swf"},
        {"a missing file", {"--play", "gone.swf"}, 1, {}},
        {"a folder", {"--play", "folder"}, 1, {}},
        {"an empty name", {"--play", ""}, 1, {}},
        {"no file", {"--play"}, kExitUsageError, {}},
        {"inputs beside it", {"--play", "movie.swf", "movie.swf"}, kExitUsageError, {}},
        {"twice", {"--play", "movie.swf", "--play", "movie.swf"}, kExitUsageError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLineRequest request =
            readCommandLine(QStringList{QStringLiteral("vantorel")} + c.arguments, dir.path());
        EXPECT_EQ(request.exitCode, c.exitCode) << request.text.toStdString();
        // Rows without a file expect an empty text; filePath() of an empty name would give the
        // folder itself.
        EXPECT_EQ(request.play, c.play.isEmpty() ? QString() : dir.filePath(c.play));
        // This holds for the first two rows as well, where exitCode is empty: an empty exitCode
        // alone does not mean that a window starts.
        EXPECT_FALSE(request.startsWindow());
        if (request.exitCode == 1) {
            EXPECT_TRUE(request.text.startsWith(QStringLiteral("vantorel: cannot play ")))
                << request.text.toStdString();
        }
    }
}

}  // namespace
}  // namespace vantorel
