// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The combine tool's progress on the window's bar: the tool writes a line per event on its
// standard output ("read N TOTAL", "joined", "written BYTES TOTAL", "done"), and the bar moves
// through the share it has while the tool runs.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/progress_display.h"

namespace vantorel::Join {

// Put ahead of the combine tool's arguments: its progress lines on its standard output.
QStringList CombineProgressArguments();

// How far the join is after the tool's line, from 0 to 1: reading the inputs takes the first
// two fifths, joining them in memory then the next twentieth, writing the output the next half
// and naming it the rest. Nothing for a line that tells no progress.
std::optional<double> CombineProgressOf(const QByteArray& line);

// What the bar shows during the combine. The command runner's own values (its slow creep on a
// long wait) and the tool's progress meet here, and the bar shows the further of the two, so
// neither moves it back; the captions pass through unchanged.
class CombineProgress : public ProgressDisplay {
public:
    // from: the bar's value as the tool starts; to: its value once the tool is done.
    CombineProgress(ProgressDisplay& bar, double from, double to);

    void setCaption(const QString& caption) override { bar_.setCaption(caption); }
    void setValue(double value) override;
    // A line of the tool's standard output.
    void tell(const QByteArray& line);

private:
    void show();

    ProgressDisplay& bar_;
    double from_, to_;
    double runnerValue_, toolValue_;
    std::optional<double> shown_;
};

}  // namespace vantorel::Join
