// SPDX-License-Identifier: GPL-3.0-or-later
// The command runner: exit codes, start failures, arguments passed without a shell, window
// messages during the wait, the progress caption and value, stopping children at the end.
#include "join_job/shell32.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

#include "join_fixture.h"
#include "wait_limits.h"
#include "widgets/progress_bar.h"

namespace vantorel::Shell32 {
namespace {

const QString kSh = QStringLiteral("/bin/sh");

TEST(Shell32Formulas, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},  {1.5, 2},       {2.5, 2},  {3.5, 4},   {3.33, 3},
                 {3.51, 4}, {110.333, 110}, {-0.5, 0}, {-1.5, -2}, {7, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Shell32Formulas, StepAndLimitByItemCount) {
    const struct {
        int items, step, limit;
    } cases[] = {{1, 10, 170}, {2, 5, 125}, {3, 3, 110}, {4, 2, 103}, {5, 2, 98},
                 {10, 1, 89},  {20, 0, 85}, {40, 0, 82}, {100, 0, 81}};
    for (const auto& c : cases) {
        const ProgressPlan plan = ProgressPlanFor(80, c.items);
        EXPECT_EQ(plan.step, c.step) << c.items;
        EXPECT_EQ(plan.limit, c.limit) << c.items;
    }
}

TEST(Shell32Formulas, CaptionCountsFromTheFiftiethPoll) {
    EXPECT_EQ(WaitCaption(QStringLiteral("Processing: c.swf"), 50),
              QStringLiteral("Processing: c.swf, Please wait.. 0"));
    EXPECT_EQ(WaitCaption(QStringLiteral("Processing: c.swf"), 173),
              QStringLiteral("Processing: c.swf, Please wait.. 123"));
    EXPECT_EQ(WaitCaption(QString(), 60), QStringLiteral("Please wait.. 10"));
}

TEST(Shell32Formulas, ValueAdvancesEveryPeriodUpToTheLimit) {
    const struct {
        int poll, items;
        std::optional<double> value;
    } cases[] = {
        {49, 3, std::nullopt},
        {50, 3, 80.0},
        {51, 3, std::nullopt},
        {199, 3, std::nullopt},
        {200, 3, 83.0},
        {350, 3, 86.0},
        {50 + 150 * 10, 3, 110.0},  // 80 + 30 reaches the limit
        {50 + 150 * 20, 3, 110.0},  // and stays there
        {50 + 150 * 8, 1, 160.0},   // over 100 with few inputs
        {50 + 150 * 9, 1, 170.0},
        {50 + 150 * 50, 1, 170.0},
        {200, 20, 80.0},
        {50 + 150 * 40, 20, 80.0},  // 20 or more: the value stays
        {200, 0, 80.0},             // no inputs: nothing to divide by, the value stays
    };
    for (const auto& c : cases) {
        const std::optional<double> value = WaitValue(c.poll, 80, c.items);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.poll << " " << c.items;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.poll << " " << c.items;
        }
    }
}

TEST(ProgressBarValue, KeepsRealValuesAndDrawsThemRoundedInsideTheBar) {
    const struct {
        double value;
        int drawn;
    } cases[] = {{80.0 / 9, 9}, {26.6, 27}, {80, 80}, {100, 100}, {110, 100}, {170, 100}, {-3, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        ProgressBar bar;
        bar.setValue(c.value);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(bar.value()));
        } else {
            EXPECT_EQ(bar.value(), c.value);
        }
        EXPECT_EQ(bar.QProgressBar::value(), c.drawn) << c.value;
    }
}

TEST(Shell32Run, ReturnsTheChildsExitCode) {
    const struct {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", kCrashedExitCode}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunAndWait(kSh, {QStringLiteral("-c"), QString::fromLatin1(c.script)}), c.code) << c.script;
        ProgressBar bar;
        EXPECT_EQ(RunAndWaitWithProgress(kSh, {QStringLiteral("-c"), QString::fromLatin1(c.script)}, &bar,
                                         QStringLiteral("x"), 80, 3),
                  c.code)
            << c.script;
    }
}

TEST(Shell32Run, AStartFailureReturnsANegativeCodeAndLeavesTheBarAlone) {
    ProgressBar bar;
    bar.setCaption(QStringLiteral("Processing: a.swf"));
    bar.setValue(42.5);
    const QString missing = QStringLiteral("/nonexistent/program");
    EXPECT_LT(RunAndWait(missing, {}), 0);
    EXPECT_LT(RunAndWaitWithProgress(missing, {}, &bar, QStringLiteral("other"), 80, 3), 0);
    EXPECT_LT(RunAndWaitWithProgress(QStringLiteral("/dev/null"), {}, &bar, QString(), 80, 3), 0);  // not a program
    EXPECT_EQ(bar.caption(), QStringLiteral("Processing: a.swf"));
    EXPECT_EQ(bar.value(), 42.5);
}

