// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace vantorel {

// The skinning control. A skin file is a Qt style sheet: start-up loads it (path and an empty
// text) and applies it to the window, in the colours of the window's palette; applying it again
// after the palette changes takes the new colours.
class SkinFramework {
public:
    // Reads the style sheet. Throws StepFailure when the file cannot be read.
    void LoadSkin(const QString& path, const QString& iniName);
    void ApplyWindow(QWidget* window);

    const QString& skinPath() const { return skinPath_; }
    bool applied() const { return applied_; }

private:
    QString skinPath_;
    QString styleSheet_;
    bool applied_ = false;
};

}  // namespace vantorel
