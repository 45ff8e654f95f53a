/*
 * Shows a centred percentage bar that stores the value it was given unchanged but draws it
 * clamped, so 130 shows as 100.
 */
#include "progress_bar.h"

#include <algorithm>

namespace vantorel {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    QProgressBar::setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar::setValue(int value) {
    value_ = value;
    QProgressBar::setValue(std::clamp(value, minimum(), maximum()));
}

}  // namespace vantorel
