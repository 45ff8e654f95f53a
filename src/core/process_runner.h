// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the program runs a helper program (the join's tools, the facts' dump, the join
// preview): no shell, nothing from the terminal, a process group of its own, its output kept,
// dropped or written to a file, an optional time limit, and its end told once.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace vantorel {

// How a child ended, and what it wrote where that was kept.
struct ProcessEnd {
    enum class How {
        Exited,    // by itself: exitCode holds
        Crashed,   // killed by a signal, or stopped
        TimedOut,  // ended by the runner at the time limit
    };
    How how = How::Exited;
    int exitCode = 0;
    QByteArray out, err;  // empty unless kept
    bool exitedWith(int code) const { return how == How::Exited && exitCode == code; }
};

class ProcessRunner : public QObject {
    Q_OBJECT

public:
    // Lines: read as it comes and told a line at a time by outputLine(), for a child that reports
    // its progress there (standard output only).
    enum class Output { Dropped, Kept, ToFile, Lines };
    struct Run {
        QString program{};
        QStringList arguments{};
        Output out = Output::Dropped;
        Output err = Output::Dropped;
        QString errorFile{};  // with err = ToFile: replaced, not appended to
        int timeLimitMs = 0;  // 0: none
    };

    explicit ProcessRunner(QObject* parent = nullptr);
    // A child still running is killed with its group: nothing of it outlives its runner.
    ~ProcessRunner() override;
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Starts the program and returns once it runs (true) or has failed to start (false, with
    // startError() and startErrorText() saying why). Once started, ended() comes exactly once.
    bool start(const Run& run);
    QProcess::ProcessError startError() const { return startError_; }
    QString startErrorText() const { return startErrorText_; }

    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Also the id of the child's group; 0 when it does not run.
    qint64 processId() const { return process_.processId(); }

    // Asks the child's group to end (SIGTERM), so a tool can remove what it has half written.
    void askToEnd();
    // Kills the child's group at once; ended() still comes, as Crashed.
    void kill();
    // Waits at most this long for the end, without window messages; true when it has ended.
    bool waitForEnd(int milliseconds);

signals:
    // A line of standard output with Output::Lines, without its line end; a last line without
    // one comes when the child has ended. All come before ended().
    void outputLine(const QByteArray& line);
    void ended(const vantorel::ProcessEnd& end);

private:
    void signalGroup(int signal);
    void report(int exitCode, QProcess::ExitStatus status);
    void tellLines(bool ended);

    QProcess process_;
    QTimer limit_;
    bool timedOut_ = false;
    Run run_;
    QProcess::ProcessError startError_ = QProcess::UnknownError;
    QString startErrorText_;
};

}  // namespace vantorel
