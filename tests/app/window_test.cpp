// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include "app/control_layout.h"
#include "form_fixture.h"
#include "wait_limits.h"
#include "widgets/artwork.h"
#include "widgets/icon_push_button.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel {
namespace {

using MainWindow = testing::FormFixture;

// The Qt class each kind of control must be.
const char* qtClassOf(ControlKind kind) {
    // The names are compared through inherits(), which also accepts a base class, so a control may
    // be a subclass of the class named here.
    switch (kind) {
        case ControlKind::PushButton:
            return "QPushButton";
        case ControlKind::UpArrowButton:
        case ControlKind::DownArrowButton:
            // Qt's class names include the namespace, so it has to be spelled out here.
            return "vantorel::IconPushButton";
        case ControlKind::ListView:
            return "QTreeView";
        case ControlKind::Frame:
            return "QGroupBox";
        case ControlKind::OptionButton:
            return "QRadioButton";
        case ControlKind::TextBox:
            return "QLineEdit";
        case ControlKind::ProgressBar:
            return "QProgressBar";
    }
    // Reached only by a value outside the listed kinds; the empty name matches no class, so the
    // check on it fails.
    return "";
}

// Finds the visible text by the widget's type. Push buttons and radio buttons share the first
// branch through QAbstractButton, and a list has no caption of its own, so its column heading
// stands in. Any other widget gives an empty string.
QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text();
    if (auto* bar = qobject_cast<ProgressBar*>(widget)) return bar->caption();
    if (auto* list = qobject_cast<QTreeView*>(widget)) return list->model()->headerData(0, Qt::Horizontal).toString();
    return {};
}

TEST_F(MainWindow, EveryControlHasItsNameKindCaptionAndPlace) {
    Form1& window = create();
    // The field's text and the list's heading count as captions in captionOf(), so both are set to
    // known values before they are compared with the table.
    window.Text2->clear();
    window.inputList->setTitle(QStringLiteral("SWF Files"));
    const QList<QWidget*> all = window.findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    for (const ControlPlace& row : kControls) {
        SCOPED_TRACE(row.name);
        // The search goes through all levels, so controls inside frames are found from the window
        // by name.
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(qtClassOf(row.kind)));
        EXPECT_EQ(captionOf(control), QString::fromLatin1(row.caption));
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.container));
        // Positions are relative to the control's own container. The table's units are divided by
        // 15 with the fraction dropped, so 100 would become 6 pixels.
        EXPECT_EQ(control->geometry(), QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
    }
    EXPECT_EQ(window.size(), QSize(536, 486));
    // Equal minimum and maximum sizes are what stops the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed size";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.Option1->isChecked()) << "Concatenate is selected at start";
}

TEST_F(MainWindow, ControlsLieInsideTheirContainerWithoutOverlapAndShowTheirWholeCaption) {
    Form1& window = create();
    std::vector<QWidget*> controls;
    for (const ControlPlace& row : kControls)
        controls.push_back(window.findChild<QWidget*>(QString::fromLatin1(row.name)));
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << "inside its container";
        for (QWidget* other : controls) {
            // Geometry is measured from the parent, so only controls with the same parent can be
            // compared; a frame and the buttons inside it are skipped.
            if (other == control || other->parentWidget() != control->parentWidget()) continue;
            // Controls whose edges merely touch pass, because intersects() needs at least one
            // shared pixel.
            EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                << "overlaps " << other->objectName().toStdString();
        }

        // A caption drawn wider than its control is cut off on screen.
        const QFontMetrics metrics(control->font());
        const QString caption = captionOf(control);
        // Tested ahead of the plain push button so that a wrapping caption is measured word by
        // word and not as one line.
        if (qobject_cast<IconPushButton*>(control) != nullptr) {
            for (const QString& word : caption.split(u' '))  // the caption wraps between words
                EXPECT_LE(metrics.horizontalAdvance(word), control->width()) << word.toStdString();
        } else if (qobject_cast<QPushButton*>(control) != nullptr) {
            EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
        } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
            // The label starts after the round indicator and the style's gap, so both widths are
            // taken from the room the caption has.
            const int indicator = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option) +
                                  option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
            EXPECT_LE(indicator + metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
        } else if (qobject_cast<QGroupBox*>(control) != nullptr) {
            EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
        }
    }
}

