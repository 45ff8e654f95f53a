// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the real main window with the real dialogs and acts out one scene, so a script can take
// a screenshot of it under a virtual display. Not a test; scripts/screenshot.sh drives it.
//   screenshot_driver SCENE [LIST ENTRIES...]
// Scenes: window (the window as started, with any given list entries), browse (the output
// folder's dialog), help (the playback note), mode (the join mode note), tooltip (a list of long
// paths with the pointer resting on it until its tooltip shows), widened (the same list with the
// column's divider dragged far to the right and the list scrolled to the ends of the names), play
// (the sample files in the list and the list's context menu open over the first; then its
// "Play" is chosen, and the default browser is asked to open the page; the driver takes the
// picture itself, with ImageMagick's "import", to SHOT_OUT), focus-NAME (the window with the
// focus on the control of that name, as Tab leaves it, showing its focus frame). A scene's name
// ending in "-dark" or "-contrast" (window-dark, tooltip-contrast) plays it under a dark or a
// high-contrast palette, set on the application before the window is made, as a desktop's theme
// would.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "app/form1.h"
#include "test_palettes.h"
#include "widgets/input_list_view.h"
#include "widgets/qt_dialogs.h"

namespace {

void addLongPaths(vantorel::InputListModel& list) {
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
    const QRect row = list.rowRect(3);
    QCursor::setPos(list.viewport()->mapToGlobal(row.center() + offset));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_driver SCENE [LIST ENTRIES...]\n");
        return 2;
    }
    QString scene = QString::fromLocal8Bit(argv[1]);
    if (scene.endsWith(QLatin1String("-dark"))) {
        QApplication::setPalette(vantorel::testing::darkPalette());
        scene.chop(5);
    } else if (scene.endsWith(QLatin1String("-contrast"))) {
        QApplication::setPalette(vantorel::testing::highContrastPalette());
        scene.chop(9);
    }
    const bool listScene = scene == QLatin1String("tooltip") || scene == QLatin1String("widened");
    vantorel::QtDialogs dialogs;
    vantorel::AppServices services = vantorel::AppServices::platform(dialogs);
    services.programFolder = QStringLiteral(VANTOREL_PROGRAM_DIR);
    if (scene != QLatin1String("play")) services.openUrl = [](const QUrl&, vantorel::OpenOutcome) {};
    services.drawPercent = [] { return 50; };
    vantorel::Form1 window(services);
    window.Form_Load();
    if (listScene) addLongPaths(*window.inputList);
    for (int i = 2; i < argc; ++i) window.inputList->append(QString::fromLocal8Bit(argv[i]));
    if (scene == QLatin1String("play")) {
        const QDir samples(QStringLiteral(VANTOREL_PROGRAM_DIR "/Samples"));
        for (const QString& name : samples.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name))
            window.inputList->append(samples.filePath(name));
    }
    window.show();

    QTimer::singleShot(500, &window, [&] {
        if (scene.startsWith(QLatin1String("focus-")))
            if (auto* control = window.findChild<QWidget*>(scene.mid(6))) control->setFocus(Qt::TabFocusReason);
        if (scene == QLatin1String("browse")) window.PushButton1->click();
        if (scene == QLatin1String("help")) window.PushButton3->click();
        if (scene == QLatin1String("mode")) window.PushButton4->click();
    });
    if (scene == QLatin1String("play")) {
        QTimer::singleShot(1000, &window, [&] {
            vantorel::InputListView& list = *window.ListView1;
            const QPoint point = list.rowRect(1).center();
            QCursor::setPos(list.viewport()->mapToGlobal(point));
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, list.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(list.viewport(), &event);
        });
        // The picture is taken here (when SHOT_OUT names a file), once the menu is surely drawn, then
        // "Play" is chosen; the program ends a while after, once the browser has had the address.
        QTimer::singleShot(2500, &window, [&] {
            const QString shot = qEnvironmentVariable("SHOT_OUT");
            if (!shot.isEmpty())
                QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
            for (QAction* entry : window.ListView1Menu->actions())
                if (entry->text() == QLatin1String("Play")) entry->trigger();
            window.ListView1Menu->hide();
            QTimer::singleShot(20000, &application, &QApplication::quit);
        });
    }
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
