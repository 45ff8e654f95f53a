// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    QProgressBar::setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar::setValue(double value) {
    value_ = value;
    // What is drawn stays inside the bar, whatever the value; a value that is not a number
    // draws as empty.
    const double shown = std::isnan(value) ? minimum() : std::clamp(value, double(minimum()), double(maximum()));
    QProgressBar::setValue(static_cast<int>(std::lround(shown)));
}

}  // namespace vantorel
