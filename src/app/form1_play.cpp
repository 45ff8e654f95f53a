// SPDX-License-Identifier: GPL-3.0-or-later
// Playing an input, or the joined file, in the user's browser: the list's context menu offers it,
// and the program's own play server hands the browser the player and the one file.
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "app/form1.h"
#include "join_job/join_commands.h"
#include "play/play_server.h"
#include "widgets/input_list_view.h"

namespace vantorel {

namespace {

constexpr char kPlayText[] = "Play";
constexpr char kPlayJoinedText[] = "Play the joined file";

}  // namespace

void Form1::connectPlay() {
    playServer_ = new PlayServer(services_.programFolder + QStringLiteral("/player"), this);
    ListView1Menu = new QMenu(this);
    ListView1Menu->setObjectName(QStringLiteral("ListView1Menu"));
    ListView1Menu->setToolTipsVisible(true);
}

void Form1::ListView1_ContextMenu(int position, QPoint globalPoint) {
    // The menu takes the button's release, so the press's in-list drag ends here as a release
    // would end it; otherwise moving over the list afterwards would exchange rows.
    const QPoint local = ListView1->viewport()->mapFromGlobal(globalPoint);
    ListView1_MouseUp(2, 0, local.x(), local.y());

    const QString unavailable = playServer_->unavailableReason();
    ListView1Menu->clear();
    QAction* play = ListView1Menu->addAction(QString::fromLatin1(kPlayText));
    play->setEnabled(position > 0 && unavailable.isEmpty());
    if (!unavailable.isEmpty()) play->setToolTip(unavailable);
    connect(play, &QAction::triggered, this, [this, position] { playInput(position); });

    const QString joinedFile = Join::OutputPath(Text2->text());
    const bool joined = QFileInfo::exists(joinedFile);
    QAction* playJoined = ListView1Menu->addAction(QString::fromLatin1(kPlayJoinedText));
    playJoined->setEnabled(joined && unavailable.isEmpty());
    playJoined->setToolTip(!unavailable.isEmpty() ? unavailable
                           : joined               ? joinedFile
                                    : QStringLiteral("There is no joined file in the output folder yet."));
    connect(playJoined, &QAction::triggered, this, [this] { playJoinedFile(); });
    ListView1Menu->popup(globalPoint);
}

void Form1::playInput(int position) {
    if (position < 1 || position > inputList->count()) return;
    play(inputList->path(position));
}

void Form1::playJoinedFile() { play(Join::OutputPath(Text2->text())); }

void Form1::play(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        tell(dialogs(), this, applicationTitle(),
             QStringLiteral("This file cannot be played: it is not there.\n\n") + path);
        return;
    }
    QString error;
    const QUrl page = playServer_->offer(path, &error);
    if (page.isEmpty()) {
        tell(dialogs(), this, applicationTitle(),
             QStringLiteral("This file cannot be played: %1\n\n%2").arg(error, path));
        return;
    }
    if (!services_.openUrl) return;
    services_.openUrl(page, [window = QPointer<Form1>(this), page](const QString& failure) {
        if (!window || failure.isEmpty()) return;
        tell(window->dialogs(), window, window->applicationTitle(),
             QStringLiteral("Could not open the player in the browser. Open this address by hand:\r\n\r\n%1\r\n\r\n%2")
                 .arg(page.toString(), failure));
    });
}

}  // namespace vantorel
