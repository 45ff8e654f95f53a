// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

#include "core/error_report.h"
#include "core/settings_store.h"
#include "form_fixture.h"
#include "widgets/artwork.h"
#include "widgets/input_list_view.h"

namespace vantorel {
namespace {

using StartUp = testing::FormFixture;

// Builds the whole message text a failed start-up step should show, so a test compares the full
// report rather than a fragment. The step number is the one the message gives after "at line".
QString formLoadReport(const QString& description, int step) {
    return errorReportText(description, QStringLiteral("in Quobrix2021/08/31.Form1.Form_Load "), step);
}

// Nothing is stored before this load, so the folder shown has to come from the desktop folder,
// with a slash added at its end.
TEST_F(StartUp, FirstStartShowsAndStoresTheDesktopFolderAndSelectsConcatenate) {
    Form1& window = load();
    const QString expected = desktopFolder() + u'/';
    EXPECT_EQ(window.Text2->text(), expected);
    // Reading with the default "absent" tells a key that was never written from one that holds an
    // empty string.
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("absent")), expected);
    EXPECT_TRUE(window.Option1->isChecked());
    EXPECT_FALSE(window.Option2->isChecked());
    // Concatenate is only shown as the default. Start-up stores the folder but leaves the mode's
    // key unwritten.
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Option"), QStringLiteral("absent")), QStringLiteral("absent"));
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_EQ(window.applicationTitle(), QStringLiteral("Vantorel"));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("SWF Files"));
    // Integer division drops the fraction, so 6500 / 15 expects a column of 433 pixels.
    EXPECT_EQ(window.ListView1->columnWidth(0), 6500 / 15);
}

// A stored empty string counts as a value of its own, unlike a missing key, so the desktop folder
// must not replace it.
TEST_F(StartUp, AStoredEmptyOutputFolderStaysEmpty) {
    SettingsStore::put(QStringLiteral("Text2"), QString());
    Form1& window = load();
    EXPECT_EQ(window.Text2->text(), QString());
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("absent")), QString());
}

// Only a value that begins with the number 2 selects the second button: "2x" still reads as 2,
// while "x2", "3" and an empty string fall back to the first.
TEST_F(StartUp, TheStoredJoinModeSelectsItsButton) {
    struct Case {
        const char* stored;
        bool stack;
    };
    for (const Case& c : {Case{"2", true}, Case{"2x", true}, Case{"1", false}, Case{"3", false}, Case{"x", false},
                          Case{"", false}, Case{"x2", false}}) {
        // Stored ahead of load(), because the mode is read during start-up; each round starts a
        // new window.
        SettingsStore::put(QStringLiteral("Option"), QString::fromLatin1(c.stored));
        Form1& window = load();
        EXPECT_EQ(window.Option2->isChecked(), c.stack) << '"' << c.stored << '"';
        EXPECT_EQ(window.Option1->isChecked(), !c.stack) << '"' << c.stored << '"';
        // The raw text must survive, so "2x" is not tidied into "2".
        EXPECT_EQ(SettingsStore::get(QStringLiteral("Option"), QString()), QString::fromLatin1(c.stored))
            << "start-up must not rewrite the mode";
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// The desktop folder is asked for even though a folder is stored, so its failure keeps the stored
// folder from being shown.
TEST_F(StartUp, WithoutADesktopFolderTheOutputStepFailsAndTheFieldStaysEmpty) {
    SettingsStore::put(QStringLiteral("Text2"), QStringLiteral("/stored/folder/"));
    desktopFails = true;
    Form1& window = load();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, formLoadReport(QStringLiteral("Invalid procedure call or argument"), 132));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(window.Text2->text(), QString());
    // Later steps still ran.
    EXPECT_TRUE(window.Option1->isChecked());
    // The failed step leaves the stored folder as it was, so the empty field does not overwrite
    // it.
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QString()), QStringLiteral("/stored/folder/"));
}