TEST_F(MainWindow, FontsAreBoldArialOrItsMetricTwin) {
    Form1& window = create();
    EXPECT_TRUE(window.font().bold());
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 9.0);
    // This checks the families asked for, not the font the system finally picks, so it also holds
    // where Arial is not installed and a substitute is drawn.
    EXPECT_TRUE(window.font().families().contains(QStringLiteral("Arial")));
    // The search is recursive, so buttons inside frames are checked too.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->font().bold()) << button->objectName().toStdString();
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25) << button->objectName().toStdString();
    }
    EXPECT_DOUBLE_EQ(window.Option1->font().pointSizeF(), 9.0);
}

// A mouse move over a widget at a point in its own coordinates.
void moveOver(QWidget* widget, QPoint at) {
    // No button is held, so this is a plain hover. sendEvent() delivers it before returning, which
    // lets the caller check the pointer straight away, and the real mouse is not moved.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Idle moves switch between the hand over a button and the default over a bare surface. While the
// hourglass is set, no move may change it.
TEST_F(MainWindow, PointerRulesShowTheHandOverButtonsAndLeaveTheHourglassAlone) {
    Form1& window = load();
    const QPoint middle(5, 5);
    QWidget* background = &window;
    const QPoint bareBackground(530, 3);  // right of "Help", above the list
    // Guards the fixed point: if a control were ever laid over it, the background cases would no
    // longer test the background.
    ASSERT_EQ(window.childAt(bareBackground), nullptr);

    struct Case {
        const char* name;
        QWidget* target;
        QPoint at;
        int before;
        int after;
    };
    // In the idle cases on buttons and bare surfaces the starting pointer differs from the
    // expected one, so a move that did nothing would fail.
    const std::vector<Case> cases{
        {"button, idle", window.PushButton7, middle, kPointerDefault, kPointerCustom},
        {"button in a frame, idle", window.PushButton1, middle, kPointerDefault, kPointerCustom},
        {"background, idle", background, bareBackground, kPointerCustom, kPointerDefault},
        {"frame surface, idle", window.Frame3, QPoint(500, 60), kPointerCustom, kPointerDefault},
        {"frame surface, idle", window.Frame4, QPoint(3, 45), kPointerCustom, kPointerDefault},
        {"button, busy", window.PushButton11, middle, kPointerHourglass, kPointerHourglass},
        {"background, busy", background, bareBackground, kPointerHourglass, kPointerHourglass},
        {"frame, busy", window.Frame4, QPoint(3, 45), kPointerHourglass, kPointerHourglass},
        // A move over a radio button reaches the frame too, but is not over its surface.
        {"radio button inside a frame", window.Frame3, window.Option1->geometry().center(), kPointerCustom,
         kPointerCustom},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the result does not depend on the case before it.
        window.setMousePointer(c.before);
        moveOver(c.target, c.at);
        EXPECT_EQ(window.MousePointer(), c.after) << c.name;
    }
    // The busy state and the wait cursor both follow from the hourglass pointer, with no separate
    // call to set them.
    window.setMousePointer(kPointerHourglass);
    EXPECT_TRUE(window.isBusy());
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainWindow, TheHandIsTheLoadedCursorOrElseThePointingHand) {
    {
        Form1& window = load();
        window.setMousePointer(kPointerCustom);
        // With no cursor file beside the program, the custom pointer falls back to the system's
        // pointing hand.
        EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    }
    QFile cursor(programFolder() + QStringLiteral("/HAND-M.CUR"));
    ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
    const QPoint hotSpot = kHandHotSpot;
    cursor.write(encodeIconFile({drawHandPointer()}, &hotSpot));
    cursor.close();
    // A fresh start is needed, because the cursor file is looked for while the window loads.
    Form1& window = load();
    window.setMousePointer(kPointerCustom);
    // Qt reports this shape for a cursor made from an image, which tells the loaded hand from the
    // system's one.
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.cursor().hotSpot(), kHandHotSpot);
    window.setMousePointer(kPointerDefault);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

// A plain QProgressBar ignores a value outside its range, 0 to 100 by default. This control has to
// keep 130 as given, neither dropping it nor cutting it to 100.
TEST(ProgressBarControl, KeepsValuesOverTheTopAndShowsItsCaption) {
    ProgressBar bar;
    bar.setCaption(QStringLiteral("Please wait.. 3"));
    // The caption takes the place of the percentage text that a QProgressBar shows by default.
    EXPECT_EQ(bar.text(), QStringLiteral("Please wait.. 3"));
    bar.setValue(130);
    EXPECT_EQ(bar.value(), 130);
    // Going over the top must not leave the bar stuck: a later, lower value is taken as usual.
    bar.setValue(40);
    EXPECT_EQ(bar.value(), 40);
}

}  // namespace
}  // namespace vantorel
