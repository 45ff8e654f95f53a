// SPDX-License-Identifier: GPL-3.0-or-later
// Listing folders' files ahead on a thread of their own: the same names as listed on the spot,
// folder by folder past the bound of folders listed ahead; a slow folder lets window messages run
// while it is awaited; a failure comes back with its folder; leaving early ends the thread.
#include "inputlist/folder_files_ahead.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "fake_dialogs.h"
#include "inputlist/folder_scan.h"
#include "qt_print.h"
#include "scan_tree.h"

namespace vantorel {
namespace {

using namespace AddFolder;

class FolderFilesAheadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QTemporaryDir dir_;
    testing::ScanTree tree{dir_.path()};
    testing::FakeDialogs dialogs;
};

TEST_F(FolderFilesAheadTest, GivesEachFolderTheNamesListedOnTheSpot) {
    // More folders than are listed ahead, some empty, one missing, one with names of both kinds.
    QStringList folders;
    for (int i = 0; i < FolderFilesAhead::kAhead + 44; ++i) {
        const QByteArray name = "d" + QByteArray::number(i);
        if (i % 3 == 0) tree.folder(name);
        for (int k = 0; k < i % 3; ++k) tree.file(name + "/f" + QByteArray::number(k) + (k == 1 ? ".SWF" : ".swf"));
        folders.append(tree.path(QString::fromLatin1(name)));
    }
    tree.file("mixed/a.swf");
    tree.file("mixed/b.txt");
    folders.append(tree.path("mixed"));
    folders.append(tree.path("missing"));
    for (const QString& pattern : {QStringLiteral("*.swf"), QStringLiteral("*.*")}) {
        FolderFilesAhead ahead(folders, pattern);
        ScanSession session(dialogs, nullptr);
        for (qsizetype i = 0; i < folders.size(); ++i)
            EXPECT_EQ(ahead.take(i, session), GetFolderFiles(folders[i], pattern))
                << folders[i].toStdString() << " " << pattern.toStdString();
    }
}

TEST_F(FolderFilesAheadTest, ASlowFolderLetsWindowMessagesRunWhileItIsAwaited) {
    // The listing finishes only once a message has run, which a blocking wait would never let
    // happen (the limit of a minute only ends a broken run).
    std::atomic<bool> messageRan{false};
    FolderFilesAhead ahead({QStringLiteral("/slow")}, QStringLiteral("*.swf"), [&](const QString&) {
        for (int waited = 0; waited < 60'000 && !messageRan; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return QStringList{QStringLiteral("late.swf")};
    });
    ScanSession session(dialogs, nullptr);
    session.responsiveMs = 1;
    session.yield = [&] { messageRan = true; };
    EXPECT_EQ(ahead.take(0, session), QStringList{QStringLiteral("late.swf")});
    EXPECT_TRUE(messageRan);
}

TEST_F(FolderFilesAheadTest, AFailureComesBackWithItsFolderAndTheOthersStay) {
    FolderFilesAhead ahead({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, QString(),
                           [](const QString& folder) {
                               if (folder == QLatin1String("/b")) throw std::runtime_error("cannot list /b");
                               return QStringList{folder.mid(1) + QStringLiteral(".swf")};
                           });
    ScanSession session(dialogs, nullptr);
    EXPECT_EQ(ahead.take(0, session), QStringList{QStringLiteral("a.swf")});
    EXPECT_THROW(ahead.take(1, session), std::runtime_error);
    EXPECT_EQ(ahead.take(2, session), QStringList{QStringLiteral("c.swf")});
}

TEST_F(FolderFilesAheadTest, LeavingBeforeTheEndStopsTheListing) {
    std::atomic<int> listed{0};
    {
        QStringList many;
        for (int i = 0; i < 10 * FolderFilesAhead::kAhead; ++i) many.append(QStringLiteral("/f%1").arg(i));
        FolderFilesAhead ahead(many, QString(), [&](const QString&) {
            ++listed;
            return QStringList();
        });
        ScanSession session(dialogs, nullptr);
        ahead.take(0, session);
    }
    EXPECT_LE(listed.load(), FolderFilesAhead::kAhead + 1) << "it listed past its bound";
}

}  // namespace
}  // namespace vantorel
