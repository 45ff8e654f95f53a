// SPDX-License-Identifier: GPL-3.0-or-later
// Move Up, Move Down and dragging entries inside the list.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "core/error_report.h"
#include "input_list_fixture.h"
#include "wait_limits.h"

namespace vantorel {
namespace {

// Shows the form for real, because the row rectangles and hit tests used here depend on a laid-out
// list. Most tests call the form's mouse handlers directly; a few send Qt events to check that the
// list passes them on.
class Reorder : public testing::InputListForm {
protected:
    void SetUp() override {
        InputListForm::SetUp();
        create().show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test measures rows
        // of a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), testing::kWindowWaitMs));
        // The lambda reads `screenY` at each call, so a test can move the pretended screen pointer
        // by setting the field, even in the middle of a drag.
        window().services().screenPointer = [this] { return QPoint(10, screenY); };
    }

    // Positions count from 1, and 0 stands for no row.
    QPoint rowPoint(int position) { return list().rowRect(position).center(); }
    // A press on the entry at `position`, as the list reports it: item click, then the press.
    void pressOn(int position) {
        list().selectAt(position);
        window().ListView1_ItemClick();
        window().ListView1_MouseDown(kLeftButton, 0, rowPoint(position).x(), rowPoint(position).y());
    }
    // Passes the left button as held. Whether anything is dragged still depends on an earlier
    // press, as the test of moves without a press shows.
    void moveOnto(int position) {
        window().ListView1_MouseMove(kLeftButton, 0, rowPoint(position).x(), rowPoint(position).y());
    }
    // The coordinates are 0, 0 whatever row the drag ended on: the exchanges are made by the
    // moves, and the release just ends the drag.
    void release() { window().ListView1_MouseUp(kLeftButton, 0, 0, 0); }
    // Builds the expected error text for one of the two buttons, so report(5, kNoObject, 104)
    // names PushButton5_Click and step 104.
    static QString report(int button, const char* description, int step) {
        return errorReportText(QString::fromLatin1(description),
                               QStringLiteral("in Quobrix2021/08/31.Form1.PushButton%1_Click ").arg(button), step);
    }

