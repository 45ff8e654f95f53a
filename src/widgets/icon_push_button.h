// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace vantorel {

// A tall push button with its icon above a caption that wraps onto a second line when it does
// not fit ("Move" over "Down").
class IconPushButton : public QPushButton {
    Q_OBJECT

public:
    IconPushButton(const QIcon& icon, const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantorel
