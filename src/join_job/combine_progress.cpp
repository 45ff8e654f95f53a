// SPDX-License-Identifier: GPL-3.0-or-later
#include "combine_progress.h"

#include <algorithm>

namespace vantorel::Join {

namespace {

// The shares of the bar's part: where each step of the join begins.
constexpr double kJoinedAt = 0.40, kWritingAt = 0.45, kWrittenAt = 0.95;

// "WORD N TOTAL" with 0 <= N <= TOTAL and TOTAL > 0: N / TOTAL.
std::optional<double> countOf(const QList<QByteArray>& words) {
    if (words.size() != 3) return std::nullopt;
    bool doneOk = false, totalOk = false;
    // toULongLong refuses a minus sign as well as text and overflow, so a negative count fails
    // here and never wraps to a huge number.
    const qulonglong done = words[1].toULongLong(&doneOk), total = words[2].toULongLong(&totalOk);
    if (!doneOk || !totalOk || total == 0 || done > total) return std::nullopt;
    return double(done) / double(total);
}

}  // namespace

QStringList CombineProgressArguments() { return {QStringLiteral("--progress-fd"), QStringLiteral("1")}; }

std::optional<double> CombineProgressOf(const QByteArray& line) {
    // An empty line still splits into one empty word, so front() has something to refer to. Two
    // spaces in a row give an empty word between them, which makes the count of words wrong and
    // the line tells nothing.
    const QList<QByteArray> words = line.trimmed().split(' ');
    const QByteArray& word = words.front();
    if (word == "joined" && words.size() == 1) return kWritingAt;
    if (word == "done" && words.size() == 1) return 1.0;
    if (word == "read") {
        // "read 1 4" gives 0.25 * 0.40 = 0.10.
        if (const auto part = countOf(words)) return *part * kJoinedAt;
    }
    if (word == "written") {
        // "written 50 100" gives 0.45 + 0.5 * 0.50 = 0.70; a full count stops at 0.95, and only
        // "done" gives 1.
        if (const auto part = countOf(words)) return kWritingAt + *part * (kWrittenAt - kWritingAt);
    }
    return std::nullopt;
}

CombineProgress::CombineProgress(ProgressDisplay& bar, double from, double to)
    : bar_(bar), from_(from), to_(to), runnerValue_(from), toolValue_(from) {}

void CombineProgress::setValue(double value) {
    runnerValue_ = value;
    show();
}

void CombineProgress::tell(const QByteArray& line) {
    if (const auto part = CombineProgressOf(line)) {
        // The part is scaled into the bar's own range: from 80 to 90, a part of 0.70 is 87. The
        // maximum keeps an earlier, higher value when a later line tells less.
        toolValue_ = std::max(toolValue_, from_ + (to_ - from_) * *part);
        show();
    }
}

void CombineProgress::show() {
    const double value = std::max(runnerValue_, toolValue_);
    // shown_ is empty before the first call, so the first value reaches the bar even when it
    // equals from_.
    if (shown_ && *shown_ == value) return;
    shown_ = value;
    bar_.setValue(value);
}

}  // namespace vantorel::Join
