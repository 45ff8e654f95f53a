// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell32.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/process_runner.h"

namespace vantorel::Shell32 {
namespace {

int pollMilliseconds = kPollMilliseconds;
int stopGraceMilliseconds = kStopGraceMilliseconds;

// True while a process of the group has not ended. One that ended and waits to be reaped by
// its new parent has ended.
bool groupRuns(pid_t group) {
    if (::kill(-group, 0) != 0) return false;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return true;
    bool runs = false;
    while (!runs) {
        const dirent* entry = ::readdir(proc);
        if (entry == nullptr) break;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        char path[sizeof entry->d_name + 16];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char stat[512];
        const ssize_t got = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (got <= 0) continue;
        stat[got] = '\0';
        // "pid (name) state parent group ...": the name may hold anything, so read from its end.
        const char* afterName = std::strrchr(stat, ')');
        char state = 0;
        long parent = 0, itsGroup = 0;
        if (afterName && std::sscanf(afterName + 1, " %c %ld %ld", &state, &parent, &itsGroup) == 3)
            runs = itsGroup == group && state != 'Z' && state != 'X';
    }
    ::closedir(proc);
    return runs;
}

// The children that runners are waiting for right now (one thread, so a plain list).
std::vector<ProcessRunner*>& runningChildren() {
    static std::vector<ProcessRunner*> children;
    return children;
}

class RunningChild {
public:
    explicit RunningChild(ProcessRunner& child) : child_(child) { runningChildren().push_back(&child_); }
    ~RunningChild() { std::erase(runningChildren(), &child_); }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

private:
    ProcessRunner& child_;
};

struct Progress {
    ProgressDisplay* bar;
    QString caption;
    int baseValue;
    int itemCount;
    QString errorFile;
    OutputLineHandler onOutputLine;
};

int run(const QString& program, const QStringList& arguments, const std::optional<Progress>& progress) {
    ProcessRunner child;
    ProcessRunner::Run command{.program = program, .arguments = arguments};
    // The child's output must neither fill a pipe nor reach a terminal: it goes nowhere, or its
    // error output to a file the caller reads afterwards.
    if (progress && !progress->errorFile.isEmpty()) {
        command.err = ProcessRunner::Output::ToFile;
        command.errorFile = progress->errorFile;
    }
    // Or its standard output is read line by line, when the caller follows the program by it.
    if (progress && progress->onOutputLine) {
        command.out = ProcessRunner::Output::Lines;
        QObject::connect(&child, &ProcessRunner::outputLine, &child, progress->onOutputLine);
    }
    if (!child.start(command)) return kStartFailureOffset + 1 + static_cast<int>(child.startError());
    std::optional<ProcessEnd> end;

    RunningChild registration(child);
    QEventLoop loop;
    QTimer poll;
    poll.setSingleShot(true);
    poll.setInterval(pollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&child, &ProcessRunner::ended, &loop, [&](const ProcessEnd& itsEnd) {
        end = itsEnd;
        loop.quit();
    });

    int polls = 0;
    while (!end) {
        // Window messages run while the runner waits, and the child's end ends the wait at
        // once rather than at the next poll.
        poll.start();
        if (loop.exec() != 0) {
            // The application is ending and no event loop starts any more: wait in plain
            // polls rather than spin until the child ends.
            child.waitForEnd(pollMilliseconds);
            QCoreApplication::processEvents();
        }
        if (end) break;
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
    return end->how == ProcessEnd::How::Exited ? end->exitCode : kCrashedExitCode;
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

int RunAndWait(const QString& program, const QStringList& arguments) { return run(program, arguments, std::nullopt); }

int RunAndWaitWithProgress(const QString& program, const QStringList& arguments, ProgressDisplay* progressBar,
                           const QString& caption, int baseValue, int itemCount, const QString& errorFile,
                           const OutputLineHandler& onOutputLine) {
    return run(program, arguments, Progress{progressBar, caption, baseValue, itemCount, errorFile, onOutputLine});
}

void SetStopGraceMilliseconds(int milliseconds) { stopGraceMilliseconds = std::max(0, milliseconds); }

void StopRunningChildren() {
    // Copied first: a child that ends here leaves the list when its runner returns. The ids
    // too, as an ended child has none any more; each is also the id of the child's group.
    const std::vector<ProcessRunner*> children = runningChildren();
    std::vector<pid_t> groups;
    for (ProcessRunner* child : children) {
        const auto id = static_cast<pid_t>(child->processId());
        if (id <= 0) continue;
        groups.push_back(id);
        child->askToEnd();
    }
    const QDeadlineTimer grace(stopGraceMilliseconds);
    for (ProcessRunner* child : children)
        child->waitForEnd(static_cast<int>(std::max<qint64>(1, grace.remainingTime())));
    // A child's own children (the dump tool under the probe's shell) get the same time.
    for (const pid_t group : groups)
        while (groupRuns(group) && !grace.hasExpired()) ::usleep(5000);
    // What ignored the request, or outlived the grace.
    for (const pid_t group : groups) ::kill(-group, SIGKILL);
    for (ProcessRunner* child : children) {
        child->kill();
        child->waitForEnd(1000);
    }
}

std::vector<qint64> RunningChildIds() {
    std::vector<qint64> ids;
    for (const ProcessRunner* child : runningChildren()) ids.push_back(child->processId());
    return ids;
}

}  // namespace vantorel::Shell32