TEST_F(StartUp, TheHandCursorIsLoadedWhenPresentAndADamagedOneIsReported) {
    {
        Form1& window = load();
        EXPECT_FALSE(window.MouseIcon().has_value()) << "no cursor file, no custom pointer";
        EXPECT_TRUE(dialogs.messages.empty());
    }
    {
        // The file is written where start-up looks for it, and closed before load() so that its
        // bytes are on disk when they are read.
        QFile damaged(programFolder() + QStringLiteral("/HAND-M.CUR"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a cursor at all");
        damaged.close();
        Form1& window = load();
        EXPECT_FALSE(window.MouseIcon().has_value());
        // An assertion rather than an expectation, since the next check indexes the first message.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Form_Load at line 106\r\r")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(window.Text2->text().isEmpty()) << "start-up goes on after the report";
    }
    {
        // The damaged file's report is still in the list and would fail the check for no messages
        // below.
        dialogs.messages.clear();
        QFile cursor(programFolder() + QStringLiteral("/HAND-M.CUR"));
        ASSERT_TRUE(cursor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QPoint hotSpot = kHandHotSpot;
        // The hot spot goes into the file along with the image, which is why it can be checked
        // after loading.
        cursor.write(encodeIconFile({drawHandPointer()}, &hotSpot));
        cursor.close();
        Form1& window = load();
        EXPECT_TRUE(dialogs.messages.empty());
        ASSERT_TRUE(window.MouseIcon().has_value());
        EXPECT_EQ(window.MouseIcon()->hotSpot(), kHandHotSpot);
        EXPECT_EQ(window.MouseIcon()->pixmap().size(), QSize(32, 32));
    }
}

TEST_F(StartUp, TheSkinIsAppliedOnlyWhenItsFileIsBesideTheProgram) {
    {
        Form1& window = load();
        EXPECT_FALSE(window.SkinFramework1.applied());
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    }
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("x")));
    QFile skin(programFolder() + QStringLiteral("/x/o.cjs"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { color: #123456; }");
    skin.close();
    Form1& window = load();
    EXPECT_TRUE(window.SkinFramework1.applied());
    EXPECT_EQ(window.SkinFramework1.skinPath(), skin.fileName());
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("#123456")));
    // With the skin applied, the window and its radio buttons take the application's button colour
    // in place of the white seen without it.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(window.palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(window.Option2->palette().color(QPalette::Window), buttonFace);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartUp, OneStartInAHundredOpensTheHomePage) {
    // 6 and 8 are the neighbours of the one number that opens the page, 1 and 100 the ends of the
    // range; the addresses opened are checked after all four starts.
    for (int drawn : {1, 6, 8, 100}) {
        percentDrawn = drawn;
        load();
    }
    EXPECT_TRUE(openedUrls.empty());
    percentDrawn = 7;
    load();
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls[0], QUrl(QString::fromLatin1(kHomePageAddress)));
}

TEST_F(StartUp, ClosingEndsTheProgramAndWritesNothing) {
    Form1& window = load();
    const QString ini = SettingsStore::fileName();
    QFile before(ini);
    // The file exists by now because the first start has stored the output folder.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    // The time is compared as well as the bytes, since rewriting the same content would leave the
    // bytes equal.
    const QDateTime modified = QFileInfo(ini).lastModified();
    window.close();
    EXPECT_EQ(endProgramCalls, 1);
    QFile after(ini);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
    EXPECT_EQ(QFileInfo(ini).lastModified(), modified);
}

// The cut repeats until the title fits. The long one goes from 55 characters to 48, 44 and then
// 39, losing a word each time. Twenty letters, a space and nineteen letters make exactly 40 and
// stay whole; one letter more loses the second word.
TEST(ApplicationTitle, IsCutBeforeItsLastSpaceWhileLongerThan40) {
    const QString forty = QString(40, u'a');
    struct Case {
        QString title;
        QString expected;
    };
    const std::vector<Case> cases{
        {QStringLiteral("Vantorel"), QStringLiteral("Vantorel")},
        {forty, forty},
        {QString(20, u'a') + u' ' + QString(19, u'b'), QString(20, u'a') + u' ' + QString(19, u'b')},
        {QString(20, u'a') + u' ' + QString(20, u'b'), QString(20, u'a')},
        {QStringLiteral("one two three four five six seven eight nine ten eleven"),
         QStringLiteral("one two three four five six seven eight")},
        {QString(41, u'x'), QString(41, u'x')},  // no space to cut at: kept whole
    };
    for (const Case& c : cases) EXPECT_EQ(shortenedTitle(c.title), c.expected) << c.title.toStdString();
}

}  // namespace
}  // namespace vantorel
