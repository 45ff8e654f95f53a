// SPDX-License-Identifier: GPL-3.0-or-later
// Acts out a join in the real window with the real message boxes and takes a screenshot of the
// whole screen at the chosen moment with ImageMagick's "import". Not a test; run it under a
// virtual display through scripts/screenshot.sh (scenes joining, done).
//   join_screenshot (joining|combining|done) WORK_FOLDER OUTPUT.png
// joining: the window while the inputs are probed (progress caption showing);
// combining: the window while swfcombine writes the joined file (the bar past 80);
// done: the closing "Done." message naming two unreadable inputs.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/form1.h"
#include "test_movies.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"
#include "widgets/qt_dialogs.h"

namespace {

void writeFile(const QString& path, const fixtures::Bytes& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

bool takeScreenshot(const QString& output) {
    QApplication::processEvents();
    QGuiApplication::sync();
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), output}) ==
           0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: join_screenshot (joining|combining|done) WORK_FOLDER OUTPUT.png\n");
        return 2;
    }
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(work + QStringLiteral("/in"));
    QDir().mkpath(work + QStringLiteral("/out"));
    QDir().mkpath(work + QStringLiteral("/temp"));
    qputenv("TEMP", QFile::encodeName(work + QStringLiteral("/temp")));

    QStringList inputs;
    const bool combining = scene == QLatin1String("combining");
    if (scene == QLatin1String("joining") || combining) {
        // Larger inputs for the combine, so that it lasts long enough to be seen.
        const fixtures::Bytes large =
            combining ? vantorel::testing::largeMovie(1000, 8000) : vantorel::testing::largeMovie(800);
        for (int i = 1; i <= 20; ++i) {
            inputs << work + QStringLiteral("/in/Holiday clip %1.swf").arg(i, 2, 10, QLatin1Char('0'));
            writeFile(inputs.back(), large);
        }
    } else {
        const char* names[] = {"Intro.swf", "Notes.swf", "Chapter 1.swf", "Deleted clip.swf", "Credits.swf"};
        for (const char* name : names) inputs << work + QStringLiteral("/in/") + QString::fromLatin1(name);
        writeFile(inputs[0], vantorel::testing::smallMovie(2, "Intro"));
        writeFile(inputs[1], {'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'});  // not a SWF file
        writeFile(inputs[2], vantorel::testing::smallMovie(3, "Chapter 1"));
        writeFile(inputs[4], vantorel::testing::smallMovie(1, "Credits"));  // the fourth is never written
    }

    vantorel::QtDialogs dialogs;
    vantorel::AppServices services = vantorel::AppServices::platform(dialogs);
    services.openUrl = [](const QUrl&, vantorel::OpenOutcome) {};
    services.drawPercent = [] { return 50; };
    vantorel::Form1 window(services);
    window.Form_Load();
    window.Text2->setText(work + QStringLiteral("/out/"));
    window.inputList->appendAll(inputs);
    window.show();

    int result = 1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (scene == QLatin1String("joining") || combining) {
            // Part way through the probing, with the caption naming the input under test; or
            // part way through the combine, the bar following swfcombine's progress.
            const double value = window.ProgressBar1->value();
            if (combining ? value <= 84 || value >= 100 : value < 30) return;
            if (!window.ProgressBar1->caption().startsWith("Processing:")) return;
            watch.stop();
            window.repaint();
            result = takeScreenshot(output) ? 0 : 1;
            // The real way out: the window closes in the middle of the join and ends the program.
            std::fflush(nullptr);
            window.close();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->text().startsWith(QStringLiteral("Done."))) return;
        watch.stop();
        QTimer::singleShot(500, [&, box] {
            result = takeScreenshot(output) ? 0 : 1;
            box->button(QMessageBox::Ok)->click();
            QTimer::singleShot(0, [&] { QApplication::exit(result); });
        });
    });
    QTimer::singleShot(1000, [&] {
        watch.start(20);
        window.PushButton11->click();
    });
    return QApplication::exec() == 0 ? result : 1;
}
