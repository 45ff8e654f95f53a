// Opens the real window with a list of long paths and acts out one scene for a screenshot under
// a virtual display. Not a test.
//   list_screenshot_driver tooltip|widened
// tooltip: the pointer rests on the list until its tooltip shows; widened: the column's divider
// has been dragged far to the right and the list scrolled to the ends of the names.
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include "app/form1.h"
#include "app/qt_dialogs.h"
#include "inputlist/input_list_view.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString scene = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tooltip");
    vantorel::QtDialogs dialogs;
    vantorel::AppServices services = vantorel::AppServices::platform(dialogs);
    services.programFolder = QStringLiteral(VANTOREL_PROGRAM_DIR);
    services.openUrl = [](const QUrl&) {};
    services.drawPercent = [] { return 50; };
    vantorel::Form1 window(services);
    window.Form_Load();
    const QString deep = QStringLiteral("/home/alexandra/Projects/Client Work 2024/Harbour Festival Campaign/Banners");
    for (const char* name : {"/leaderboard-728x90/final approved version/harbour-festival-leaderboard-728x90.swf",
                             "/skyscraper-160x600/harbour-festival-skyscraper-160x600-v3.swf",
                             "/medium-rectangle-300x250/harbour-festival-rectangle.swf", "/short.swf",
                             "/animated intro sequence (director's cut, extended edition)/intro.swf"})
        window.ListView1->append(deep + QString::fromUtf8(name));
    window.ListView1->append(QStringLiteral("/tmp/a.swf"));
    window.show();

    QTimer::singleShot(700, &window, [&] {
        if (scene == QLatin1String("widened")) {
            window.ListView1->header()->resizeSection(0, 1100);
            window.ListView1->selectAt(1);
            // Scrolled once the view has laid out the wider column.
            QTimer::singleShot(300, &window, [&] {
                window.ListView1->horizontalScrollBar()->setValue(window.ListView1->horizontalScrollBar()->maximum());
            });
        }
        // Rest the pointer on the list; the tooltip follows after the usual delay.
        const QRect row = window.ListView1->visualItemRect(window.ListView1->topLevelItem(2));
        QCursor::setPos(window.ListView1->viewport()->mapToGlobal(row.center() + QPoint(40, 0)));
    });
    QTimer::singleShot(1000, &window, [&] {
        const QRect row = window.ListView1->visualItemRect(window.ListView1->topLevelItem(2));
        QCursor::setPos(window.ListView1->viewport()->mapToGlobal(row.center() + QPoint(44, 2)));
    });
    return QApplication::exec();
}
