// SPDX-License-Identifier: GPL-3.0-or-later
// The whole "Start Joining" job on many inputs of about 1 MB, next to the run time of the tools
// alone on the same inputs: what the job adds per input (copying, the probe script, starting the
// children, noticing their end, reading the dump's first line, removing files) is the
// difference. Not part of the test run; its short form is (BENCH_SHORT=1: 3 inputs of 10 KB, one
// run, unless INPUTS or RUNS are given).
//   [BENCH_SHORT=1] join_bench [INPUTS=100] [RUNS=3]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/form1.h"
#include "fake_dialogs.h"
#include "join_job/work_folder.h"
#include "short_form.h"
#include "test_movies.h"
#include "widgets/input_list_view.h"

extern char** environ;

namespace {

double seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e9; }

// Runs a program directly (no shell, no Qt), its standard output into `out`; returns seconds.
double timedRun(std::vector<QByteArray> argv, const QByteArray& out) {
    std::vector<char*> args;
    for (QByteArray& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "join_bench: cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = seconds(clock);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "join_bench: %s failed\n", args[0]);
        std::exit(1);
    }
    return elapsed;
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "join_bench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.close();
    if (executable) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const bool shortForm = bench::shortForm();
    const int count = argc > 1 ? std::atoi(argv[1]) : shortForm ? 3 : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : shortForm ? 1 : 3;
    if (count < 1 || count > 200 || runs < 1) {
        std::fprintf(stderr, "usage: join_bench [INPUTS (1-200)] [RUNS]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString inFolder = dir.filePath(QStringLiteral("in"));
    const QString outFolder = dir.filePath(QStringLiteral("out"));
    const QString tempFolder = dir.filePath(QStringLiteral("temp"));
    const QString toolFolder = dir.filePath(QStringLiteral("tools"));
    for (const QString& folder : {inFolder, outFolder, tempFolder, toolFolder}) QDir().mkpath(folder);
    qputenv("TEMP", QFile::encodeName(tempFolder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));

    // 200 blocks (600 characters) of about 5 KB: 1 MB an input, and 100 inputs still fit the
    // 65535 characters of one file. The short form: 20 blocks of 500 bytes.
    const fixtures::Bytes movie =
        shortForm ? vantorel::testing::largeMovie(20, 500) : vantorel::testing::largeMovie(200, 5000);
    const QByteArray bytes(reinterpret_cast<const char*>(movie.data()), qsizetype(movie.size()));
    QStringList inputs;
    for (int i = 0; i < count; ++i) {
        inputs << inFolder + QStringLiteral("/input %1.swf").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(inputs.back(), bytes);
    }

    // The tools alone, as the job runs them: swfdump -D into a file for each input, then
    // swfcombine on all of them.
    const QString combineTool = toolFolder + QStringLiteral("/swfcombine");
    const QString dumpTool = toolFolder + QStringLiteral("/swfdump");
    writeFile(combineTool, vantorel::Join::LoadEmbeddedTool(101), true);
    writeFile(dumpTool, vantorel::Join::LoadEmbeddedTool(102), true);
    const QByteArray dumpOut = QFile::encodeName(toolFolder + QStringLiteral("/dump.txt"));
    double bestDump = 1e9, bestCombine = 1e9;
    for (int run = 0; run < runs; ++run) {
        double dump = 0;
        for (const QString& input : inputs)
            dump += timedRun({QFile::encodeName(dumpTool), "-D", QFile::encodeName(input)}, dumpOut);
        std::vector<QByteArray> combine{QFile::encodeName(combineTool), "-o",
                                        QFile::encodeName(outFolder + QStringLiteral("/alone.swf")), "-a"};
        for (const QString& input : inputs) combine.push_back(QFile::encodeName(input));
        bestDump = std::min(bestDump, dump);
        bestCombine = std::min(bestCombine, timedRun(combine, "/dev/null"));
    }
    const qint64 dumpSize = QFileInfo(QFile::decodeName(dumpOut)).size();

    // The whole job through the window.
    vantorel::testing::FakeDialogs dialogs;
    vantorel::AppServices services;
    services.dialogs = &dialogs;
    services.programFolder = dir.path();
    vantorel::Form1 window(services);
    window.Text2->setText(outFolder);
    window.inputList->appendAll(inputs);
    double bestJob = 1e9;
    for (int run = 0; run < runs; ++run) {
        dialogs.messages.clear();
        QElapsedTimer clock;
        clock.start();
        window.PushButton11_Click();
        bestJob = std::min(bestJob, seconds(clock));
        if (dialogs.messageTexts() != QStringList{QStringLiteral("Done.")}) {
            std::fprintf(stderr, "join_bench: the job did not succeed: %s\n",
                         qPrintable(dialogs.messageTexts().join(QStringLiteral(" | "))));
            return 1;
        }
    }

    const double tools = bestDump + bestCombine;
    std::printf("%d inputs of %.2f MB (dump of one: %.1f MB), best of %d runs:\n", count, double(bytes.size()) / 1e6,
                double(dumpSize) / 1e6, runs);
    std::printf("  whole job            %7.3f s\n", bestJob);
    std::printf("  tools alone          %7.3f s  (swfdump -D %.3f s, swfcombine %.3f s)\n", tools, bestDump,
                bestCombine);
    std::printf("  overhead per input   %7.2f ms  (goal: under 20 ms)\n", (bestJob - tools) / count * 1000);
    return 0;
}
