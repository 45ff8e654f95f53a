#pragma once

#include "dialogs.h"

namespace vantorel {

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
public:
    MessageAnswer showMessage(QWidget* owner, const QString& title, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    QStringList pickFilesToOpen(QWidget* owner, const QString& title, const QString& filter) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
};

// Message texts keep their designed line ends (CR LF, CR CR); on screen each CR LF, lone CR or
// lone LF is one line break.
QString displayLineBreaks(const QString& text);

}  // namespace vantorel