TEST(Shell32Run, ArgumentsReachTheChildExactlyWithoutAShell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hostile[] = {
        QStringLiteral("a b  c"),        QStringLiteral("it's \"quoted\""), QStringLiteral("$HOME ${PATH}"),
        QStringLiteral("`id` $(id)"),    QStringLiteral("new\nline"),       QStringLiteral("-o"),
        QStringLiteral("; rm -rf x &&"), QStringLiteral("*?[a]"),           QStringLiteral("ünïcødé"),
    };
    for (const QString& argument : hostile) {
        const QString out = dir.filePath(QStringLiteral("out"));
        // sh receives the argument as $1 and writes it back unchanged.
        EXPECT_EQ(RunAndWait(kSh, {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > \"$2\""),
                                   QStringLiteral("sh"), argument, out}),
                  0);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), argument);
    }
}

// A child that ends once `flag` exists, or fails after five minutes: the test, not the clock,
// decides when it ends, so a busy machine only makes the wait longer.
QStringList untilFlagExists(const QString& flag) {
    return {QStringLiteral("-c"),
            QStringLiteral("i=0; while [ ! -e \"$0\" ] && [ $i -lt 6000 ]; do sleep 0.05; i=$((i+1)); done; "
                           "[ -e \"$0\" ]"),
            flag};
}

void createFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.close();
}

// Records every call the runner makes, and can act on a caption when it is shown.
class RecordingDisplay : public ProgressDisplay {
public:
    void setCaption(const QString& caption) override {
        captions << caption;
        if (onCaption) onCaption(caption);
    }
    void setValue(double value) override { values.push_back(value); }

    QStringList captions;
    std::vector<double> values;
    std::function<void(const QString&)> onCaption;
};

// Polls every millisecond for the test's lifetime.
class FastPolls {
public:
    FastPolls() { SetPollMilliseconds(1); }
    ~FastPolls() { SetPollMilliseconds(kPollMilliseconds); }
    FastPolls(const FastPolls&) = delete;
    FastPolls& operator=(const FastPolls&) = delete;
};

TEST(Shell32Run, WindowMessagesRunDuringTheWait) {
    // The child ends only after the fifth tick of a timer, which a blocked wait would never run.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flag = dir.filePath(QStringLiteral("ticked"));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5) createFile(flag);
    });
    timer.start(10);
    EXPECT_EQ(RunAndWait(kSh, untilFlagExists(flag)), 0);
    EXPECT_GE(ticks, 5);
}

TEST(Shell32Run, AShortWaitLeavesTheCaptionAloneAndRestoresItAfterwards) {
    // Fewer than fifty polls (at 100 ms each a busy machine only makes them fewer): only the
    // caption put back at the end reaches the display.
    const struct {
        QString caption, after;
    } cases[] = {{QStringLiteral("Processing: c.swf"), QStringLiteral("Processing: c.swf")},
                 {QString(), QStringLiteral("Progress Bar")}};
    for (const auto& c : cases) {
        RecordingDisplay display;
        EXPECT_EQ(RunAndWaitWithProgress(kSh, {QStringLiteral("-c"), QStringLiteral("sleep 0.3")}, &display, c.caption,
                                         80, 3),
                  0);
        EXPECT_EQ(display.captions, QStringList{c.after});
        EXPECT_TRUE(display.values.empty());
    }
}

TEST(Shell32Run, ALongWaitCountsInTheCaptionAndMovesTheValueToTheBase) {
    // The child runs until the caption has counted to 2, that is past the fifty-second poll.
    FastPolls fast;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flag = dir.filePath(QStringLiteral("counted"));
    RecordingDisplay display;
    display.onCaption = [&](const QString& caption) {
        if (caption == QStringLiteral("Processing: c.swf, Please wait.. 2")) createFile(flag);
    };
    EXPECT_EQ(RunAndWaitWithProgress(kSh, untilFlagExists(flag), &display, QStringLiteral("Processing: c.swf"), 80, 3),
              0);
    ASSERT_GE(display.captions.size(), 4);
    EXPECT_EQ(display.captions.mid(0, 3), (QStringList{QStringLiteral("Processing: c.swf, Please wait.. 0"),
                                                       QStringLiteral("Processing: c.swf, Please wait.. 1"),
                                                       QStringLiteral("Processing: c.swf, Please wait.. 2")}));
    EXPECT_EQ(display.captions.back(), QStringLiteral("Processing: c.swf"));
    // Set to the base at the fiftieth poll; the next step comes 150 polls later.
    ASSERT_FALSE(display.values.empty());
    EXPECT_EQ(display.values.front(), 80);
}

TEST(Shell32Run, WaitsWithoutSpinningWhenTheApplicationIsEnding) {
    // Once the application was told to exit, no event loop runs any more; a runner that only
    // relied on one would never see the child end and hang here.
    QCoreApplication::exit(0);
    const std::clock_t before = std::clock();
    const int code = RunAndWait(kSh, {QStringLiteral("-c"), QStringLiteral("sleep 0.5; exit 4")});
    const double cpuSeconds = double(std::clock() - before) / CLOCKS_PER_SEC;
    // Back to normal for the tests that follow: a full run of the application's loop resets it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(code, 4);
    EXPECT_LT(cpuSeconds, 0.25) << "the wait spun instead of sleeping";
}

TEST(Shell32Run, WithoutABarItOnlyWaits) {
    EXPECT_EQ(RunAndWaitWithProgress(kSh, {QStringLiteral("-c"), QStringLiteral("exit 7")}, nullptr, QString(), 80, 3),
              7);
}

TEST(Shell32Run, StoppingRunningChildrenEndsTheWaitAndTheirOwnChildren) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
    qint64 grandchild = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QFile file(pidFile);
        if (grandchild == 0 && file.open(QIODevice::ReadOnly)) {
            grandchild = file.readAll().trimmed().toLongLong();
            if (grandchild > 0) StopRunningChildren();
        }
    });
    watch.start(10);
    const int code =
        RunAndWait(kSh, {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > \"$0\"; wait"), pidFile});
    EXPECT_EQ(code, kCrashedExitCode) << "the wait should end when the child is stopped, not when it ends";
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(testing::processGone(grandchild));
    StopRunningChildren();  // nothing running any more: no effect
}

TEST(Shell32Run, StoppingAsksChildrenToEndAndWaitsForThemBeforeKillingWhatIgnoresIt) {
    // A child and its own child (as the probe's shell runs the dump tool) that each answer the
    // request to end (SIGTERM) by leaving a word and ending, or ignore it.
    const struct {
        const char* description;
        const char* onRequest;  // the shell's trap for SIGTERM
        int graceMs;
        bool answers;
    } cases[] = {
        {"children that end when asked", "echo asked > \"$1/asked.$$\"; exit 0", testing::kChildWaitMs, true},
        {"children that ignore the request", "", 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString script = dir.filePath(QStringLiteral("child.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArrayLiteral("trap '") + c.onRequest +
                   "' TERM\n"
                   "if [ \"$2\" = parent ]; then sh \"$0\" \"$1\" child & fi\n"
                   "echo $$ >> \"$1/pids\"\n"
                   "while :; do sleep 0.01; done\n");
        file.close();
        testing::ScopedStopGrace grace(c.graceMs);
        std::vector<qint64> pids;
        bool endedOnReturn = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pids.empty()) return;
            QFile list(dir.filePath(QStringLiteral("pids")));
            if (!list.open(QIODevice::ReadOnly)) return;
            const QList<QByteArray> lines = list.readAll().trimmed().split('\n');
            if (lines.size() < 2) return;
            for (const QByteArray& line : lines) pids.push_back(line.toLongLong());
            StopRunningChildren();
            // Waited for: a child that ends when asked has ended by now, and its own child too.
            endedOnReturn = std::all_of(pids.begin(), pids.end(), testing::processEnded);
        });
        watch.start(10);
        const int code = RunAndWait(kSh, {script, dir.path(), QStringLiteral("parent")});
        ASSERT_EQ(pids.size(), 2u);
        for (const qint64 pid : pids) {
            EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("asked.%1").arg(pid))), c.answers) << pid;
            EXPECT_TRUE(testing::processGone(pid)) << pid;
        }
        if (c.answers) {
            EXPECT_TRUE(endedOnReturn);
            EXPECT_EQ(code, 0);
        } else {
            EXPECT_EQ(code, kCrashedExitCode);
        }
    }
}

}  // namespace
}  // namespace vantorel::Shell32