    // The scroll test finds no scrolling from 305 to 364. With 330 the rows stay where they are
    // during the other drags.
    int screenY = 330;  // between the scroll bands
};

// The three texts differ, so every exchange shows in the order of the items.
const QStringList kThree{"one.swf", "two.swf", "six.swf"};

// Each case fills the list, clicks one button, then compares order, selection, focus and reports.
// With nothing selected the two buttons differ: up gives one report and selects nothing, while
// down carries on after its first report, gives three and ends with entry 1 selected.
TEST_F(Reorder, MoveUpAndMoveDownMoveTheSelectedEntryOnePlace) {
    constexpr const char* kNoObject = "Object variable or With block variable not set";
    struct Case {
        const char* what;
        int button;  // 5 up, 6 down
        QStringList before;
        int selected;  // 0: none
        bool busy;
        QStringList after;
        int selectedAfter;  // 0: none
        bool focused;
        QStringList reports;
    };
    const Case cases[] = {
        {"up from 2", 5, kThree, 2, false, {"two.swf", "one.swf", "six.swf"}, 1, true, {}},
        {"up from 3", 5, kThree, 3, false, {"one.swf", "six.swf", "two.swf"}, 2, true, {}},
        {"down from 2", 6, kThree, 2, false, {"one.swf", "six.swf", "two.swf"}, 3, true, {}},
        {"down from 1", 6, kThree, 1, false, {"two.swf", "one.swf", "six.swf"}, 2, true, {}},
        {"up from the top", 5, kThree, 1, false, kThree, 1, true, {}},
        {"down from the bottom", 6, kThree, 3, false, kThree, 3, true, {}},
        {"up with equal neighbours", 5, {"x", "x", "y"}, 2, false, {"x", "x", "y"}, 1, true, {}},
        {"up while busy", 5, kThree, 2, true, kThree, 2, false, {}},
        {"down while busy", 6, kThree, 2, true, kThree, 2, false, {}},
        {"up on an empty list", 5, {}, 0, false, {}, 0, false, {}},
        {"down on an empty list", 6, {}, 0, false, {}, 0, false, {}},
        {"up, nothing selected", 5, kThree, 0, false, kThree, 0, true, {report(5, kNoObject, 104)}},
        {"down, nothing selected",
         6,
         kThree,
         0,
         false,
         kThree,
         1,
         true,
         {report(6, kNoObject, 104), report(6, kNoObject, 108), report(6, "Index out of bounds", 110)}},
    };
    for (const Case& c : cases) {
        fill(c.before);
        if (c.selected > 0) list().selectAt(c.selected);
        setBusy(c.busy);
        // Focus is parked on another button first, so finding it on the list afterwards is the
        // work of the click.
        window().PushButton7->setFocus();
        dialogs.messages.clear();
        (c.button == 5 ? window().PushButton5 : window().PushButton6)->click();
        // Ends the busy state before the checks, so the next case can fill the list and start
        // idle.
        setBusy(false);
        EXPECT_EQ(items(), c.after) << c.what;
        // The position is asked for just when something is selected; otherwise 0 is compared,
        // which is the table's value for none. In the case with equal neighbours the texts look
        // unchanged, and the selection going from 2 to 1 is the only sign of the move.
        EXPECT_EQ(list().hasSelection() ? list().selectedPosition() : 0, c.selectedAfter) << c.what;
        // QWidget::focusWidget gives the child that would have the focus in this window, so the
        // check does not depend on the window being the active one.
        EXPECT_EQ(window().focusWidget() == &list(), c.focused) << c.what;
        EXPECT_EQ(dialogs.messageTexts(), c.reports) << c.what;
        if (c.selectedAfter > 0 && !c.busy) {
            // The whole row has to lie inside the viewport; a row cut by the edge fails.
            const QRect row = list().rowRect(c.selectedAfter);
            EXPECT_TRUE(list().viewport()->rect().contains(row)) << c.what << ": the moved entry is in view";
        }
    }
}

// The keys share the result of the buttons except when nothing is selected: the buttons report an
// error there, the keys stay silent and leave the selection empty.
TEST_F(Reorder, CtrlUpAndCtrlDownInTheListMoveTheSelectedEntryAsTheButtonsDo) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selected;  // 0: none
        bool busy;
        QStringList after;
        int selectedAfter;  // 0: none
    };
    const Case cases[] = {
        {"Ctrl+Up from 2", Qt::Key_Up, Qt::ControlModifier, 2, false, {"two.swf", "one.swf", "six.swf"}, 1},
        {"Ctrl+Up from 3", Qt::Key_Up, Qt::ControlModifier, 3, false, {"one.swf", "six.swf", "two.swf"}, 2},
        {"Ctrl+Down from 1", Qt::Key_Down, Qt::ControlModifier, 1, false, {"two.swf", "one.swf", "six.swf"}, 2},
        {"Ctrl+Down from 2", Qt::Key_Down, Qt::ControlModifier, 2, false, {"one.swf", "six.swf", "two.swf"}, 3},
        {"Ctrl+Up at the top", Qt::Key_Up, Qt::ControlModifier, 1, false, kThree, 1},
        {"Ctrl+Down at the bottom", Qt::Key_Down, Qt::ControlModifier, 3, false, kThree, 3},
        {"Ctrl+Up while busy", Qt::Key_Up, Qt::ControlModifier, 2, true, kThree, 2},
        {"Ctrl+Down while busy", Qt::Key_Down, Qt::ControlModifier, 2, true, kThree, 2},
        // Nothing to move: no error box for a key press, and nothing selected by it either.
        {"Ctrl+Up, nothing selected", Qt::Key_Up, Qt::ControlModifier, 0, false, kThree, 0},
        {"Ctrl+Down, nothing selected", Qt::Key_Down, Qt::ControlModifier, 0, false, kThree, 0},
        // Without Ctrl the arrows only move the selection, as in any list.
        {"Up", Qt::Key_Up, Qt::NoModifier, 2, false, kThree, 1},
        {"Down", Qt::Key_Down, Qt::NoModifier, 2, false, kThree, 3},
    };
    for (const Case& c : cases) {
        fill(kThree);
        // Qt keeps the current index apart from the selection. Both are cleared, or an arrow key
        // could start from a row left over from the previous case.
        list().setCurrentIndex(QModelIndex());
        list().selectionModel()->clearSelection();
        if (c.selected > 0) list().selectAt(c.selected);
        setBusy(c.busy);
        dialogs.messages.clear();
        // The key goes straight to the list, so it needs no keyboard focus and passes through the
        // list's own key handling.
        QTest::keyClick(&list(), c.key, c.modifiers);
        setBusy(false);
        EXPECT_EQ(items(), c.after) << c.what;
        EXPECT_EQ(list().hasSelection() ? list().selectedPosition() : 0, c.selectedAfter) << c.what;
        EXPECT_EQ(dialogs.messageTexts(), QStringList()) << c.what;
        if (c.selectedAfter > 0 && !c.busy) {
            const QRect row = list().rowRect(c.selectedAfter);
            EXPECT_TRUE(list().viewport()->rect().contains(row)) << c.what << ": the moved entry is in view";
        }
    }
}

