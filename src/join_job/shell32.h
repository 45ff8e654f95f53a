// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/progress_display.h"

// The command runner: starts a program as a child process and waits for it on the GUI thread
// while pending window messages run, so the window stays responsive.
namespace vantorel::Shell32 {

// Added to the number of a start failure to form the (negative) result.
inline constexpr int kStartFailureOffset = -2147221504;
// The longest a single wait for the child lasts before the runner looks at it again.
inline constexpr int kPollMilliseconds = 100;
// Polls after which the progress caption starts counting.
inline constexpr int kQuietPolls = 50;
// Polls between two advances of the progress value.
inline constexpr int kValuePeriod = 150;
// The result for a child that did not end by itself (killed by a signal).
inline constexpr int kCrashedExitCode = 255;

// Sets the time between polls for the runs that follow (kPollMilliseconds until set). The counts
// of a long wait are made in polls, so tests shorten them to reach fifty polls without waiting
// five seconds of a machine's time that may be busy.
void SetPollMilliseconds(int milliseconds);

// Nearest whole number, halves going to the even neighbour.
double RoundHalfEven(double value);

// How the progress value advances during a long wait.
struct ProgressPlan {
    int step;   // added every kValuePeriod polls
    int limit;  // the value never goes past this
};
ProgressPlan ProgressPlanFor(int baseValue, int itemCount);

// The caption after `poll` polls (poll >= kQuietPolls).
QString WaitCaption(const QString& caption, int poll);

// The value to show after `poll` polls, when this poll advances it (poll - kQuietPolls a
// multiple of kValuePeriod); otherwise nothing.
std::optional<double> WaitValue(int poll, int baseValue, int itemCount);

// Runs the program with the arguments (no shell) and waits until it has ended. Returns its exit
// code, kCrashedExitCode when it was killed, or kStartFailureOffset plus a small number when it
// could not be started.
int RunAndWait(const QString& program, const QStringList& arguments);

// As RunAndWait; with a progress display, a wait longer than kQuietPolls polls counts in the
// caption and advances the value every kValuePeriod polls. The display is left untouched when the
// program cannot be started; otherwise its caption is set back at the end.
// `errorFile`, when given, receives the program's error output (replaced, not appended to).
// `onOutputLine`, when given, hears each line of the program's standard output as it comes
// (without its line end), all of them before the call returns; otherwise that output is dropped.
using OutputLineHandler = std::function<void(const QByteArray& line)>;
int RunAndWaitWithProgress(const QString& program, const QStringList& arguments, ProgressDisplay* progress,
                           const QString& caption, int baseValue, int itemCount, const QString& errorFile = {},
                           const OutputLineHandler& onOutputLine = {});

// How long, in all, the children asked to end at the program's end may take before they are killed.
inline constexpr int kStopGraceMilliseconds = 5000;

// Sets that time for the stops that follow (kStopGraceMilliseconds until set): tests that watch
// a child end by itself on the request give it a time only a fault reaches, tests of a child
// that ignores it a short one.
void SetStopGraceMilliseconds(int milliseconds);

// Ends every child (with its own children) that a runner is waiting for at this moment, for the
// program's end, which must leave nothing running behind. Each child's group is asked to end
// first (SIGTERM), so a tool can remove what it has half written, and waited for until the grace
// is over; whatever of the groups still runs then is killed. Returns once the children have ended.
void StopRunningChildren();

// The process ids of the children that runners are waiting for at this moment.
std::vector<qint64> RunningChildIds();

}  // namespace vantorel::Shell32
