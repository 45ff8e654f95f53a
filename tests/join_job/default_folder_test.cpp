// SPDX-License-Identifier: GPL-3.0-or-later
// The output folder of a first start: the desktop folder where the account has one, else the
// home folder, and the first join goes there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/app_services.h"
#include "core/settings_store.h"
#include "join_fixture.h"

namespace vantorel::testing {
namespace {

class DefaultOutputFolder : public JoinFixture {};

TEST_F(DefaultOutputFolder, IsTheDesktopFolderWhereItExistsElseTheHomeFolderAndTheFirstJoinGoesThere) {
    const struct {
        const char* what;
        const char* userDirsLine;  // the desktop line of user-dirs.dirs; none when null
        const char* madeFolder;    // a folder made under the home folder; none when null
        const char* expected;      // under the home folder; "" is the home folder itself
    } cases[] = {
        {"no desktop folder at all", nullptr, nullptr, ""},
        {"no user dirs, a Desktop folder", nullptr, "Desktop", "Desktop"},
        {"a named desktop folder that exists", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "Schreibtisch",
         "Schreibtisch"},
        {"a named desktop folder that does not exist", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "Desktop", ""},
    };
    const QString input = writeInput(QStringLiteral("one.swf"), smallMovie(2, "first"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
        const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
        QFile::remove(userDirs);
        if (c.userDirsLine) {
            QFile file(userDirs);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(c.userDirsLine) + '\n');
        }
        if (c.madeFolder) {
            ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(c.madeFolder)));
        }
        // A first start: nothing stored, and the platform's own desktop folder.
        form.reset();
        QFile::remove(SettingsStore::fileName());
        services.desktopFolder = AppServices::platform(dialogs).desktopFolder;

        load();
        const QString expected =
            *c.expected ? home.path() + u'/' + QString::fromLatin1(c.expected) + u'/' : home.path() + u'/';
        EXPECT_EQ(form->Text2->text(), expected);
        EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("absent")), expected);

        dialogs.messages.clear();
        addItems({input});
        join();
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
        EXPECT_TRUE(QFile::exists(expected + QStringLiteral("joined.swf")));
    }
}

TEST_F(DefaultOutputFolder, AStoredFolderIsKeptAsItIs) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    services.desktopFolder = AppServices::platform(dialogs).desktopFolder;
    for (const QString& stored : {QStringLiteral("/no/such/folder/"), QStringLiteral("relative"), QString()}) {
        form.reset();
        SettingsStore::put(QStringLiteral("Text2"), stored);
        load();
        EXPECT_EQ(form->Text2->text(), stored);
        EXPECT_EQ(SettingsStore::get(QStringLiteral("Text2"), QStringLiteral("absent")), stored);
    }
}

}  // namespace
}  // namespace vantorel::testing
