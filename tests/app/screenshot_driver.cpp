// Opens the real main window with the real dialogs and acts out one scene, so a script can take
// a screenshot of it under a virtual display. Not a test; scripts/screenshot.sh drives it.
//   screenshot_driver SCENE [LIST ENTRIES...]
// Scenes: window (the window as started), browse (the output folder's dialog), help (the
// playback note), mode (the join mode note), list (the window with the given list entries).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "app/form1.h"
#include "app/qt_dialogs.h"
#include "inputlist/input_list_view.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_driver SCENE [LIST ENTRIES...]\n");
        return 2;
    }
    const QString scene = QString::fromLocal8Bit(argv[1]);
    vantorel::QtDialogs dialogs;
    vantorel::AppServices services = vantorel::AppServices::platform(dialogs);
    services.programFolder = QStringLiteral(VANTOREL_PROGRAM_DIR);
    services.openUrl = [](const QUrl&) {};
    vantorel::Form1 window(services);
    window.Form_Load();
    for (int i = 2; i < argc; ++i) new QTreeWidgetItem(window.ListView1, {QString::fromLocal8Bit(argv[i])});
    window.show();

    QTimer::singleShot(500, &window, [&] {
        if (scene == QLatin1String("browse")) window.PushButton1->click();
        if (scene == QLatin1String("help")) window.PushButton3->click();
        if (scene == QLatin1String("mode")) window.PushButton4->click();
    });
    return QApplication::exec();
}
