// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin_framework.h"

#include <QFile>
#include <QWidget>

#include "core/error_report.h"
#include "skin_colours.h"

namespace vantorel {

void SkinFramework::LoadSkin(const QString& path, const QString& /*iniName*/) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw StepFailure(QStringLiteral("Cannot read the skin file %1").arg(path));
    // A skin is a small text file; anything larger is not one of ours.
    constexpr qint64 kMaxSkinBytes = 1 << 20;
    const QByteArray bytes = file.read(kMaxSkinBytes);
    skinPath_ = path;
    styleSheet_ = QString::fromUtf8(bytes);
}

void SkinFramework::ApplyWindow(QWidget* window) {
    if (window == nullptr || styleSheet_.isEmpty()) return;
    // The skin takes the colours of the palette the window has now (see skin_colours.h).
    window->setStyleSheet(styleSheetUnder(styleSheet_, window->palette()));
    applied_ = true;
}

}  // namespace vantorel
