// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell32.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>


namespace vantorel::Shell32 {
namespace {

int pollMilliseconds = kPollMilliseconds;

// The children that runners are waiting for right now (one thread, so a plain list).
std::vector<QProcess*>& runningChildren() {
    static std::vector<QProcess*> children;
    return children;
}

class RunningChild {
public:
    explicit RunningChild(QProcess& process) : process_(process) { runningChildren().push_back(&process_); }
    ~RunningChild() { std::erase(runningChildren(), &process_); }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

private:
    QProcess& process_;
};

struct Progress {
    ProgressDisplay* bar;
    QString caption;
    int baseValue;
    int itemCount;
    QString errorFile;
};

int run(const QString& program, const QStringList& arguments, const std::optional<Progress>& progress) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child's output must neither fill a pipe nor reach a terminal: it goes nowhere, or its
    // error output to a file the caller reads afterwards.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(progress && !progress->errorFile.isEmpty() ? progress->errorFile
                                                                            : QProcess::nullDevice());
    // A group of its own, so stopping the child also stops whatever it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(-1)) return kStartFailureOffset + 1 + static_cast<int>(process.error());

    RunningChild registration(process);
    QEventLoop loop;
    QTimer poll;
    poll.setSingleShot(true);
    poll.setInterval(pollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    int polls = 0;
    while (process.state() != QProcess::NotRunning) {
        // Window messages run while the runner waits, and the child's end ends the wait at
        // once rather than at the next poll.
        poll.start();
        if (loop.exec() != 0) {
            // The application is ending and no event loop starts any more: wait in plain
            // polls rather than spin until the child ends.
            process.waitForFinished(pollMilliseconds);
            QCoreApplication::processEvents();
        }
        if (process.state() == QProcess::NotRunning) break;
        if (!progress || progress->bar == nullptr) continue;
        ++polls;
        if (polls < kQuietPolls) continue;
        progress->bar->setCaption(WaitCaption(progress->caption, polls));
        if (const std::optional<double> value = WaitValue(polls, progress->baseValue, progress->itemCount))
            progress->bar->setValue(*value);
    }
    poll.stop();

    if (progress && progress->bar != nullptr)
        progress->bar->setCaption(progress->caption.isEmpty() ? QStringLiteral("Progress Bar") : progress->caption);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : kCrashedExitCode;
}

}  // namespace

void SetPollMilliseconds(int milliseconds) { pollMilliseconds = std::max(1, milliseconds); }

double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) return below + 1;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

ProgressPlan ProgressPlanFor(int baseValue, int itemCount) {
    if (itemCount <= 0) return {0, baseValue};  // nothing to divide by: the value stays put
    const double share = 100.0 / itemCount;
    const double step = RoundHalfEven(share / 10);
    const double limit = RoundHalfEven(share + baseValue - step);
    return {static_cast<int>(step), static_cast<int>(limit)};
}

QString WaitCaption(const QString& caption, int poll) {
    return caption + (caption.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Please wait.. ") +
           QString::number(poll - kQuietPolls);
}

std::optional<double> WaitValue(int poll, int baseValue, int itemCount) {
    const int counted = poll - kQuietPolls;
    if (counted < 0 || counted % kValuePeriod != 0) return std::nullopt;
    const ProgressPlan plan = ProgressPlanFor(baseValue, itemCount);
    const double value = static_cast<double>(counted) / kValuePeriod * plan.step + baseValue;
    return value < plan.limit ? value : static_cast<double>(plan.limit);
}

int RunAndWait(const QString& program, const QStringList& arguments) {
    return run(program, arguments, std::nullopt);
}

int RunAndWaitWithProgress(const QString& program, const QStringList& arguments, ProgressDisplay* progressBar, const QString& caption, int baseValue, int itemCount,
                           const QString& errorFile) {
    return run(program, arguments, Progress{progressBar, caption, baseValue, itemCount, errorFile});
}

void StopRunningChildren() {
    // Copied first: a child that ends here leaves the list when its runner returns.
    const std::vector<QProcess*> children = runningChildren();
    for (QProcess* child : children) {
        const qint64 id = child->processId();
        if (id > 0) ::kill(-static_cast<pid_t>(id), SIGKILL);
        child->kill();
    }
    for (QProcess* child : children) child->waitForFinished(1000);
}

std::vector<qint64> RunningChildIds() {
    std::vector<qint64> ids;
    for (const QProcess* child : runningChildren()) ids.push_back(child->processId());
    return ids;
}

}  // namespace vantorel::Shell32
