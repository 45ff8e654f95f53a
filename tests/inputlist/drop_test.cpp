// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping files and folders from a file manager onto the list.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTest>
#include <filesystem>

#include "input_list_fixture.h"
#include "inputlist/folder_scan.h"
#include "scanned_tree_form.h"

namespace vantorel {
namespace {

// Drops files and folders on the list by sending Qt drag events to its viewport, or by calling the
// window's drag handlers directly. Paths given relative to the test tree are made absolute, packed
// into one QMimeData, and carried through enter, move and drop. The tests then compare the list
// with what was dropped: single files go in unfiltered, while folders are expanded by a scan. That
// scan accepts the same prepareScan hook as the button's, but it does not make the window busy.
class DropOnList : public testing::ScannedTreeForm {
protected:
    void drop(const QStringList& relativePaths) {
        QStringList paths;
        // Paths that start with a slash pass unchanged, so a test can mix files of the tree with
        // paths that exist nowhere.
        for (const QString& p : relativePaths) paths.append(p.startsWith(u'/') ? p : tree.path(p));
        dropOnList(paths);
    }
    // Drags the paths onto the list and drops them there, as a file manager does.
    void dropOnList(const QStringList& paths) {
        if (!window().isVisible()) window().show();
        // The events keep only a pointer to the mime data, so it has to outlive all three of them.
        const std::unique_ptr<QMimeData> data = fileDrag(paths);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &enter);
        QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &move);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns after the handler has run, which lets callers check the list on the
        // next line.
        QCoreApplication::sendEvent(list().viewport(), &drop);
    }
};

