// SPDX-License-Identifier: GPL-3.0-or-later
// The folder button on a large generated tree, next to `find DIR -iname '*.swf'` on the same
// tree, and the longest time the window's event loop went without running during the scan.
//   [BENCH_SHORT=1] scan_bench [FILES] [FOLDERS] [WORK_FOLDER]
// Defaults: 100000 files in 5000 folders, in a fresh temporary folder that is removed after. The
// short form (BENCH_SHORT=1): 200 files in 20 folders, 50 groups in the list, one run of each.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "fake_dialogs.h"
#include "inputlist/folder_scan.h"
#include "short_form.h"
#include "widgets/input_list_view.h"

namespace {

struct Loop {
    qint64 longestGapNs = 0;
    qint64 firstGapNs = 0;
    int runs = 0;
};

// Folders in two levels (tops, each with children), files spread over all of them. One name in
// ten is upper case, one in ten is not an SWF file.
int makeTree(const QString& root, int files, int folders) {
    QStringList all;
    const int tops = std::max(1, folders / 100);
    for (int t = 0; t < tops && all.size() < folders; ++t) {
        const QString top = root + QStringLiteral("/top%1").arg(t, 3, 10, QChar(u'0'));
        all.append(top);
        for (int c = 0; all.size() < folders && c < (folders + tops - 1) / tops - 1; ++c)
            all.append(top + QStringLiteral("/clips%1").arg(c, 3, 10, QChar(u'0')));
    }
    for (const QString& folder : all) QDir().mkpath(folder);
    int swf = 0;
    for (int i = 0; i < files; ++i) {
        const char* ending = i % 10 == 0 ? ".SWF" : i % 10 == 5 ? ".txt" : ".swf";
        QFile file(all[i % all.size()] + QStringLiteral("/movie-%1").arg(i, 6, 10, QChar(u'0')) +
                   QLatin1String(ending));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
        file.write("FWS\x08", 4);
        if (i % 10 != 5) ++swf;
    }
    return swf;
}

double timeFind(const QString& root, int& found) {
    QProcess find;
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), {root, QStringLiteral("-iname"), QStringLiteral("*.swf")});
    find.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    found = static_cast<int>(find.readAllStandardOutput().count('\n'));
    return seconds;
}

// Runs `action` with a zero-interval timer that fires whenever the event loop runs.
Loop watchLoop(const std::function<void()>& action) {
    Loop loop;
    QElapsedTimer sinceRun;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceRun.nsecsElapsed();
        if (loop.runs++ == 0) loop.firstGapNs = gap;
        loop.longestGapNs = std::max(loop.longestGapNs, gap);
        sinceRun.restart();
    });
    ticker.start();
    sinceRun.start();
    action();
    loop.longestGapNs = std::max(loop.longestGapNs, sinceRun.nsecsElapsed());  // the stretch up to the end
    ticker.stop();
    return loop;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool shortForm = bench::shortForm();
    const int files = argc > 1 ? std::atoi(argv[1]) : shortForm ? 200 : 100000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : shortForm ? 20 : 5000;
    const int runs = shortForm ? 1 : 3;
    const int groups = shortForm ? 50 : 5000;
    QTemporaryDir temporary;
    const QString root = (argc > 3 ? QString::fromLocal8Bit(argv[3]) : temporary.path()) + QStringLiteral("/scan-tree");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    QElapsedTimer clock;
    clock.start();
    const int swf = makeTree(root, files, folders);
    std::printf("tree: %d files (%d SWF by name) in %d folders, made in %.1f s\n", files, swf, folders,
                clock.nsecsElapsed() / 1e9);

    int found = 0;
    timeFind(root, found);  // warms the cache for both
    double findBest = 1e9;
    for (int run = 0; run < runs; ++run) findBest = std::min(findBest, timeFind(root, found));
    std::printf("find DIR -iname '*.swf': %d paths, best of %d %.3f s\n", found, runs, findBest);

    vantorel::testing::FakeDialogs dialogs;

    // The scan's own parts without the window: the tree of folders, then the names in each.
    {
        vantorel::AddFolder::ScanSession session(dialogs, nullptr);
        session.yield = [] {};
        QStringList all{root + u'/'};
        clock.restart();
        vantorel::AddFolder::GetSubDirectories2016(all, true, session);
        const double treeSeconds = clock.nsecsElapsed() / 1e9;
        qsizetype names = 0;
        clock.restart();
        for (const QString& folder : all)
            names += vantorel::AddFolder::GetFolderFiles(folder, QStringLiteral("*.swf"), &session).size();
        std::printf("parts: %lld folders found in %.3f s, %lld names listed in %.3f s\n",
                    static_cast<long long>(all.size()), treeSeconds, static_cast<long long>(names),
                    clock.nsecsElapsed() / 1e9);
    }
    vantorel::AppServices services;
    services.dialogs = &dialogs;
    services.openUrl = [](const QUrl&, vantorel::OpenOutcome) {};
    services.drawPercent = [] { return 50; };
    services.desktopFolder = [&] { return config.path(); };
    services.endProgram = [] {};
    services.programFolder = config.path();
    vantorel::Form1 window(services);
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();

    // The list's own part: as many rows appended in folder-sized groups, with a repaint between.
    {
        QStringList group;
        for (int i = 0; i < 18; ++i)
            group << root + QStringLiteral("/top000/clips000/movie-%1.swf").arg(i, 6, 10, QChar(u'0'));
        clock.restart();
        for (int n = 0; n < groups; ++n) {
            window.inputList->appendAll(group);
            if (n % 100 == 0) QCoreApplication::processEvents();
        }
        std::printf("list: %d rows appended in groups of 18 in %.3f s\n", window.inputList->count(),
                    clock.nsecsElapsed() / 1e9);
        window.inputList->clear();
    }

    for (int run = 0; run < runs; ++run) {
        window.inputList->clear();
        dialogs.folderPicks.push_back(root);
        clock.restart();
        const Loop loop = watchLoop([&] { window.PushButton8_Click(); });
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf(
            "\"Add All SWF Files In Folder\" run %d: %d items in %.3f s; event loop ran %d times, longest gap "
            "%.1f ms\n",
            run + 1, window.inputList->count(), seconds, loop.runs, loop.longestGapNs / 1e6);
    }

    window.inputList->clear();
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(root)});
    clock.restart();
    const Loop dropLoop = watchLoop([&] { window.ListView1_OLEDragDrop(&drop); });
    std::printf("drop of the folder (every file): %d items in %.3f s; longest gap %.1f ms\n", window.inputList->count(),
                clock.nsecsElapsed() / 1e9, dropLoop.longestGapNs / 1e6);
    if (argc > 3) QDir(root).removeRecursively();
    return window.inputList->count() == files ? 0 : 1;
}
