// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/process_runner.h"

#include <signal.h>
#include <unistd.h>

namespace vantorel {

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        kill();
    });
    connect(&process_, &QProcess::finished, this, &ProcessRunner::report);
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] {
        if (run_.out == Output::Lines) tellLines(false);
    });
}

ProcessRunner::~ProcessRunner() {
    if (!running()) return;
    process_.disconnect(this);
    signalGroup(SIGKILL);
    process_.kill();
    process_.waitForFinished(1000);
}

bool ProcessRunner::start(const Run& run) {
    run_ = run;
    timedOut_ = false;
    process_.setProgram(run.program);
    process_.setArguments(run.arguments);
    // Output that is not kept must neither fill a pipe nor reach a terminal.
    process_.setStandardInputFile(QProcess::nullDevice());
    if (run.out != Output::Kept && run.out != Output::Lines) process_.setStandardOutputFile(QProcess::nullDevice());
    if (run.err == Output::ToFile)
        process_.setStandardErrorFile(run.errorFile);
    else if (run.err == Output::Dropped)
        process_.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so ending the child also ends whatever it started.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start(QIODevice::ReadOnly);
    if (!process_.waitForStarted(-1)) {
        startError_ = process_.error();
        startErrorText_ = process_.errorString();
        return false;
    }
    if (run.timeLimitMs > 0) limit_.start(run.timeLimitMs);
    return true;
}

void ProcessRunner::signalGroup(int signal) {
    const auto group = static_cast<pid_t>(process_.processId());
    if (group > 0) ::kill(-group, signal);
}

void ProcessRunner::askToEnd() { signalGroup(SIGTERM); }

void ProcessRunner::kill() {
    signalGroup(SIGKILL);
    process_.kill();
}

bool ProcessRunner::waitForEnd(int milliseconds) { return !running() || process_.waitForFinished(milliseconds); }

void ProcessRunner::tellLines(bool ended) {
    process_.setReadChannel(QProcess::StandardOutput);
    while (process_.canReadLine()) {
        QByteArray line = process_.readLine();
        line.chop(1);
        emit outputLine(line);
    }
    if (ended && process_.bytesAvailable() > 0) emit outputLine(process_.readAllStandardOutput());
}

void ProcessRunner::report(int exitCode, QProcess::ExitStatus status) {
    limit_.stop();
    if (run_.out == Output::Lines) tellLines(true);
    ProcessEnd end;
    end.how = status == QProcess::NormalExit ? ProcessEnd::How::Exited
              : timedOut_                    ? ProcessEnd::How::TimedOut
                                             : ProcessEnd::How::Crashed;
    end.exitCode = status == QProcess::NormalExit ? exitCode : 0;
    if (run_.out == Output::Kept) end.out = process_.readAllStandardOutput();
    if (run_.err == Output::Kept) end.err = process_.readAllStandardError();
    emit ended(end);
}

}  // namespace vantorel