TEST_F(DropOnList, OnlyDataWithLocalFilesCanBeDropped) {
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> make;
        bool accepted;
    };
    const Case cases[] = {
        {"nothing", [](QMimeData&) {}, false},
        {"text", [](QMimeData& d) { d.setText(QStringLiteral("/some/path.swf")); }, false},
        {"a web address", [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("https://example.org/a.swf"))}); }, false},
        {"a file", [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/a.swf"))}); }, true},
        {"a file and a web address",
         [](QMimeData& d) {
             // One local file among the URLs is enough for the drag to be accepted.
             d.setUrls(
                 {QUrl(QStringLiteral("https://example.org/a.swf")), QUrl::fromLocalFile(QStringLiteral("/m/b.swf"))});
         },
         true},
    };
    create().show();
    for (const Case& c : cases) {
        // Fresh data for each case, so that no text or URLs carry over from the one before.
        QMimeData data;
        c.make(data);
        EXPECT_EQ(window().ListView1_OLEDragOver(&data), c.accepted) << c.what;
        // The same answer reaches the platform's drag events.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
        QDragMoveEvent move(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.what;
    }
    // Calls the drop handler without a preceding drag-over, so the handler has to leave out web
    // addresses by itself and cannot lean on the earlier refusal.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.swf"))});
    window().ListView1_OLEDragDrop(&web);  // even were a platform to deliver it
    EXPECT_EQ(inputs().count(), 0) << "nothing but local files is ever added";
}

TEST_F(DropOnList, DroppedFilesAreAppendedAsDroppedWhateverTheyAre) {
    tree.file("notes.txt");
    tree.file("~own-tilde.swf");
    tree.file(".hidden.swf");
    create().show();
    fill({"/first/item.swf", "/second/item.swf"});
    // Dropped onto the first row: the files still go to the end.
    const QStringList dropped{tree.path("notes.txt"), tree.path("~own-tilde.swf"), QStringLiteral("/not/there.swf"),
                              tree.path(".hidden.swf"), tree.path("notes.txt")};
    // A text file, a tilde name, a missing path, a hidden file and a repeat: all five are
    // appended, because the filters for names apply to scanned folders and not to files dropped
    // singly.
    const auto data = fileDrag(dropped);
    const QPoint onFirst = list().rowRect(1).center();
    QDragEnterEvent enter(onFirst, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list().viewport(), &enter);
    // Checked before the drop is sent, since a drop after a refused enter would say nothing about
    // where the files land.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(onFirst, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list().viewport(), &event);
    EXPECT_EQ(items(), QStringList({"/first/item.swf", "/second/item.swf"}) + dropped);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DropOnList, ADroppedFolderGivesEveryFileBelowItButTildeFiles) {
    for (const char* file :
         {"D/a.swf", "D/notes.txt", "D/.hidden", "D/~temp.swf", "D/B/b.swf", "D/B/deep/c.bin", "D/E/~only-tilde"})
        tree.file(file);
    tree.file("D/B/read-only", 0444);
    tree.folder("D/empty");
    drop({"D"});
    // Here .hidden and notes.txt are taken, unlike with the button, which wants *.swf and skips
    // hidden writable files. D/E adds nothing because its only file starts with a tilde.
    EXPECT_EQ(relativeItems(),
              (QStringList{"D/.hidden", "D/a.swf", "D/notes.txt", "D/B/b.swf", "D/B/read-only", "D/B/deep/c.bin"}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window().MousePointer(), kPointerDefault);
}

TEST_F(DropOnList, ADroppedFolderGivesItsFilesByNameWhateverTheFileSystemsOrder) {
    testing::makeShuffledTree(tree, "S");
    tree.file("later.swf");
    drop({"S", "later.swf"});
    // The folder is expanded completely before the next dropped path, so later.swf stays last
    // although it would sort before S.
    EXPECT_EQ(relativeItems(), testing::shuffledTreeFiles(QStringLiteral("S")) + QStringList{"later.swf"});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DropOnList, DropsKeepTheirOrderFolderByFolderAndFileByFile) {
    tree.file("F1/one.swf");
    tree.file("F1/sub/two.swf");
    tree.file("F2/three.swf");
    tree.file("loose.swf");
    tree.folder("Empty");
    // The files behind the link are listed under the link's name, as ToF2/three.swf, and not under
    // F2.
    tree.link("ToF2", "F2");
    struct Case {
        const char* what;
        QStringList dropped;
        QStringList expected;
    };
    const Case cases[] = {
        {"two folders", {"F2", "F1"}, {"F2/three.swf", "F1/one.swf", "F1/sub/two.swf"}},
        {"a folder, then a file", {"F1", "loose.swf"}, {"F1/one.swf", "F1/sub/two.swf", "loose.swf"}},
        {"a file, then a folder", {"loose.swf", "F2"}, {"loose.swf", "F2/three.swf"}},
        {"an empty folder", {"Empty"}, {}},
        {"a link to a folder", {"ToF2"}, {"ToF2/three.swf"}},
        {"a folder twice", {"F2", "F2"}, {"F2/three.swf", "F2/three.swf"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list; otherwise the entries of earlier cases would add
        // up.
        fill({});
        drop(c.dropped);
        EXPECT_EQ(relativeItems(), c.expected) << c.what;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DropOnList, TheWindowStaysEditableWhileADroppedFolderIsScanned) {
    tree.file("W/a.swf");
    tree.file("W/B/b.swf");
    fill({"/old/one.swf", "/old/two.swf"});
    list().selectAt(1);
    bool sawBusy = false;
    window().services().prepareScan = [&](AddFolder::ScanSession& session) {
        session.yield = [&] {
            sawBusy = sawBusy || window().isBusy();
            // The key is pressed only while both old entries are there and the first is still on
            // top. Once it is removed the condition fails, so further yields delete nothing more.
            if (inputs().count() == 2 && inputs().path(1) == QLatin1String("/old/one.swf"))
                QTest::keyClick(&list(), Qt::Key_Delete);
        };
    };
    dropOnList({tree.path("W")});
    // This is the reason the key press works at all: Delete is ignored while the window is busy.
    EXPECT_FALSE(sawBusy) << "a drop does not show the hourglass";
    // Stops the test before an entry is read from an empty list; path() counts from 1.
    ASSERT_GE(inputs().count(), 1);
    EXPECT_EQ(inputs().path(1), QStringLiteral("/old/two.swf")) << "a removal during the drop's scan takes effect";
    // Of the two old entries one remains, and W/a.swf and W/B/b.swf join it.
    EXPECT_EQ(inputs().count(), 3);
}

}  // namespace
}  // namespace vantorel
