// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the real main window with the real dialogs and acts out one scene, so a script can take
// a screenshot of it under a virtual display. Not a test; scripts/screenshot.sh drives it.
//   screenshot_driver SCENE [LIST ENTRIES...]
// Scenes: window (the window as started, with any given list entries), browse (the output
// folder's dialog), help (the playback note), mode (the join mode note), tooltip (a list of long
// paths with the pointer resting on it until its tooltip shows), widened (the same list with the
// column's divider dragged far to the right and the list scrolled to the ends of the names).
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "app/form1.h"
#include "widgets/qt_dialogs.h"
#include "widgets/input_list_view.h"

namespace {

void addLongPaths(vantorel::InputListView& list) {
    const QString deep = QStringLiteral("/home/alexandra/Projects/Client Work 2024/Harbour Festival Campaign/Banners");
    for (const char* name : {"/leaderboard-728x90/final approved version/harbour-festival-leaderboard-728x90.swf",
                             "/skyscraper-160x600/harbour-festival-skyscraper-160x600-v3.swf",
                             "/medium-rectangle-300x250/harbour-festival-rectangle.swf", "/short.swf",
                             "/animated intro sequence (director's cut, extended edition)/intro.swf"})
        list.append(deep + QString::fromUtf8(name));
    list.append(QStringLiteral("/tmp/a.swf"));
}

// Rests the pointer on the third row, a little right of its middle.
void restPointerOnList(vantorel::InputListView& list, QPoint offset) {
    const QRect row = list.visualItemRect(list.topLevelItem(2));
    QCursor::setPos(list.viewport()->mapToGlobal(row.center() + offset));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_driver SCENE [LIST ENTRIES...]\n");
        return 2;
    }
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const bool listScene = scene == QLatin1String("tooltip") || scene == QLatin1String("widened");
    vantorel::QtDialogs dialogs;
    vantorel::AppServices services = vantorel::AppServices::platform(dialogs);
    services.programFolder = QStringLiteral(VANTOREL_PROGRAM_DIR);
    services.openUrl = [](const QUrl&) {};
    services.drawPercent = [] { return 50; };
    vantorel::Form1 window(services);
    window.Form_Load();
    if (listScene) addLongPaths(*window.ListView1);
    for (int i = 2; i < argc; ++i) window.ListView1->append(QString::fromLocal8Bit(argv[i]));
    window.show();

    QTimer::singleShot(500, &window, [&] {
        if (scene == QLatin1String("browse")) window.PushButton1->click();
        if (scene == QLatin1String("help")) window.PushButton3->click();
        if (scene == QLatin1String("mode")) window.PushButton4->click();
    });
    if (!listScene) return QApplication::exec();

    QTimer::singleShot(700, &window, [&] {
        if (scene == QLatin1String("widened")) {
            window.ListView1->header()->resizeSection(0, 1100);
            window.ListView1->selectAt(1);
            // Scrolled once the view has laid out the wider column.
            QTimer::singleShot(300, &window, [&] {
                window.ListView1->horizontalScrollBar()->setValue(window.ListView1->horizontalScrollBar()->maximum());
            });
        }
        restPointerOnList(*window.ListView1, QPoint(40, 0));
    });
    // A second small move starts the tooltip's delay once the window is surely under the pointer.
    QTimer::singleShot(1000, &window, [&] { restPointerOnList(*window.ListView1, QPoint(44, 2)); });
    return QApplication::exec();
}
