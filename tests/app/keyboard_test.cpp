// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard and for assistive technology: where Tab takes the focus, Enter in
// the output folder's field, the focus frame and the names a screen reader speaks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "app/control_layout.h"
#include "core/settings_store.h"
#include "form_fixture.h"
#include "qt_print.h"
#include "wait_limits.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel {
namespace {

// Drives the window with simulated keys and checks where the focus goes, what the folder field
// stores, what assistive technology is told and whether the skin marks the focus. Tests that move
// the focus begin with shown(), which needs an active window, while the accessible names are read
// from a window that is only loaded. useSkin() must run before shown(), because the skin is
// applied while the window starts. tabRound() records a walk of the focus, and frameOf() pictures
// a control's edge so that two states can be compared.
class Keyboard : public testing::FormFixture {
protected:
    // The window as started, shown and active, so key presses move a real focus.
    Form1& shown() {
        Form1& window = load();
        window.show();
        QApplication::setActiveWindow(&window);
        // ASSERT macros need a function that returns void, so the failure is only noted here and
        // the window is returned all the same; focus checks that follow may then fail as well.
        if (!QTest::qWaitForWindowActive(&window, testing::kWindowWaitMs))
            ADD_FAILURE() << "the window never became active";
        return window;
    }

    // The controls the focus visits, from the list, pressing Tab (or Shift+Tab) until it is back.
    static QStringList tabRound(Form1& window, Qt::KeyboardModifiers modifiers) {
        // Each control is recorded before Tab is pressed on it, and the walk stops when the focus
        // is back on the list. The result therefore begins with ListView1 and does not repeat it
        // at the end.
        window.ListView1->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // The limit ends a walk that never returns to the list; a full round here has 13 stops.
        for (int presses = 0; presses < 40; ++presses) {
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr) {
                // The marker makes the comparison fail with a readable list, and leaving the loop
                // keeps a null widget from reaching keyClick.
                visited << QStringLiteral("(no focus)");
                break;
            }
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab, modifiers);
            if (QApplication::focusWidget() == window.ListView1) break;
        }
        return visited;
    }

    void useSkin() {
        QFile skin(QStringLiteral(VANTOREL_SKIN_SOURCE));
        ASSERT_TRUE(skin.open(QIODevice::ReadOnly)) << VANTOREL_SKIN_SOURCE;
        ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/x")));
        // The window's start-up takes its skin from this path. The copy is closed, and so fully
        // written, when this function returns, which is before the window loads.
        QFile copy(programFolder() + QStringLiteral("/x/o.cjs"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(skin.readAll());
    }
};

TEST_F(Keyboard, TabVisitsTheControlsInOrderAndStopsOnceAtTheSelectedJoinMode) {
    // The two join modes are left out because only the checked one is a stop; each case appends
    // its own, followed by PushButton4.
    const QStringList before{"ListView1",    "PushButton5", "PushButton6", "PushButton7",  "PushButton8", "PushButton9",
                             "PushButton10", "Text2",       "PushButton1", "PushButton11", "PushButton3"};
    struct Case {
        const char* what;
        const char* stored;  // the join mode the window starts with
        Qt::Key arrow;       // an arrow pressed on the selected mode before the round; 0: none
        const char* selectedMode;
    };
    const Case cases[] = {
        {"Concatenate", "1", Qt::Key(0), "Option1"},
        {"Stack", "2", Qt::Key(0), "Option2"},
        {"Stack, chosen with the arrow key", "1", Qt::Key_Down, "Option2"},
        {"Concatenate, chosen with the arrow key", "2", Qt::Key_Up, "Option1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored before shown(), since the window takes its join mode from the settings when it
        // starts.
        SettingsStore::put(QStringLiteral("Option"), QString::fromLatin1(c.stored));
        Form1& window = shown();
        EXPECT_EQ(QApplication::focusWidget(), window.ListView1) << "the list has the focus at start";
        if (c.arrow != Qt::Key(0)) {
            // The key goes to the mode checked at start. With "1" stored that is Option1, and Down
            // has to move the check to Option2.
            QRadioButton* selected = window.Option1->isChecked() ? window.Option1 : window.Option2;
            selected->setFocus(Qt::TabFocusReason);
            QTest::keyClick(selected, c.arrow);
        }
        // Both rounds below rely on this mode being the checked one, so a wrong mode ends the test
        // here.
        ASSERT_EQ(window.findChild<QRadioButton*>(QString::fromLatin1(c.selectedMode))->isChecked(), true);

        QStringList forward = before;
        forward << QString::fromLatin1(c.selectedMode) << QStringLiteral("PushButton4");
        EXPECT_EQ(tabRound(window, Qt::NoModifier), forward);

        // The backward walk also starts at the list, so only the rest is reversed: ListView1,
        // PushButton4, the mode, PushButton3 and so on down to PushButton5.
        QStringList backward = forward.mid(1);
        std::reverse(backward.begin(), backward.end());
        backward.prepend(QStringLiteral("ListView1"));
        EXPECT_EQ(tabRound(window, Qt::ShiftModifier), backward);
    }
}

TEST_F(Keyboard, EnterInTheFolderFieldMovesOnAsLeavingItDoes) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool movesOn;
    };
    // Qt reports Return and the keypad's Enter as different keys, so each needs a row. The letter
    // is the counter-example that must leave the focus in the field.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"a letter", Qt::Key_A, Qt::NoModifier, false},
    };
    Form1& window = shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.Text2->setFocus(Qt::TabFocusReason);
        window.Text2->setText(QStringLiteral("/typed/folder"));
        // Puts the cursor at the end with nothing selected, so the letter is added to the text and
        // gives "/typed/foldera".
        window.Text2->end(false);
        QTest::keyClick(window.Text2, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.movesOn ? static_cast<QWidget*>(window.PushButton1) : window.Text2);
        const QString expected = c.movesOn ? QStringLiteral("/typed/folder") : QStringLiteral("/typed/foldera");
        EXPECT_EQ(window.Text2->text(), expected) << "the text stays as typed";
        // In the letter's row the focus never leaves the field, so the setting has to follow the
        // typing itself and not only the move to the next control.
        EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QString()), expected) << "and is stored";
    }
}

