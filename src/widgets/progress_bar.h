// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

#include "core/progress_display.h"

namespace vantorel {

// A progress bar that shows a caption instead of a percentage. Its value is a real number; it
// keeps any value it is given, also one over 100, and draws it rounded and clamped to the bar.
class ProgressBar : public QProgressBar, public ProgressDisplay {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption) override { setFormat(caption); }
    QString caption() const { return format(); }

    void setValue(double value) override;
    double value() const { return value_; }

private:
    double value_ = 0;
};

}  // namespace vantorel