TEST_F(Reorder, TheMovedEntryIsScrolledIntoViewInALongList) {
    QStringList many;
    for (int i = 1; i <= 60; ++i) many.append(QStringLiteral("f%1.swf").arg(i));
    fill(many);
    list().selectAt(60);
    // Selecting entry 60 may have scrolled to the end. Going back to the top puts it out of view,
    // so finding it visible later is the work of the clicks.
    list().scrollToTop();
    for (int i = 0; i < 5; ++i) window().PushButton5->click();
    // Five moves up take the entry from 60 to 55.
    ASSERT_EQ(list().selectedPosition(), 55);
    EXPECT_EQ(inputs().path(55), QStringLiteral("f60.swf"));
    EXPECT_TRUE(list().viewport()->rect().contains(list().rowRect(55)));
}

// Each move exchanges the dragged entry with the one under the pointer, and the drag goes on from
// the new place. r2 passes r3, r4 and r5 in turn, so these keep their order and each go up one
// row.
TEST_F(Reorder, DraggingCarriesTheEntryAlongRowByRow) {
    fill({"r1", "r2", "r3", "r4", "r5", "r6"});
    pressOn(2);
    for (int row : {3, 4, 5}) moveOnto(row);
    release();
    EXPECT_EQ(items(), (QStringList{"r1", "r3", "r4", "r5", "r2", "r6"}));
    EXPECT_EQ(list().selectedPosition(), 5);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The move from 2 to 5 exchanges r2 and r5 and gives r1 r5 r3 r4 r2 r6. The move to 1 then
// exchanges r2, now at 5, with r1. The rows in between do not shift, unlike in a drag row by row.
TEST_F(Reorder, AJumpOverRowsExchangesOnlyTheTwoEntries) {
    fill({"r1", "r2", "r3", "r4", "r5", "r6"});
    pressOn(2);
    moveOnto(5);
    moveOnto(5);  // resting on the row changes nothing more
    moveOnto(1);
    release();
    EXPECT_EQ(items(), (QStringList{"r2", "r5", "r3", "r4", "r1", "r6"}));
    EXPECT_EQ(list().selectedPosition(), 1);
}

// A move onto a row with an equal text neither exchanges nor moves the drag item. The next move
// therefore exchanges 2 and 4, giving a b same same; had the drag gone on from 3, the result would
// be a same b same.
TEST_F(Reorder, EntriesWithTheSameTextAreNeverExchanged) {
    fill({"a", "same", "same", "b"});
    pressOn(2);
    moveOnto(3);
    EXPECT_EQ(items(), (QStringList{"a", "same", "same", "b"}));
    EXPECT_EQ(list().selectedPosition(), 2) << "nothing was exchanged, so nothing was selected";
    moveOnto(4);  // the drag item is still entry 2
    EXPECT_EQ(items(), (QStringList{"a", "b", "same", "same"}));
}

TEST_F(Reorder, MovesWithoutAPressedButtonOrAfterTheReleaseExchangeNothing) {
    fill({"r1", "r2", "r3"});
    list().selectAt(1);
    // An item click without a press marks an entry but starts no drag, even though the following
    // move reports the left button as held.
    window().ListView1_ItemClick();
    moveOnto(3);  // no press yet
    EXPECT_EQ(items(), (QStringList{"r1", "r2", "r3"}));
    window().ListView1_MouseDown(kLeftButton, 0, rowPoint(1).x(), rowPoint(1).y());
    release();
    // The release has ended the drag, so the same move after it must do nothing.
    moveOnto(3);
    EXPECT_EQ(items(), (QStringList{"r1", "r2", "r3"}));
}

// pressOn(1) and the release leave entry 1 as the last one clicked. The press below the rows hits
// no entry and so takes up that one, and the move onto row 3 exchanges r1 and r3.
TEST_F(Reorder, APressBelowTheRowsDragsTheEntryOfTheLastItemClick) {
    fill({"r1", "r2", "r3"});
    pressOn(1);
    release();
    const QPoint below(rowPoint(3).x(), rowPoint(3).y() + 200);
    // Confirms that the point lies under the last row; on a row, the press would pick that entry
    // instead.
    ASSERT_EQ(list().hitTest(below), 0);
    QTest::mousePress(list().viewport(), Qt::LeftButton, {}, below);
    moveOnto(3);
    EXPECT_EQ(items(), (QStringList{"r3", "r2", "r1"}));
}

// Changes the list by other means between the press and the moves. A drag that held on to its old
// position would then carry whichever entry has slid into it.
TEST_F(Reorder, ADragItemThatLeftTheListIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(Form1&)> change;
        QStringList after;
    };
    const Case cases[] = {
        {"moved up", [](Form1& f) { f.PushButton5->click(); }, {"r2", "r1", "r3"}},
        {"moved down", [](Form1& f) { f.PushButton6->click(); }, {"r1", "r3", "r2"}},
        {"removed", [](Form1& f) { f.ListView1_DblClick(); }, {"r1", "r3"}},
        {"cleared", [](Form1& f) { f.PushButton9->click(); }, {}},
    };
    for (const Case& c : cases) {
        fill({"r1", "r2", "r3"});
        pressOn(2);
        c.change(window());
        // Counted after the change, so the moves stay within the rows that are left. For the
        // cleared list it is 0 and the loop does not run; the move after it still tests an empty
        // list.
        const int rows = inputs().count();
        for (int row = 1; row <= rows; ++row) moveOnto(row);
        window().ListView1_MouseMove(kLeftButton, 0, 5, 5);
        release();
        EXPECT_EQ(items(), c.after) << c.what;
    }
    // The messages are not cleared between the cases, so one check covers all four.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Reorder, RealMouseEventsDragAnEntry) {
    fill({"r1", "r2", "r3", "r4"});
    QWidget* surface = list().viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, rowPoint(2));
    EXPECT_TRUE(window().inputListState.dragFlag);
    // In a Qt move event the button that caused it is NoButton, and the held ones are given in the
    // next argument. Without LeftButton there, the list would see a move with no button pressed.
    QMouseEvent move(QEvent::MouseMove, QPointF(rowPoint(4)), surface->mapToGlobal(QPointF(rowPoint(4))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the exchange is done before the release is sent.
    QCoreApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, rowPoint(4));
    EXPECT_FALSE(window().inputListState.dragFlag);
    EXPECT_EQ(items(), (QStringList{"r1", "r4", "r3", "r2"}));
    EXPECT_EQ(list().selectedPosition(), 4);
    // With Qt's own item dragging on, a press and move could start a drag and drop operation that
    // takes over the mouse events.
    EXPECT_FALSE(list().dragEnabled()) << "entries never leave the list by a drag of their own";
}

