// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

namespace vantorel {

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
public:
    MessageAnswer showMessage(QWidget* owner, const QString& title, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override;
    QStringList pickFilesToOpen(QWidget* owner, const QString& title, const QString& filter) override;
    QString pickFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
};

// Message texts keep the line ends they are written with (CR LF, CR CR) so that the error
// report's text stays exact; on screen each CR LF, lone CR or lone LF is one line break.
QString displayLineBreaks(const QString& text);

}  // namespace vantorel
