// SPDX-License-Identifier: GPL-3.0-or-later
// The list's context menu plays the input under the pointer, or the joined file of the output
// folder, through the program's play server and the (injected) browser opener.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include "form_fixture.h"
#include "wait_limits.h"
#include "widgets/input_list_view.h"

namespace vantorel {
namespace {

class PlayMenu : public testing::FormFixture {
protected:
    // The player's web build as the program finds it beside itself.
    void installPlayer() {
        writeFile(programFolder() + QStringLiteral("/player/ruffle.js"), "// entry");
        writeFile(programFolder() + QStringLiteral("/player/core.wasm"), QByteArray("\0asm\1\0\0\0", 8));
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Asks for the menu over a row (0: below the rows) as a right click does; returns its
    // entries by text.
    QMap<QString, QAction*> menuAt(int position) {
        InputListView& list = *form->ListView1;
        const QPoint point = position == 0 ? QPoint(5, list.viewport()->height() - 3) : list.rowRect(position).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, list.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list.viewport(), &event);
        QMap<QString, QAction*> entries;
        for (QAction* action : form->ListView1Menu->actions()) entries.insert(action->text(), action);
        form->ListView1Menu->hide();
        return entries;
    }

    // What the browser would get for the movie of an opened page.
    static QByteArray movieOf(const QUrl& page) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(page.resolved(QUrl(QStringLiteral("movie.swf")))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) finished.wait(testing::kChildWaitMs);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }
};

TEST_F(PlayMenu, PlaysTheInputUnderThePointerAndTheJoinedFile) {
    installPlayer();
    const QString first = writeScratchFile(QStringLiteral("first.swf"), "FWS first");
    const QString second = writeScratchFile(QStringLiteral("second.swf"), "FWS second");
    load();
    form->show();
    form->inputList->append(first);
    form->inputList->append(second);
    form->Text2->setText(scratchFolder() + QStringLiteral("/out"));

    QMap<QString, QAction*> menu = menuAt(2);
    ASSERT_TRUE(menu.contains(QStringLiteral("Play")) && menu.contains(QStringLiteral("Play the joined file")));
    EXPECT_TRUE(menu[QStringLiteral("Play")]->isEnabled());
    EXPECT_FALSE(menu[QStringLiteral("Play the joined file")]->isEnabled()) << "nothing joined yet";
    EXPECT_EQ(menu[QStringLiteral("Play the joined file")]->toolTip(),
              QStringLiteral("There is no joined file in the output folder yet."));
    menu[QStringLiteral("Play")]->trigger();
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls[0].host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(movieOf(openedUrls[0]), QByteArray("FWS second"));

    EXPECT_FALSE(menuAt(0)[QStringLiteral("Play")]->isEnabled()) << "below the rows there is no input to play";

    const QString joined = writeScratchFile(QStringLiteral("out/joined.swf"), "FWS joined");
    menu = menuAt(0);
    ASSERT_TRUE(menu[QStringLiteral("Play the joined file")]->isEnabled());
    EXPECT_EQ(menu[QStringLiteral("Play the joined file")]->toolTip(), joined);
    menu[QStringLiteral("Play the joined file")]->trigger();
    ASSERT_EQ(openedUrls.size(), 2u);
    EXPECT_NE(openedUrls[1], openedUrls[0]);
    EXPECT_EQ(movieOf(openedUrls[1]), QByteArray("FWS joined"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlayMenu, WithoutThePlayersFilesBothEntriesAreOffAndSayWhy) {
    const QString input = writeScratchFile(QStringLiteral("input.swf"), "FWS");
    writeScratchFile(QStringLiteral("joined.swf"), "FWS");
    load();
    form->show();
    form->inputList->append(input);
    form->Text2->setText(scratchFolder());
    for (QAction* entry : menuAt(1)) {
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        EXPECT_TRUE(entry->toolTip().contains(QStringLiteral("not installed"))) << entry->toolTip().toStdString();
    }
    form->playInput(1);  // even when asked directly
    EXPECT_TRUE(openedUrls.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("not installed")));
}

TEST_F(PlayMenu, AFileGoneSinceItWasListedIsReportedNotOpened) {
    installPlayer();
    const QString input = writeScratchFile(QStringLiteral("input.swf"), "FWS");
    load();
    form->inputList->append(input);
    QFile::remove(input);
    form->playInput(1);
    EXPECT_TRUE(openedUrls.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("This file cannot be played: it is not there.\n\n") + input);
}

// The right button's press starts the list's in-row drag; the menu takes the release, so opening
// it must end the drag, or moving over the rows afterwards would exchange them.
TEST_F(PlayMenu, OpeningTheMenuEndsTheDragThePressStarted) {
    installPlayer();
    load();
    form->show();
    form->inputList->append(writeScratchFile(QStringLiteral("a.swf"), "FWS"));
    form->inputList->append(writeScratchFile(QStringLiteral("b.swf"), "FWS"));
    form->ListView1_MouseDown(2, 0, 5, 5);
    ASSERT_TRUE(form->inputListState.dragFlag);
    menuAt(1);
    EXPECT_FALSE(form->inputListState.dragFlag);
}

}  // namespace
}  // namespace vantorel