// The moves are sent with button 0, so the pointer is restored outside a drag as well. A custom
// pointer turns into the default one, while the hourglass stays.
TEST_F(Reorder, APointerMoveRestoresTheWindowsPointerUnlessBusy) {
    struct Case {
        int before, after;
    };
    for (const Case& c : {Case{kPointerCustom, kPointerDefault}, Case{kPointerDefault, kPointerDefault},
                          Case{kPointerHourglass, kPointerHourglass}}) {
        window().setMousePointer(c.before);
        window().ListView1_MouseMove(0, 0, 3, 3);
        EXPECT_EQ(window().MousePointer(), c.after) << c.before;
    }
}

// The form already exists when each case changes drag.ico, so the icon has to be read no earlier
// than the press for the last case to pass.
TEST_F(Reorder, TheDragPointerComesFromDragIcoWhenItCanBeRead) {
    fill({"r1", "r2"});
    const QString icon = programFolder() + QStringLiteral("/drag.ico");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool custom;
    };
    const Case cases[] = {
        {"no file", [&] { QFile::remove(icon); }, false},
        {"a damaged file",
         [&] {
             QFile file(icon);
             // An ASSERT inside a lambda leaves the lambda alone; the test itself goes on to the
             // checks.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not an icon at all");
         },
         false},
        {"a readable icon",
         [&] {
             QImage picture(32, 32, QImage::Format_ARGB32);
             picture.fill(Qt::red);
             QFile::remove(icon);
             // Saving fails if Qt's image plugins cannot write ICO, and this check then tells that
             // apart from a fault in reading the icon.
             ASSERT_TRUE(picture.save(icon, "ICO"));
         },
         true},
    };
    for (const Case& c : cases) {
        c.prepare();
        pressOn(1);
        // Qt sets this attribute while a widget has a cursor of its own and clears it on
        // unsetCursor, so it tells a custom drag pointer from an inherited one.
        EXPECT_EQ(list().testAttribute(Qt::WA_SetCursor), c.custom) << c.what;
        if (c.custom) {
            EXPECT_EQ(list().cursor().shape(), Qt::BitmapCursor) << c.what;
        }
        moveOnto(2);  // the drag works either way
        EXPECT_EQ(inputs().path(2), QStringLiteral("r1")) << c.what;
        release();
        EXPECT_FALSE(list().testAttribute(Qt::WA_SetCursor)) << c.what << ": the release restores the arrow";
        // Undoes the exchange, so r1 is again the first entry for the next case.
        fill({"r1", "r2"});
    }
}

