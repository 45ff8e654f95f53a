// SPDX-License-Identifier: GPL-3.0-or-later
// Removing and clearing entries, and adding files through the open dialog.
#include <gtest/gtest.h>

#include <QTest>

#include "core/error_report.h"
#include "input_list_fixture.h"

namespace vantorel {
namespace {

using InputListEditing = testing::InputListForm;

// Checks the edits that need no folder scan: removing the selected entry, clearing the list, and
// adding files through the open dialog. Most tests work from tables; each case refills the list,
// which replaces the old content, then triggers a handler, key or button and compares all the
// entries. These three names are the usual starting content, deliberately not in alphabetical
// order, so that sorting would be noticed. Cases that set the busy flag reset it before the next
// one begins.
const QStringList kThree{"/m/one.swf", "/m/two.swf", "/m/six.swf"};

TEST_F(InputListEditing, TheListIsOneUnsortedColumnWithItsToolTipAndTakesDrops) {
    load();
    EXPECT_EQ(list().model()->columnCount(), 1);
    EXPECT_FALSE(list().isSortingEnabled());
    EXPECT_EQ(list().toolTip(), QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                                               "to right and out of window to reveal full names."));
    EXPECT_TRUE(list().acceptDrops());
    EXPECT_EQ(inputs().count(), 0) << "the list starts empty";
    // The repeated name and the descending first pair show in one go that entries are neither
    // merged nor sorted.
    fill({"/z.swf", "/a.swf", "/z.swf"});
    EXPECT_EQ(items(), (QStringList{"/z.swf", "/a.swf", "/z.swf"})) << "duplicates stay, nothing is sorted";
    EXPECT_FALSE(list().hasSelection()) << "appending selects nothing";
}

TEST_F(InputListEditing, DoubleClickAndTheDeleteKeyRemoveTheSelectedItemUnlessBusy) {
    enum class Act { DblClick, Key };
    struct Case {
        const char* what;
        Act act;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool busy;
        // Counted from 1, as selectAt expects. With 0 nothing is selected, which relies on fill
        // dropping the selection of the previous case.
        int selected;  // 0: none
        QStringList expected;
    };
    const QStringList removedTwo{"/m/one.swf", "/m/six.swf"};
    const Case cases[] = {
        {"double-click", Act::DblClick, Qt::Key_unknown, {}, false, 2, removedTwo},
        {"Delete", Act::Key, Qt::Key_Delete, {}, false, 2, removedTwo},
        {"Shift+Delete", Act::Key, Qt::Key_Delete, Qt::ShiftModifier, false, 2, removedTwo},
        {"Ctrl+Delete", Act::Key, Qt::Key_Delete, Qt::ControlModifier, false, 2, removedTwo},
        {"Delete on the last", Act::Key, Qt::Key_Delete, {}, false, 3, {"/m/one.swf", "/m/two.swf"}},
        {"Backspace", Act::Key, Qt::Key_Backspace, {}, false, 2, kThree},
        {"letter d", Act::Key, Qt::Key_D, {}, false, 2, kThree},
        {"double-click while busy", Act::DblClick, Qt::Key_unknown, {}, true, 2, kThree},
        {"Delete while busy", Act::Key, Qt::Key_Delete, {}, true, 2, kThree},
        {"double-click, nothing selected", Act::DblClick, Qt::Key_unknown, {}, false, 0, kThree},
        {"Delete, nothing selected", Act::Key, Qt::Key_Delete, {}, false, 0, kThree},
    };
    for (const Case& c : cases) {
        fill(kThree);
        if (c.selected > 0) list().selectAt(c.selected);
        // Set only after the list is filled and the row selected, so that the busy state affects
        // nothing but the edit under test.
        setBusy(c.busy);
        if (c.act == Act::DblClick)
            window().ListView1_DblClick();
        else
            QTest::keyClick(&list(), c.key, c.modifiers);
        EXPECT_EQ(items(), c.expected) << c.what;
        setBusy(false);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InputListEditing, RemovingFromAnEmptyListDoesNothing) {
    window().ListView1_DblClick();
    QTest::keyClick(&list(), Qt::Key_Delete);
    // Calls the handler directly as well, so it must cope with an empty list even when the key
    // does not arrive through the widget.
    window().ListView1_KeyDown(kKeyDelete, 0);
    EXPECT_EQ(inputs().count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InputListEditing, ADoubleClickOnAnItemRemovesThatItem) {
    // The window is shown so that the row is laid out and its rectangle gives a point the mouse
    // can hit.
    create().show();
    fill(kThree);
    const QPoint onSix = list().rowRect(3).center();
    // Nothing is selected beforehand, so the double-click itself has to select the row it hits
    // before the removal acts on the selection.
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, onSix);
    EXPECT_EQ(items(), (QStringList{"/m/one.swf", "/m/two.swf"}));
}

TEST_F(InputListEditing, ClearListEmptiesTheListUnlessBusy) {
    struct Case {
        bool busy;
        QStringList before;
        QStringList after;
    };
    // Idle with entries, busy with entries, and idle with an already empty list, where clearing
    // must simply do nothing.
    for (const Case& c : {Case{false, kThree, {}}, Case{true, kThree, kThree}, Case{false, {}, {}}}) {
        fill(c.before);
        setBusy(c.busy);
        window().PushButton9->click();
        EXPECT_EQ(items(), c.after) << "busy " << c.busy;
        setBusy(false);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// The open dialog's answers: what was picked and what the list gains.
TEST_F(InputListEditing, AddFilesAppendsWhatTheDialogReturns) {
    struct Case {
        const char* what;
        QStringList picks;
        QStringList added;
    };
    // Picks are taken literally: the doubled slash survives, unlike in a picked folder, a name
    // that does not exist is accepted, and a repeat is kept. An empty answer stands for cancel.
    const Case cases[] = {
        {"cancel", {}, {}},
        {"one pick, unchanged", {"/music//odd name.swf"}, {"/music//odd name.swf"}},
        {"a typed name that does not exist", {"/music/typed"}, {"/music/typed"}},
        {"several picks in list order", {"/m/c.swf", "/m/a.swf", "/m/b.swf"}, {"/m/c.swf", "/m/a.swf", "/m/b.swf"}},
        {"picks in the root folder", {"/a.swf", "/b.swf", "/c.swf"}, {"/a.swf", "/b.swf", "/c.swf"}},
        {"a file already listed is listed again", {"/m/one.swf", "/m/one.swf"}, {"/m/one.swf", "/m/one.swf"}},
    };
    for (const Case& c : cases) {
        fill(kThree);
        // One answer is queued for each click, the cancelled one included, so the number of
        // requests must equal the number of cases at the end.
        dialogs.filePicks.push_back(c.picks);
        window().PushButton7->click();
        EXPECT_EQ(items(), kThree + c.added) << c.what;
        EXPECT_FALSE(list().hasSelection()) << c.what;
    }
    ASSERT_EQ(dialogs.fileRequests.size(), std::size(cases));
    EXPECT_EQ(dialogs.fileRequests[0],
              (QStringList{"Add File(s) - Hold Ctrl to select multiple files", "SWF Files (*.swf)"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InputListEditing, ASelectionOver30000CharactersAddsNothingAndSaysWhy) {
    // The result string is the folder "/f", then NUL and a name per pick.
    auto picks = [](int firstLength, int secondLength) {
        // The folder takes 2 characters, and each of the two names adds a NUL and its own length,
        // so the total is 4 plus both lengths.
        return QStringList{"/f/" + QString(firstLength, u'a'), "/f/" + QString(secondLength, u'b')};
    };
    struct Case {
        int first, second;
        bool refused;
    };
    load();
    // 14998 + 14998 + 4 is exactly 30000 and still passes; one more character gives 30001 and is
    // refused. The limit itself is therefore allowed.
    for (const Case& c : {Case{14998, 14998, false}, Case{14998, 14999, true}, Case{20000, 20000, true}}) {
        // Messages would otherwise pile up over the cases, and the check for exactly one would
        // fail on the second refusal.
        dialogs.messages.clear();
        fill({});
        dialogs.filePicks.push_back(picks(c.first, c.second));
        window().PushButton7->click();
        if (!c.refused) {
            EXPECT_EQ(inputs().count(), 2) << c.first + c.second;
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        // The refusal covers the selection as a whole: neither pick is added, not even the one
        // that would have fitted alone.
        EXPECT_EQ(inputs().count(), 0) << c.first + c.second;
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("You've selected too many files to add.\r\rPlease try "
                                                           "adding via the \"Add All\" button."));
        EXPECT_EQ(dialogs.messages[0].title, window().applicationTitle());
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    }
}

}  // namespace
}  // namespace vantorel
