// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/error_report.h"
#include "core/settings_store.h"
#include "form_fixture.h"
#include "panel/browse_for_folder.h"
#include "wait_limits.h"

namespace vantorel {
namespace {

using OutputFolder = testing::FormFixture;

// The fallback text tells a key that was never written from one that holds an empty text, which is
// a valid value for Text2.
QString stored(const char* key) { return SettingsStore::get(QString::fromLatin1(key), QStringLiteral("<absent>")); }

// No folder is queued in the fake dialogs, which makes the request end as a cancel. Text2 is
// stored by setText() alone, without typing, so the two checks on it show that the cancelled
// dialog neither changed the field nor wrote over its setting.
TEST_F(OutputFolder, CancellingTheDialogChangesNothing) {
    Form1& window = load();
    window.Text2->setText(QStringLiteral("/kept/"));
    window.PushButton1->click();
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].title, QStringLiteral("Save To This Folder"));
    EXPECT_EQ(dialogs.folderRequests[0].initialFolder, QString()) << "the dialog opens with nothing preselected";
    EXPECT_EQ(window.Text2->text(), QStringLiteral("/kept/"));
    EXPECT_EQ(stored("Text2"), QStringLiteral("/kept/"));
    EXPECT_EQ(stored("LastFolderDot"), QStringLiteral("<absent>"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// The two settings differ on purpose: LastFolderDot holds the folder without a trailing separator,
// while the field and its own setting Text2 end in exactly one. For a pick of "/Work//" that means
// "/Work" in the first and "/Work/" in the others.
TEST_F(OutputFolder, APickedFolderGetsOneTrailingSeparatorInTheFieldOnly) {
    const QString work = scratchFolder() + QStringLiteral("/Work");
    ASSERT_TRUE(QDir().mkpath(work));
    struct Case {
        QString dialogGives;
        QString lastFolderDot;
        QString field;
    };
    // The root is the edge case: its separator is the whole path, so it must neither be stripped
    // to an empty text nor doubled to "//".
    const std::vector<Case> cases{
        {work, work, work + u'/'},
        {work + QStringLiteral("//"), work, work + u'/'},  // a dialog that hands back separators
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
    };
    Form1& window = load();
    for (const Case& c : cases) {
        dialogs.folderPicks.push_back(c.dialogGives);
        window.PushButton1->click();
        EXPECT_EQ(stored("LastFolderDot"), c.lastFolderDot) << c.dialogGives.toStdString();
        EXPECT_EQ(window.Text2->text(), c.field);
        EXPECT_EQ(stored("Text2"), c.field);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// An existing plain file and a path that does not exist are both turned down without a word to the
// settings: LastFolderDot stays unwritten, as after a cancel.
TEST_F(OutputFolder, APickThatIsNoFolderCountsAsCancel) {
    Form1& window = load();
    const QString before = window.Text2->text();
    for (const QString& pick : {writeScratchFile(QStringLiteral("plain.txt")), scratchFolder() + "/missing"}) {
        dialogs.folderPicks.push_back(pick);
        window.PushButton1->click();
    }
    EXPECT_EQ(window.Text2->text(), before);
    EXPECT_EQ(stored("LastFolderDot"), QStringLiteral("<absent>"));
}

TEST_F(OutputFolder, AFailedSettingIsReportedAndTheFieldStillChanges) {
    Form1& window = load();
    const QString work = scratchFolder() + QStringLiteral("/Out");
    ASSERT_TRUE(QDir().mkpath(work));
    // Make the settings file impossible to write from now on.
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // A plain file takes the place of the settings directory, so nothing can be created below that
    // path. Unlike removed write permission, this also stops a process running as root. The
    // variable must name a scratch directory, because the whole tree is deleted here, and load()
    // has to come first so that the start itself still works.
    ASSERT_TRUE(QDir(config).removeRecursively());
    QFile blocker(config);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    dialogs.folderPicks.push_back(work);
    window.PushButton1->click();
    // A pick that succeeds writes both LastFolderDot and Text2, yet a single message is expected
    // for the click.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("\r\nin Quobrix2021/08/31.Form1.PushButton1_Click at line 104\r\r")));
    EXPECT_EQ(window.Text2->text(), work + u'/');
    // Frees the path again, so that a settings directory can be made there later.
    ASSERT_TRUE(QFile::remove(config));
}

TEST_F(OutputFolder, EveryStateOfTheFieldIsStoredAsTyped) {
    Form1& window = load();
    window.Text2->clear();
    EXPECT_EQ(stored("Text2"), QString()) << "clearing stores an empty text";
    QStringList states;
    // Qt calls slots in the order they were connected. This one is added after load(), so it reads
    // what the form has already stored for the same keystroke. It is also added after the first
    // clear(), which keeps that empty state out of the list.
    QObject::connect(window.Text2, &QLineEdit::textChanged, [&] { states << stored("Text2"); });
    window.Text2->setFocus();
    QTest::keyClicks(window.Text2, QStringLiteral("/srv/o"));
    EXPECT_EQ(states, (QStringList{"/", "/s", "/sr", "/srv", "/srv/", "/srv/o"}));
    EXPECT_EQ(window.Text2->text(), QStringLiteral("/srv/o")) << "no separator is added to a typed folder";

    // An empty text that was stored must win over any default at the next start.
    window.Text2->clear();
    window.close();
    Form1& next = load();
    EXPECT_EQ(next.Text2->text(), QString()) << "the next start shows the field empty";
}

TEST_F(OutputFolder, FocusSelectsTheWholeText) {
    Form1& window = load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kWindowWaitMs));
    window.Text2->setText(QStringLiteral("/some/folder/"));
    // With the selection removed and the focus on another widget, a selection seen later can only
    // come from the field gaining the focus.
    window.Text2->deselect();
    window.PushButton10->setFocus();
    QTest::keyClick(window.PushButton10, Qt::Key_Tab);  // the field follows "Load Sample/Example Files"
    ASSERT_TRUE(window.Text2->hasFocus());
    // Polled rather than checked once, since the selection may be made only when the event loop
    // runs again.
    QTRY_COMPARE_WITH_TIMEOUT(window.Text2->selectedText(), QStringLiteral("/some/folder/"), testing::kWindowWaitMs);
    QTest::keyClicks(window.Text2, QStringLiteral("/new"));
    EXPECT_EQ(window.Text2->text(), QStringLiteral("/new")) << "typing replaces the selected text";
}

TEST(BrowseForFolder, ReturnsFoldersWithoutTrailingSeparatorAndNothingOnCancel) {
    testing::FakeDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(AddFolder::BrowseForFolder(dialogs, nullptr, QStringLiteral("Please select folder:"), dir.path()),
              QString());
    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(dialogs.folderRequests[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(dialogs.folderRequests[0].initialFolder, dir.path());

    // The picks are used up from front to back, one for each call below: a trailing separator is
    // cut, the root keeps its only one, and a path without one passes unchanged.
    dialogs.folderPicks = {dir.path() + u'/', QStringLiteral("/"), dir.path()};
    EXPECT_EQ(AddFolder::BrowseForFolder(dialogs, nullptr, QString(), QString()), dir.path());
    EXPECT_EQ(AddFolder::BrowseForFolder(dialogs, nullptr, QString(), QString()), QStringLiteral("/"));
    EXPECT_EQ(AddFolder::BrowseForFolder(dialogs, nullptr, QString(), QString()), dir.path());
}

}  // namespace
}  // namespace vantorel
