#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/progress_bar.h"
#include "form_fixture.h"
#include "inputlist/input_list_view.h"
#include "resources/artwork.h"

namespace vantorel {
namespace {

using MainWindow = testing::FormFixture;

struct ControlRow {
    const char* name;
    const char* kind;  // Qt class the control must be
    const char* caption;
    const char* container;
    int left, top, width, height;  // twips
};

// The window's controls as designed: name, kind, caption, container, place in twips.
const std::vector<ControlRow> kControls{
    {"PushButton3", "QPushButton", "Help", "Form1", 120, 120, 7800, 405},
    {"ListView1", "QTreeWidget", "SWF Files", "Form1", 120, 630, 6840, 2535},
    {"PushButton5", "QPushButton", "Move Up", "Form1", 7080, 630, 840, 1200},
    {"PushButton6", "QPushButton", "Move Down", "Form1", 7080, 1950, 840, 1200},
    {"PushButton7", "QPushButton", "Add SWF File(s)", "Form1", 120, 3250, 3840, 405},
    {"PushButton8", "QPushButton", "Add All SWF Files In Folder", "Form1", 4080, 3250, 3840, 405},
    {"PushButton9", "QPushButton", "Clear List", "Form1", 120, 3760, 3840, 405},
    {"PushButton10", "QPushButton", "Load Sample/Example Files", "Form1", 4080, 3760, 3840, 405},
    {"Frame3", "QGroupBox", "Join Option", "Form1", 120, 4220, 7800, 1065},
    {"Option1", "QRadioButton", "Join SWF videos together (Concatenate)", "Frame3", 240, 300, 3780, 225},
    {"Option2", "QRadioButton", "Join SWF pictures together (Stack)", "Frame3", 240, 650, 3300, 225},
    {"PushButton4", "QPushButton", "?", "Frame3", 4560, 420, 600, 345},
    {"Frame4", "QGroupBox", "Save Results To This Folder", "Form1", 120, 5340, 7800, 810},
    {"Text2", "QLineEdit", "", "Form1/Frame4", 240, 300, 6630, 345},
    {"PushButton1", "QPushButton", "...", "Frame4", 6960, 300, 600, 345},
    {"PushButton11", "QPushButton", "Start Joining", "Form1", 120, 6260, 7800, 405},
    {"ProgressBar1", "QProgressBar", "Progress Bar", "Form1", 120, 6780, 7800, 405},
};

QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text();
    if (auto* bar = qobject_cast<ProgressBar*>(widget)) return bar->caption();
    if (auto* list = qobject_cast<QTreeWidget*>(widget)) return list->headerItem()->text(0);
    return {};
}

TEST_F(MainWindow, EveryControlHasItsNameKindCaptionAndPlace) {
    Form1& window = create();
    window.Text2->clear();
    window.ListView1->setHeaderLabels({QStringLiteral("SWF Files")});
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(row.kind));
        EXPECT_EQ(captionOf(control), QString::fromLatin1(row.caption));
        const QString container = QString::fromLatin1(row.container).split(u'/').last();
        EXPECT_EQ(control->parentWidget()->objectName(), container);
        EXPECT_EQ(control->geometry(), QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
    }
    EXPECT_EQ(window.size(), QSize(536, 486));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed size";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.Option1->isChecked()) << "Concatenate is selected in the design";
}

TEST_F(MainWindow, FontsAreBoldArialOrItsMetricTwin) {
    Form1& window = create();
    EXPECT_TRUE(window.font().bold());
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 9.0);
    EXPECT_TRUE(window.font().families().contains(QStringLiteral("Arial")));
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->font().bold()) << button->objectName().toStdString();
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25) << button->objectName().toStdString();
    }
    EXPECT_DOUBLE_EQ(window.Option1->font().pointSizeF(), 9.0);
}

TEST_F(MainWindow, TabOrderRunsFromTheListToTheModeButtonsAndTheListHasTheFocus) {
    Form1& window = load();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.ListView1);

    const QStringList expected{
        QStringLiteral("ListView1"),    QStringLiteral("PushButton5"), QStringLiteral("PushButton6"),
        QStringLiteral("PushButton7"),  QStringLiteral("PushButton8"), QStringLiteral("PushButton9"),
        QStringLiteral("PushButton10"), QStringLiteral("Text2"),       QStringLiteral("PushButton1"),
        QStringLiteral("PushButton11"), QStringLiteral("PushButton3"), QStringLiteral("Option2"),
        QStringLiteral("Option1"),      QStringLiteral("PushButton4")};
    QStringList chain;
    QWidget* widget = window.ListView1;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != window.ListView1 && chain.size() < 40);
    EXPECT_EQ(chain, expected);
}

// A mouse move over a widget at a point in its own coordinates.
void moveOver(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

TEST_F(MainWindow, PointerRulesShowTheHandOverButtonsAndLeaveTheHourglassAlone) {
    Form1& window = load();
    const QPoint middle(5, 5);
    QWidget* background = &window;
    const QPoint bareBackground(530, 3);  // right of "Help", above the list
    ASSERT_EQ(window.childAt(bareBackground), nullptr);

    struct Case {
        const char* name;
        QWidget* target;
        QPoint at;
        int before;
        int after;
    };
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
        window.setMousePointer(c.before);
        moveOver(c.target, c.at);
        EXPECT_EQ(window.MousePointer(), c.after) << c.name;
    }
    window.setMousePointer(kPointerHourglass);
    EXPECT_TRUE(window.isBusy());
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainWindow, TheHandIsTheLoadedCursorOrElseThePointingHand) {
    {
        Form1& window = load();
        window.setMousePointer(kPointerCustom);
        EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    }
    QFile cursor(programFolder() + QStringLiteral("/HAND-M.CUR"));
    ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
    const QPoint hotSpot = kHandHotSpot;
    cursor.write(encodeIconFile({drawHandPointer()}, &hotSpot));
    cursor.close();
    Form1& window = load();
    window.setMousePointer(kPointerCustom);
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.cursor().hotSpot(), kHandHotSpot);
    window.setMousePointer(kPointerDefault);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(ProgressBarControl, KeepsValuesOverTheTopAndShowsItsCaption) {
    ProgressBar bar;
    bar.setCaption(QStringLiteral("Please wait.. 3"));
    EXPECT_EQ(bar.text(), QStringLiteral("Please wait.. 3"));
    bar.setValue(130);
    EXPECT_EQ(bar.value(), 130);
    bar.setValue(40);
    EXPECT_EQ(bar.value(), 40);
}

}  // namespace
}  // namespace vantorel
