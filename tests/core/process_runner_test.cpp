// SPDX-License-Identifier: GPL-3.0-or-later
// The process runner: where the child's output goes, how its end is told (exit, crash, time
// limit), a program that cannot start, and that ending a runner ends the child's whole group.
#include "core/process_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "wait_limits.h"

namespace vantorel {
namespace {

const QString kSh = QStringLiteral("/bin/sh");

// Runs the command to its end, as the window's event loop would.
std::optional<ProcessEnd> runToEnd(ProcessRunner::Run run) {
    ProcessRunner runner;
    std::optional<ProcessEnd> end;
    // The connection is made before the start, so even a child that ends at once cannot be missed.
    QObject::connect(&runner, &ProcessRunner::ended, [&](const ProcessEnd& itsEnd) { end = itsEnd; });
    // An empty result stands for two things, a program that did not start and a child that gave no
    // end within the limit. Callers therefore assert the result before they look into it.
    if (!runner.start(run)) return std::nullopt;
    const QDeadlineTimer limit(testing::kChildWaitMs);
    while (!end && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return end;
}

// Only the program and its arguments are set here. Output handling and time limit keep their
// defaults until the caller fills them in.
ProcessRunner::Run shell(const char* script) {
    return {.program = kSh, .arguments = {QStringLiteral("-c"), QString::fromLatin1(script)}};
}

TEST(ProcessRunner, TellsHowTheChildEndedAndKeepsOnlyTheOutputAskedFor) {
    using How = ProcessEnd::How;
    using Output = ProcessRunner::Output;
    // A limit of 0 means none, and the exit code is 0 for a crash or a time limit, so the code
    // says something only together with Exited. In the last row, exec lets sleep take the shell's
    // place, and "begun" must survive although the child is stopped after 200 ms.
    const struct {
        const char* script;
        Output out, err;
        int timeLimitMs;
        How how;
        int exitCode;
        const char* keptOut;
        const char* keptErr;
    } cases[] = {
        {"echo out; echo err >&2; exit 3", Output::Kept, Output::Kept, 0, How::Exited, 3, "out\n", "err\n"},
        {"echo out; echo err >&2", Output::Kept, Output::Dropped, 0, How::Exited, 0, "out\n", ""},
        {"echo out; echo err >&2", Output::Dropped, Output::Kept, 0, How::Exited, 0, "", "err\n"},
        {"read line; echo \"[$line]\"", Output::Kept, Output::Dropped, 0, How::Exited, 0, "[]\n", ""},  // no input
        {"kill -9 $$", Output::Kept, Output::Kept, 0, How::Crashed, 0, "", ""},
        {"echo begun; exec sleep 30", Output::Kept, Output::Dropped, 200, How::TimedOut, 0, "begun\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ProcessRunner::Run run = shell(c.script);
        run.out = c.out;
        run.err = c.err;
        run.timeLimitMs = c.timeLimitMs;
        const std::optional<ProcessEnd> end = runToEnd(run);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->how, c.how);
        EXPECT_EQ(end->exitCode, c.exitCode);
        EXPECT_EQ(end->out, QByteArray(c.keptOut));
        EXPECT_EQ(end->err, QByteArray(c.keptErr));
    }
}

TEST(ProcessRunner, WritesErrorOutputToAFileItReplaces) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString errors = dir.filePath(QStringLiteral("errors.txt"));
    QFile before(errors);
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("what an earlier run wrote, longer than this one\n");
    // Closing flushes the text to disk before the child starts. Otherwise the buffered bytes could
    // reach the file after the child's own output.
    before.close();
    ProcessRunner::Run run = shell("echo why >&2; exit 1");
    run.err = ProcessRunner::Output::ToFile;
    run.errorFile = errors;
    const std::optional<ProcessEnd> end = runToEnd(run);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->exitedWith(1));
    // Output sent to a file is not kept in memory as well.
    EXPECT_TRUE(end->err.isEmpty());
    QFile after(errors);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The earlier text was longer, so reading exactly "why" and a line feed shows that the file
    // was emptied and not just overwritten from the start.
    EXPECT_EQ(after.readAll(), QByteArray("why\n"));
}

// A child that reports as it goes is heard line by line while it runs: it writes its first line,
// then waits until the test has heard it (a file the test makes then), then writes the rest and
// a last line without a line end.
TEST(ProcessRunner, TellsStandardOutputLineByLineAsItComes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString heard = dir.filePath(QStringLiteral("heard"));
    // After the script, sh takes the next argument as $0, hence the extra "sh" that makes the path
    // of the heard file $1. The waiting loop is bounded too: kChildWaitMs / 10 rounds of 10 ms
    // each make about kChildWaitMs, after which the child goes on by itself and does not hang if
    // the test never answers.
    ProcessRunner::Run run = {
        .program = kSh,
        .arguments = {QStringLiteral("-c"),
                      QStringLiteral("echo 'read 1 2'; i=0; while [ ! -e \"$1\" ] && [ $i -lt %1 ]; do sleep 0.01; "
                                     "i=$((i+1)); done; printf 'read 2 2\\n\\ndone\\nno end'")
                          .arg(testing::kChildWaitMs / 10),
                      QStringLiteral("sh"), heard},
        .out = ProcessRunner::Output::Lines};
    ProcessRunner runner;
    QList<QByteArray> lines;
    bool endedBeforeFirstLine = false;
    std::optional<ProcessEnd> end;
    QObject::connect(&runner, &ProcessRunner::outputLine, [&](const QByteArray& line) {
        if (lines.isEmpty()) {
            // Whether the end was already told is noted at the first line, since both values are
            // set by the time the loop below is over.
            endedBeforeFirstLine = bool(end);
            // Opening for writing creates the empty file, and its existence is the signal that
            // lets the child go on.
            QFile(heard).open(QIODevice::WriteOnly);
        }
        lines << line;
    });
    QObject::connect(&runner, &ProcessRunner::ended, [&](const ProcessEnd& itsEnd) { end = itsEnd; });
    ASSERT_TRUE(runner.start(run));
    const QDeadlineTimer limit(testing::kChildWaitMs);
    while (!end && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(end);
    EXPECT_FALSE(endedBeforeFirstLine) << "the first line is heard while the child waits for it to be";
    EXPECT_TRUE(end->exitedWith(0));
    // The blank line is told as an empty array, and the last piece without a line end is told as a
    // line of its own.
    EXPECT_EQ(lines, (QList<QByteArray>{"read 1 2", "read 2 2", "", "done", "no end"}));
    EXPECT_TRUE(end->out.isEmpty()) << "told lines are not kept again";
}

TEST(ProcessRunner, SaysWhyAProgramCannotStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProcessRunner runner;
    bool ended = false;
    QObject::connect(&runner, &ProcessRunner::ended, [&] { ended = true; });
    EXPECT_FALSE(runner.start({.program = dir.filePath(QStringLiteral("no such tool"))}));
    EXPECT_EQ(runner.startError(), QProcess::FailedToStart);
    EXPECT_FALSE(runner.startErrorText().isEmpty());
    // One pass of the event loop delivers an end that was only queued. Without it the check below
    // could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended) << "a program that never ran has no end to tell";
}

// Polls the process table every 10 ms until the process is gone or the time is up. A missing entry
// counts as ended, and so does state Z or X: a killed process whose parent has gone can stay
// listed until something collects it.
bool endsWithin(qint64 pid, int milliseconds) {
    const QDeadlineTimer limit(milliseconds);
    while (!limit.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray line = stat.readAll();
        // The name in parentheses may itself hold spaces or parentheses, so the last closing one
        // is searched for. In "123 (sleep) S 1" it is at index 10 and the state letter two
        // further, at 12.
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X')) return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(ProcessRunner, EndingTheRunnerOrTheTimeLimitEndsWhatTheChildStarted) {
    for (const bool byTimeLimit : {false, true}) {
        SCOPED_TRACE(byTimeLimit ? "time limit" : "runner destroyed");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pidFile = dir.filePath(QStringLiteral("grandchild"));
        // The limit is a timer of the event loop: it cannot expire before the loop runs again,
        // which is after the child has started its own.
        const ProcessRunner::Run run{
            .program = kSh,
            .arguments = {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $! > \"$0\"; wait"), pidFile},
            .timeLimitMs = byTimeLimit ? 1 : 0};
        qint64 grandchild = 0;
        // One deadline covers both waits below, for the process ID and for the end.
        const QDeadlineTimer limit(testing::kChildWaitMs);
        {
            // The inner block sets the moment at which the runner is destroyed. In the first round
            // that alone has to end the processes, as no limit is set.
            ProcessRunner runner;
            std::optional<ProcessEnd> end;
            QObject::connect(&runner, &ProcessRunner::ended, [&](const ProcessEnd& itsEnd) { end = itsEnd; });
            ASSERT_TRUE(runner.start(run));
            // This loop sleeps and does not process events, so the limit of 1 ms cannot strike
            // before the ID is known. A file that exists but is still empty converts to 0 and is
            // read again.
            while (grandchild == 0 && !limit.hasExpired()) {
                QFile file(pidFile);
                if (file.open(QIODevice::ReadOnly)) grandchild = file.readAll().trimmed().toLongLong();
                QThread::msleep(10);
            }
            ASSERT_GT(grandchild, 0);
            while (byTimeLimit && !end && !limit.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (byTimeLimit) {
                ASSERT_TRUE(end);
                EXPECT_EQ(end->how, ProcessEnd::How::TimedOut);
            }
        }
        // The shell was started by the runner, but the sleep of 600 seconds was started by the
        // shell. Ending only the direct child would leave it running.
        EXPECT_TRUE(endsWithin(grandchild, testing::kChildWaitMs)) << "the child's own child outlived it";
    }
}

}  // namespace
}  // namespace vantorel