TEST_F(Keyboard, EveryControlHasAnAccessibleNameAndTheCaptionsStay) {
    struct Case {
        const char* control;
        const char* name;
    };
    const Case cases[] = {
        {"PushButton3", "Help"},
        {"ListView1", "SWF Files"},
        {"PushButton5", "Move Up"},
        {"PushButton6", "Move Down"},
        {"PushButton7", "Add SWF File(s)"},
        {"PushButton8", "Add All SWF Files In Folder"},
        {"PushButton9", "Clear List"},
        {"PushButton10", "Load Sample/Example Files"},
        {"Frame3", "Join Option"},
        {"Option1", "Join SWF videos together (Concatenate)"},
        {"Option2", "Join SWF pictures together (Stack)"},
        {"PushButton4", "Join mode help"},
        {"Frame4", "Save Results To This Folder"},
        {"Text2", "Save Results To This Folder"},
        {"PushButton1", "Browse for the output folder"},
        {"PushButton11", "Start Joining"},
        {"ProgressBar1", "Progress"},
    };
    Form1& window = load();
    // Ties the table to the window's layout: a control added to kControls fails here until it has
    // a row above. Only the counts are compared, and the loop then looks up each control by name.
    ASSERT_EQ(std::size(cases), std::size(kControls)) << "every control of the window is named here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // What assistive technology reads is the control's accessible interface, not a property.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromLatin1(c.name));
    }
    // An accessible name must not replace the text a button draws, so captions are compared with
    // the layout table. findChild gives null for a control that is no button, and that one is
    // passed over.
    for (const ControlPlace& place : kControls) {
        SCOPED_TRACE(place.name);
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(place.name));
        if (button != nullptr) {
            EXPECT_EQ(button->text(), QString::fromLatin1(place.caption)) << "the caption stays";
        }
    }
    // The casts give the list one element type, without which the loop could not deduce it from
    // pointers to different classes.
    for (QWidget* described : {static_cast<QWidget*>(window.ListView1), static_cast<QWidget*>(window.PushButton4),
                               static_cast<QWidget*>(window.PushButton1), static_cast<QWidget*>(window.ProgressBar1)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(described)->text(QAccessible::Description).isEmpty())
            << described->objectName().toStdString();
}

// The outermost ring of pixels of a control as the window draws it: where a frame is drawn.
QImage frameOf(Form1& window, QWidget* control) {
    QApplication::processEvents();
    // The whole window is drawn, not the control alone, so whatever its parents and neighbours
    // paint at the control's edge is in the picture too.
    const QImage whole = window.grab().toImage();
    const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
    QImage ring = whole.copy(place);
    // Blank the inside, so a text cursor or a changed highlight inside does not count.
    for (int y = 1; y < ring.height() - 1; ++y)
        for (int x = 1; x < ring.width() - 1; ++x) ring.setPixel(x, y, 0);
    // In a control of 10 by 4 pixels, columns 1 to 8 of rows 1 and 2 are blanked, which leaves 24
    // edge pixels to compare.
    return ring;
}

TEST_F(Keyboard, TheSkinDrawsAFocusFrameOnEveryControlTheFocusVisits) {
    useSkin();
    Form1& window = shown();
    // Without the skin the platform's own style could draw a focus mark, and the comparison would
    // then say nothing about the skin.
    ASSERT_TRUE(window.SkinFramework1.applied());
    // The list is filled before the loop so that both its pictures show the same rows and
    // selection and differ by the focus alone.
    window.inputList->appendAll({QStringLiteral("/a/one.swf"), QStringLiteral("/a/two.swf")});
    window.ListView1->selectAt(1);
    for (QWidget* control : {static_cast<QWidget*>(window.ListView1), static_cast<QWidget*>(window.PushButton5),
                             static_cast<QWidget*>(window.PushButton7), static_cast<QWidget*>(window.Text2),
                             static_cast<QWidget*>(window.PushButton1), static_cast<QWidget*>(window.PushButton11),
                             static_cast<QWidget*>(window.PushButton3), static_cast<QWidget*>(window.Option1),
                             static_cast<QWidget*>(window.PushButton4)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // The focus is parked here for the first picture. This button must stay out of the list
        // above, or it would already have the focus when its unfocused picture is taken.
        window.PushButton9->setFocus(Qt::TabFocusReason);  // a control not looked at
        ASSERT_FALSE(control->hasFocus());
        const QImage unfocused = frameOf(window, control);
        control->setFocus(Qt::TabFocusReason);
        // A control that refuses the focus is reported here and not as two equal pictures further
        // down.
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = frameOf(window, control);
        EXPECT_NE(focused, unfocused) << "the focus shows at the control's edge";
    }
}

}  // namespace
}  // namespace vantorel
