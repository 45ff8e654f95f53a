// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/settings_store.h"
#include "form_fixture.h"
#include "panel/help_notes.h"

namespace vantorel {
namespace {

using JoinModePanel = testing::FormFixture;

// The setting is read right after the click and before close(), so the click itself has to store
// the mode. Going to 2 and then back to 1 shows that both values are written and restored, not
// just the one that differs from the mode before.
TEST_F(JoinModePanel, AClickedModeIsStoredAndRestoredAtTheNextStart) {
    Form1& window = load();
    window.show();
    QTest::mouseClick(window.Option2, Qt::LeftButton);
    EXPECT_TRUE(window.Option2->isChecked());
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Option"), QString()), QStringLiteral("2"));
    window.close();
    EXPECT_TRUE(load().Option2->isChecked());

    // The click goes through form because window was bound to the form from before the second
    // load().
    QTest::mouseClick(form->Option1, Qt::LeftButton);
    EXPECT_EQ(SettingsStore::get(QStringLiteral("Option"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(load().Option1->isChecked());
}

TEST_F(JoinModePanel, TheNotesArePlainBoxesWithTheirExactTexts) {
    struct Case {
        const char* button;
        QString text;
    };
    const std::vector<Case> cases{
        {"PushButton4", QStringLiteral("Use 'Concatenate' option for SWF moving video files.\r\n\r\n"
                                       "Use 'Stack' for unmoving SWF pictures (and pictures of text).")},
        {"PushButton3", QStringLiteral("Adobe Flash Player may be required to play files. Go to: ") +
                            QString::fromLatin1(kPlayerDownloadAddress) +
                            QStringLiteral("\r\n\r\nYou can also use Media Player Classic to view SWF files.")},
    };
    Form1& window = load();
    for (const Case& c : cases) {
        // Emptied for each button, so that messages[0] below belongs to this click and not to the
        // one before.
        dialogs.messages.clear();
        window.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        // An ASSERT, since the lines below index messages[0] and must not run on an empty list.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.button;
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].title, window.applicationTitle());
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    }
    EXPECT_TRUE(openedUrls.empty()) << "the address is shown, not opened";
    // Reading either note must leave the chosen mode as it was.
    EXPECT_TRUE(window.Option1->isChecked());
}

}  // namespace
}  // namespace vantorel
