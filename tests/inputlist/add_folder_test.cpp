// SPDX-License-Identifier: GPL-3.0-or-later
// "Add All SWF Files In Folder": the folder dialog, the remembered folder, the busy pointer and
// what the scan of a tree appends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/settings_store.h"
#include "input_list_fixture.h"
#include "inputlist/folder_scan.h"
#include "scanned_tree_form.h"

namespace vantorel {
namespace {

// Runs the add-folder button end to end against a real directory tree. A test writes files and
// links, queues the folder the faked dialog hands back, clicks PushButton8, and then compares the
// list with the stored LastFolder, the pointer and the messages. The checks follow the click
// directly, so they rely on the click returning only when the scan is over. Tests that must act in
// mid-scan pass a callback, which receives the ScanSession and replaces its lister, its yield hook
// or its responsiveMs.
class AddFolderButton : public testing::ScannedTreeForm {
protected:
    // Picks `relative` in the folder dialog and presses the button.
    void addFolder(const QString& relative, const std::function<void(AddFolder::ScanSession&)>& prepare = {}) {
        // Assigned on every call, so the empty default also clears a hook left by an earlier
        // addFolder in the same test. The hook and the pick must both be in place before the
        // click, which runs the whole scan.
        window().services().prepareScan = prepare;
        dialogs.folderPicks.push_back(tree.path(relative));
        window().PushButton8->click();
    }
};

TEST_F(AddFolderButton, CancelChangesNothingNotEvenThePointer) {
    SettingsStore::put(QStringLiteral("LastFolder"), QStringLiteral("/previous/pick"));
    // A pointer other than the default is set first, so that a needless reset to the default on
    // cancel would show up.
    window().setMousePointer(kPointerCustom);
    window().PushButton8->click();
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(dialogs.folderRequests[0].initialFolder, QStringLiteral("/previous/pick"));
    EXPECT_EQ(SettingsStore::get(QStringLiteral("LastFolder"), QString()), QStringLiteral("/previous/pick"));
    EXPECT_EQ(window().MousePointer(), kPointerCustom);
    EXPECT_EQ(inputs().count(), 0);
}

TEST_F(AddFolderButton, FilesComeFolderByFolderLevelByLevelAfterWhatIsListed) {
    for (const char* file : {"A/a.swf", "A/B/b.swf", "A/B/D/d.swf", "A/E/e.swf"}) tree.file(file);
    fill({"/already/there.swf"});
    addFolder("A");
    // D lies two levels below A, so d.swf comes after e.swf; a depth-first walk would have put it
    // right behind b.swf.
    EXPECT_EQ(relativeItems(), (QStringList{"/already/there.swf", "A/a.swf", "A/B/b.swf", "A/E/e.swf", "A/B/D/d.swf"}));
    EXPECT_EQ(SettingsStore::get(QStringLiteral("LastFolder"), QString()), tree.path("A"));
    EXPECT_EQ(window().MousePointer(), kPointerDefault);
    EXPECT_TRUE(dialogs.messages.empty());

    // The next time the dialog opens on it, and the same files are added again.
    addFolder("A");
    EXPECT_EQ(dialogs.folderRequests.back().initialFolder, tree.path("A"));
    // One entry from before plus four from each of the two scans makes nine: files already listed
    // are not filtered out.
    EXPECT_EQ(inputs().count(), 9);
}

TEST_F(AddFolderButton, FilesComeByNameAsAFileManagerShowsThemWhateverTheFileSystemsOrder) {
    testing::makeShuffledTree(tree, "S");
    addFolder("S");
    EXPECT_EQ(relativeItems(), testing::shuffledTreeFiles(QStringLiteral("S")));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AddFolderButton, OnlySwfNamesAreTakenWithoutTildeFilesAndHiddenWritableFiles) {
    for (const char* name : {"keep.swf", "UPPER.SWF", "Mixed.Swf", "mid~dle.swf", "~temp.swf", ".hidden.swf",
                             "x.swf.txt", "notes.txt", "swf"})
        tree.file(QByteArray("S/") + name);
    // A leading dot alone does not exclude a file. The writable .hidden.swf is left out, while
    // this read-only one is kept.
    tree.file("S/.read-only-hidden.swf", 0444);
    tree.file("S/read-only.swf", 0444);
    tree.folder("S/folder.swf");
    tree.link("S/link.swf", "keep.swf");
    tree.link("S/.hidden-link.swf", "keep.swf");
    // A link counts by what it leads to: link.swf is taken, this one has no target and is skipped,
    // just as the folder named folder.swf is.
    tree.link("S/dangling.swf", "gone.swf");
    addFolder("S");
    // The order ignores case, with mid~dle before Mixed and UPPER last; byte order would put the
    // capitals first. The tilde in mid~dle.swf does no harm because only a leading one excludes a
    // file.
    EXPECT_EQ(relativeItems(), (QStringList{"S/.hidden-link.swf", "S/.read-only-hidden.swf", "S/keep.swf", "S/link.swf",
                                            "S/mid~dle.swf", "S/Mixed.Swf", "S/read-only.swf", "S/UPPER.SWF"}));
}

TEST_F(AddFolderButton, AFolderWithoutSwfFilesAddsNothingButIsRemembered) {
    tree.file("N/readme.txt");
    tree.folder("N/empty");
    addFolder("N");
    EXPECT_EQ(inputs().count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window().MousePointer(), kPointerDefault);
    // The picked folder is stored even though the scan found nothing, so remembering it does not
    // depend on files being added.
    EXPECT_EQ(SettingsStore::get(QStringLiteral("LastFolder"), QString()), tree.path("N"));
}

TEST_F(AddFolderButton, DoubledSeparatorsInThePickedFolderAreNormalised) {
    tree.file("P/Q/q.swf");
    // The pick goes straight to the dialog queue, because addFolder would build a path without the
    // doubled separator.
    dialogs.folderPicks.push_back(tree.path({}) + QStringLiteral("//P"));
    window().PushButton8->click();
    EXPECT_EQ(items(), (QStringList{tree.path("P/Q/q.swf")}));
}

TEST_F(AddFolderButton, UnsafeFolderNamesAreNotEntered) {
    tree.file("U/ok/in.swf");
    // The names hold a control character, a question mark, the C1 control U+0090 in UTF-8, and a
    // byte that is not valid UTF-8.
    for (const QByteArray& bad :
         {QByteArray("tab\tname"), QByteArray("what?"), QByteArray("c1\xc2\x90"), QByteArray("raw\xfe")}) {
        tree.file("U/" + bad + "/lost.swf");
        // The second file sits one level further down and shows that the whole branch is skipped,
        // not just the files directly inside the refused folder.
        tree.file("U/" + bad + "/deeper/lost.swf");
    }
    addFolder("U");
    EXPECT_EQ(relativeItems(), (QStringList{"U/ok/in.swf"}));
}

TEST_F(AddFolderButton, ALinkLoopEndsWithEveryFileOnce) {
    for (const char* file : {"L/top.swf", "L/B/b.swf", "L/B/C/c.swf"}) tree.file(file);
    // The target is relative to L/B/C, so it resolves to L, the folder the scan started from.
    tree.link("L/B/C/back", "../..");
    // Sorted without regard to case, "again" comes before "C". The folder is therefore entered
    // through the link, and its real name is then skipped as already visited.
    tree.link("L/B/again", "C");
    addFolder("L");
    // C is reached under the name that comes first, every time.
    EXPECT_EQ(relativeItems(), (QStringList{"L/top.swf", "L/B/b.swf", "L/B/again/c.swf"}));
}

TEST_F(AddFolderButton, ASubFolderThatCannotBeListedLosesItsFilesAndTheScanGoesOn) {
    for (const char* file : {"A/a.swf", "A/B/b.swf", "A/B/D/d.swf", "A/E/e.swf"}) tree.file(file);
    addFolder("A", [](AddFolder::ScanSession& session) {
        session.lister = [](const QString& folder) {
            AddFolder::SubFolderListing listing = AddFolder::listSubFolders(folder);
            if (folder.endsWith(QLatin1String("/A/B/"))) {
                // Clearing the entries hides D, and the error removes B itself, so both b.swf and
                // d.swf are missing from the result while A/E is still scanned.
                listing.entries.clear();
                listing.error = AddFolder::kErrPermissionDenied;
            }
            return listing;
        };
    });
    EXPECT_EQ(relativeItems(), (QStringList{"A/a.swf", "A/E/e.swf"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AddFolderButton, TheWindowIsBusyAndAnswersDuringTheScanAndEditsWaitForIt) {
    for (const char* file : {"A/a.swf", "A/B/b.swf", "A/E/e.swf"}) tree.file(file);
    fill({"/keep/me.swf"});
    list().selectAt(1);
    bool timerRan = false;
    bool busyWhenTimerRan = false;
    // Queued before the click, this can fire during the scan only if the scan lets events run; the
    // busy flag it records tells that apart from firing afterwards.
    QTimer::singleShot(0, &window(), [&] {
        timerRan = true;
        busyWhenTimerRan = window().isBusy();
    });
    int yields = 0;
    addFolder("A", [&](AddFolder::ScanSession& session) {
        session.yield = [&] {
            ++yields;
            EXPECT_TRUE(window().isBusy());
            // None of the plain edits acts while the scan runs.
            window().PushButton9->click();
            QTest::keyClick(&list(), Qt::Key_Delete);
            window().ListView1_DblClick();
            window().PushButton5->click();
            window().PushButton6->click();
            // Delivers whatever the attempted edits left pending while the window is still busy,
            // so a postponed edit would show in the final list.
            QCoreApplication::processEvents();
        };
    });
    EXPECT_TRUE(timerRan) << "pending events run during the scan";
    EXPECT_TRUE(busyWhenTimerRan);
    EXPECT_GE(yields, 3);
    EXPECT_EQ(relativeItems(), (QStringList{"/keep/me.swf", "A/a.swf", "A/B/b.swf", "A/E/e.swf"}));
    EXPECT_EQ(window().MousePointer(), kPointerDefault);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AddFolderButton, FilesAddedDuringAYieldLandBetweenTheScansOwn) {
    for (int i = 0; i < 6; ++i) tree.file("F/f" + QByteArray::number(i) + ".swf");
    bool dropped = false;
    addFolder("F", [&](AddFolder::ScanSession& session) {
        session.responsiveMs = 0;  // let messages run before every file
        session.yield = [&] {
            // The flag is set before the drop, so a yield reached from inside the drop handler
            // cannot drop a second time. With three files listed, the dropped one becomes the
            // fourth entry, at index 3 of the zero-based items.
            if (!dropped && inputs().count() == 3) {
                dropped = true;
                window().ListView1_OLEDragDrop(fileDrag({"/dropped/meanwhile.swf"}).get());
            }
        };
    });
    const QStringList all = items();
    ASSERT_EQ(all.size(), 7);
    const qsizetype at = all.indexOf(QStringLiteral("/dropped/meanwhile.swf"));
    EXPECT_EQ(at, 3) << "the drop lands among the scan's files, not after them";
    QStringList scanned = all;
    scanned.removeAt(at);
    // The expected order is taken from GetFolderFiles itself, so this test checks only that the
    // drop leaves the scan's order alone, not what that order is.
    QStringList expected = AddFolder::GetFolderFiles(tree.path("F"), QStringLiteral("*.swf"));
    for (QString& name : expected) name = tree.path("F/") + name;
    EXPECT_EQ(scanned, expected) << "the scan's own files keep their order";
}

}  // namespace
}  // namespace vantorel