// Scrolling needs both a direction and a band: dragging up scrolls at 304 but not at 305, dragging
// down at 365 but not at 364. The opposite direction does not scroll at any of these heights.
TEST_F(Reorder, AnExchangeScrollsOneRowWhenThePointerIsInAScreenBand) {
    QStringList many;
    for (int i = 1; i <= 60; ++i) many.append(QStringLiteral("f%1.swf").arg(i));
    fill(many);
    QScrollBar* bar = list().verticalScrollBar();
    struct Case {
        int screenY;
        bool upwards;  // drag onto the top visible row, or onto the bottom one
        int change;    // -1 scrolled up, 0 not at all, +1 scrolled down
    };
    const Case cases[] = {{304, true, -1}, {305, true, 0},  {364, true, 0},  {365, true, 0},
                          {304, false, 0}, {305, false, 0}, {364, false, 0}, {365, false, +1}};
    for (const Case& c : cases) {
        // Row 20 of 60 is put at the top, which leaves room to scroll both ways. At either end of
        // the list a missing scroll could not be told from one that had no room.
        list().scrollTo(list().inputList().indexAt(20), QAbstractItemView::PositionAtTop);
        const int top = list().hitTest(QPoint(5, 2));
        // The row near the lower edge may be cut off, so the one before it is taken as the last
        // whole row.
        const int bottom = list().hitTest(QPoint(5, list().viewport()->height() - 2)) - 1;  // last whole row
        ASSERT_EQ(top, 20);
        // Makes sure that the rows dragged from and onto lie well inside the visible part and
        // differ in both directions.
        ASSERT_GT(bottom, top + 2);
        const int from = c.upwards ? top + 1 : bottom - 1;
        const int onto = c.upwards ? top : bottom;
        pressOn(from);
        // Read after the press, since selecting an entry may itself move the bar.
        const int before = bar->value();
        screenY = c.screenY;
        moveOnto(onto);
        release();
        // Without this check, the cases that expect no scrolling would also pass when no exchange
        // took place.
        ASSERT_EQ(list().selectedPosition(), onto) << "the exchange happened";
        const int change = bar->value() - before;
        // The change is reduced to its sign, because the units of the bar depend on whether the
        // view scrolls by rows or by pixels.
        EXPECT_EQ(change > 0   ? 1
                  : change < 0 ? -1
                               : 0,
                  c.change)
            << "screen y " << c.screenY << (c.upwards ? " up" : " down");
        fill(many);
    }
}

}  // namespace
}  // namespace vantorel
