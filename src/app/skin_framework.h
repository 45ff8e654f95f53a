#pragma once

#include <QString>

class QWidget;

namespace vantorel {

// The skinning control. A skin file is a Qt style sheet; the calls keep the designed order:
// load the skin (path and an empty text), add bit 1 to the apply flags, switch on two options,
// apply it to the window.
class SkinFramework {
public:
    // Reads the style sheet. Throws StepFailure when the file cannot be read.
    void LoadSkin(const QString& path, const QString& iniName);
    int ApplyOptions() const { return applyOptions_; }
    void setApplyOptions(int flags) { applyOptions_ = flags; }
    // Skin the window's scroll bars and its frame metrics too.
    bool ApplyColors = false;
    bool ApplyMetrics = false;
    void ApplyWindow(QWidget* window);

    const QString& skinPath() const { return skinPath_; }
    bool applied() const { return applied_; }

private:
    QString skinPath_;
    QString styleSheet_;
    int applyOptions_ = 0;
    bool applied_ = false;
};

}  // namespace vantorel
