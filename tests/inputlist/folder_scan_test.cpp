// SPDX-License-Identifier: GPL-3.0-or-later
// The folder scan: sub-folders level by level, the folders it refuses, listing failures, link
// loops, and the files of one folder.
#include "inputlist/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "core/error_report.h"
#include "fake_dialogs.h"
#include "qt_print.h"
#include "scan_tree.h"

namespace vantorel {
namespace {

using namespace AddFolder;

// Exercises the scan functions directly, without a window, on a temporary directory tree.
// GetSubDirectories2016 takes a list that holds the start folder and extends it in place, level by
// level; GetFolderFiles then gives the matching names of one folder. The scan helper wraps the
// first of these and strips the temporary path, so that results can be compared as short relative
// names. Failures and odd listing orders are produced by replacing the session's lister, usually
// with one that calls the real listSubFolders and alters its answer. FakeDialogs records the
// messages a scan shows.
class FolderScan : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Names that are not UTF-8 cannot be removed through Qt's text paths.
    void TearDown() override {
        // The overload with an error code does not throw on file system errors, so a failed
        // cleanup cannot turn into a test failure.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(dir_.path().toStdString()), ignored);
    }

    QString base() const { return dir_.path(); }

    // Scans from `top` (relative to the base) and gives the folder list relative to the base.
    QStringList scan(const QString& top, const std::function<void(ScanSession&)>& prepare = {}) {
        ScanSession session(dialogs, nullptr);
        // The hooks have to be in the session before the scan starts, since the scan runs to its
        // end within the one call below.
        if (prepare) prepare(session);
        // Folders in this list carry a trailing slash, the start folder included, and the results
        // and the listers' endsWith checks depend on it.
        QStringList folders{tree.path(top) + u'/'};
        GetSubDirectories2016(folders, true, session);
        QStringList relative;
        // Cuts the base and the slash behind it: with a base of "/tmp/x", 6 characters long,
        // mid(7) turns "/tmp/x/S/a/" into "S/a/".
        for (const QString& folder : folders) relative.append(folder.mid(base().size() + 1));
        return relative;
    }

private:
    // Must stay declared before tree, whose initialiser reads this directory's path; members are
    // initialised in the order of their declaration.
    QTemporaryDir dir_;

protected:
    testing::ScanTree tree{dir_.path()};
    testing::FakeDialogs dialogs;
};

TEST_F(FolderScan, SubFoldersComeByNameLevelByLevelWhateverTheOrderOfTheListing) {
    testing::makeShuffledTree(tree, "S");
    const QStringList expected = testing::shuffledTreeFolders(QStringLiteral("S"));
    EXPECT_EQ(scan("S"), expected);
    // However the file system lists them, the names decide.
    for (const bool reversed : {false, true}) {
        const QStringList folders = scan("S", [reversed](ScanSession& session) {
            session.lister = [reversed](const QString& folder) {
                SubFolderListing listing = listSubFolders(folder);
                // Byte order puts capitals before small letters and compares digits one by one.
                // Feeding in that order and its reverse shows that the scan sorts for itself.
                std::sort(listing.entries.begin(), listing.entries.end(),
                          [](const SubFolderEntry& a, const SubFolderEntry& b) { return a.rawName < b.rawName; });
                if (reversed) std::reverse(listing.entries.begin(), listing.entries.end());
                return listing;
            };
        });
        EXPECT_EQ(folders, expected) << (reversed ? "listed in reverse byte order" : "listed in byte order");
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScan, EveryChildComesBeforeAnyGrandchild) {
    tree.folder("T/a/a1/a11");
    tree.folder("T/a/a2");
    tree.folder("T/b/b1");
    tree.folder("T/c");
    // The three levels follow one another as blocks: a, b, c, then a1, a2, b1, and a11 last,
    // although a11 belongs to the first branch.
    EXPECT_EQ(scan("T"), (QStringList{"T/", "T/a/", "T/b/", "T/c/", "T/a/a1/", "T/a/a2/", "T/b/b1/", "T/a/a1/a11/"}));
}

TEST_F(FolderScan, FilesAndLinksThatLeadNowhereAreNoSubFolders) {
    tree.folder("S/real");
    tree.folder("Outside/inner");
    tree.file("S/file.swf");
    tree.link("S/dangling", "nothing-here");
    // A link to a folder outside the chosen one is followed, and what lies below is listed under
    // the link's name.
    tree.link("S/outside", "../Outside");
    EXPECT_EQ(scan("S"), (QStringList{"S/", "S/outside/", "S/real/", "S/outside/inner/"}));
}

TEST_F(FolderScan, RefusesFolderNamesWithUnsafeCharactersAndEverythingBelowThem) {
    tree.folder("U/fine/below");
    // A control character, a question mark, the C1 control U+0085, DEL, and a byte that is not
    // valid UTF-8. The folder below each one must stay out of the result too.
    for (const QByteArray& bad : {QByteArray("ctl\x01x"), QByteArray("why?"), QByteArray("c1\xc2\x85x"),
                                  QByteArray("del\x7f"), QByteArray("raw\xff")}) {
        tree.folder("U/" + bad + "/hidden-below");
        tree.file("U/" + bad + "/file.swf");
    }
    tree.folder("U/caf\xc3\xa9");  // é is a printable character
    EXPECT_EQ(scan("U"), (QStringList{"U/", "U/caf\u00e9/", "U/fine/", "U/fine/below/"}));
}

TEST_F(FolderScan, ALinkLoopEndsAndEachFolderIsListedOnce) {
    tree.folder("L/B/C");
    tree.folder("L/E");
    tree.link("L/B/up", "..");            // back to L
    tree.link("L/B/C/self", ".");         // to itself
    // Three levels up from L/B/C is the temporary directory itself. It has not been visited yet,
    // so it is listed as L/B/C/root/, but the L inside it has been, which ends the loop there.
    tree.link("L/B/C/root", "../../..");  // above the chosen folder, which holds L again
    // L/E is found on the first level and this link only on the second, so the link is recognised
    // as a repeat.
    tree.link("L/B/toE", "../E");         // a sibling reached by its own name first
    const QStringList folders = scan("L");
    EXPECT_EQ(folders, (QStringList{"L/", "L/B/", "L/E/", "L/B/C/", "L/B/C/root/"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScan, AFolderThatCannotBeListedIsDroppedButWhatItGaveStays) {
    tree.folder("P/B/C1");
    tree.folder("P/B/C2");
    tree.folder("P/E/F");
    struct Case {
        int error;
        QStringList expected;
    };
    // The error decides only whether P/B/ itself stays. In every case C1, which was read before
    // the failure, is kept, and C2, which was not, is missing.
    const Case cases[] = {
        {kErrPermissionDenied, {"P/", "P/E/", "P/B/C1/", "P/E/F/"}},
        {kErrPathNotFound, {"P/", "P/E/", "P/B/C1/", "P/E/F/"}},
        // Any other failure keeps the folder, so its own files are still searched.
        {kErrPathFileAccess, {"P/", "P/B/", "P/E/", "P/B/C1/", "P/E/F/"}},
    };
    for (const Case& c : cases) {
        const QStringList folders = scan("P", [&](ScanSession& session) {
            session.lister = [&](const QString& folder) {
                SubFolderListing listing = listSubFolders(folder);
                if (folder.endsWith(QLatin1String("/P/B/"))) {
                    // C1 was read before the failure
                    std::erase_if(listing.entries, [](const SubFolderEntry& entry) { return entry.rawName != "C1"; });
                    listing.error = c.error;
                }
                return listing;
            };
        });
        EXPECT_EQ(folders, c.expected) << "error " << c.error;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << "listing failures are handled without a word";
}

TEST_F(FolderScan, AFolderWithoutPermissionIsDroppedSilently) {
    // The superuser can list a folder of mode 0, so the failure this test needs would not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    tree.folder("Q/locked/inner");
    tree.folder("Q/open");
    // Mode 0 makes the real listing fail, with no replaced lister. The mode is restored right
    // after the scan, because TearDown could not remove the inner folder otherwise.
    ASSERT_EQ(::chmod(tree.path("Q/locked").toUtf8().constData(), 0), 0);
    const QStringList folders = scan("Q");
    ::chmod(tree.path("Q/locked").toUtf8().constData(), 0755);
    EXPECT_EQ(folders, (QStringList{"Q/", "Q/open/"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScan, OtherFailuresAreReportedUnderTheScansOwnNameAndTheScanGoesOn) {
    tree.folder("R/B/inner");
    tree.folder("R/E");
    const QStringList folders = scan("R", [](ScanSession& session) {
        session.lister = [](const QString& folder) {
            // Throwing takes another path than an error set in the listing: it shows a message,
            // and R/B/ stays in the list. Its inner folder is missing because no listing came
            // back.
            if (folder.endsWith(QLatin1String("/R/B/"))) throw StepFailure(QStringLiteral("Device unavailable"));
            return listSubFolders(folder);
        };
    });
    EXPECT_EQ(folders, (QStringList{"R/", "R/B/", "R/E/"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.messages[0].text,
              errorReportText(QStringLiteral("Device unavailable"),
                              QStringLiteral("in BrisolmTitle2021/08/31.AddFolder.GetSubDirectories2016 "), 110));
}

TEST_F(FolderScan, AMissingStartFolderGivesNothingAndStays) {
    // The start entry stays although nothing exists at that path, so a list that is not empty does
    // not prove that the folder was found.
    EXPECT_EQ(scan("gone"), (QStringList{"gone/"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FolderScan, YieldsForEveryFolderEverySubFolderAndEveryMerge) {
    tree.folder("Y/B/D");
    tree.folder("Y/E");
    int yields = 0;
    // The folders are Y, B, E and D. The count is a lower bound, so additional yields do not break
    // the test.
    scan("Y", [&](ScanSession& session) { session.yield = [&] { ++yields; }; });
    // Four folders listed, three sub-folders found, three merged.
    EXPECT_GE(yields, 10);
}

TEST_F(FolderScan, WithoutRecursionOnlyTheFirstLevelIsAdded) {
    tree.folder("N/B/D");
    tree.folder("N/E");
    ScanSession session(dialogs, nullptr);
    QStringList folders{tree.path("N") + u'/'};
    GetSubDirectories2016(folders, false, session);
    // D is left out because it lies below B; the sub-folders of the start folder are still added
    // without recursion.
    EXPECT_EQ(folders, (QStringList{tree.path("N/"), tree.path("N/B/"), tree.path("N/E/")}));
}

TEST_F(FolderScan, FolderFilesMatchThePatternWithoutRegardToCaseAndMustOpenAsFiles) {
    for (const char* name : {"a.swf", "B.SWF", "c.swf.txt", "~d.swf", ".e.swf", "notes.txt", "noext"})
        tree.file(QByteArray("F/") + name);
    tree.file("F/locked.swf", 0444);
    tree.folder("F/dir.swf");
    tree.link("F/link.swf", "a.swf");
    tree.link("F/dangling.swf", "missing.swf");
    tree.link("F/tofolder.swf", "dir.swf");
    // A name that is not valid UTF-8 is missing from both expected lists, even though both
    // patterns would match its ending.
    tree.file("F/raw\xff.swf");
    // Opening a pipe for reading normally blocks until a writer appears, so the listing has to
    // rule it out without waiting on it.
    ASSERT_EQ(::mkfifo(tree.rawPath("F/pipe.swf").constData(), 0644), 0);

    struct Case {
        const char* pattern;
        QStringList expected;
    };
    // Tilde and hidden names are returned here; leaving them out is up to the callers. The pattern
    // *.* also matches noext, which has no dot at all.
    const Case cases[] = {
        {"*.swf", {".e.swf", "a.swf", "B.SWF", "link.swf", "locked.swf", "~d.swf"}},
        {"*.*", {".e.swf", "a.swf", "B.SWF", "c.swf.txt", "link.swf", "locked.swf", "noext", "notes.txt", "~d.swf"}},
    };
    // Each pattern runs with and without a trailing slash on the folder, and both spellings must
    // give the same names.
    for (const Case& c : cases)
        for (const QString& folder : {tree.path("F"), tree.path("F") + u'/'})
            EXPECT_EQ(GetFolderFiles(folder, QString::fromLatin1(c.pattern)), c.expected)
                << c.pattern << " in " << folder.toStdString();
    EXPECT_TRUE(GetFolderFiles(tree.path("missing"), QStringLiteral("*.*")).isEmpty());
}

TEST_F(FolderScan, FolderFilesComeByNameWhateverTheOrderOfTheListing) {
    testing::makeShuffledTree(tree, "S");
    QStringList files;
    // Joining the sorted folders with the sorted files of each gives the same sequence that the
    // button and drop tests expect from a complete scan.
    for (const QString& folder : testing::shuffledTreeFolders(QStringLiteral("S")))
        for (const QString& name : GetFolderFiles(tree.path(folder), QStringLiteral("*.swf")))
            files.append(folder + name);
    EXPECT_EQ(files, testing::shuffledTreeFiles(QStringLiteral("S")));

    // A folder of many names, made in an order of its own: numbers of every width by value.
    QStringList expected;
    // 7919 leaves 119 modulo 300, which shares no factor with 300, so every number from 0 to 299
    // occurs once, in the scattered order 0, 119, 238, 57 and so on.
    for (int i = 0; i < 300; ++i) tree.file("O/clip" + QByteArray::number(i * 7919 % 300) + ".swf");
    // Digits compare as numbers, so clip2 comes before clip10, where comparing text would reverse
    // them.
    for (int i = 0; i < 300; ++i) expected.append(QStringLiteral("clip%1.swf").arg(i));
    EXPECT_EQ(GetFolderFiles(tree.path("O"), QStringLiteral("*.swf")), expected);
}

TEST_F(FolderScan, LongFolderListingsLetWindowMessagesRun) {
    for (int i = 0; i < 50; ++i) tree.file("M/f" + QByteArray::number(i) + ".swf");
    ScanSession session(dialogs, nullptr);
    int yields = 0;
    session.yield = [&] { ++yields; };
    session.responsiveMs = 0;  // every entry is "long enough"
    // The session is an optional argument. Only with it can the listing yield, and here it does so
    // at least once for each of the 50 files.
    EXPECT_EQ(GetFolderFiles(tree.path("M"), QStringLiteral("*.swf"), &session).size(), 50);
    EXPECT_GE(yields, 50);
}

}  // namespace
}  // namespace vantorel
