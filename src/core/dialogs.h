// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vantorel {

enum class MessageIcon { None, Warning };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Every message box and system dialog of the program goes through this interface, so tests can
// answer them and see what was shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer showMessage(QWidget* owner, const QString& title, const QString& text, MessageIcon icon,
                                      MessageButtons buttons) = 0;

    // The open-file dialog with multiple selection. Returns the picked paths in the order the
    // dialog gives them; empty when the user cancelled.
    virtual QStringList pickFilesToOpen(QWidget* owner, const QString& title, const QString& filter) = 0;

    // The folder dialog: only folders can be confirmed. Returns the picked folder as the dialog
    // gives it, or "" when the user cancelled.
    virtual QString pickFolder(QWidget* owner, const QString& title, const QString& initialFolder) = 0;
};

// Shows a plain message: no icon, OK only.
inline void tell(Dialogs& dialogs, QWidget* owner, const QString& title, const QString& text) {
    dialogs.showMessage(owner, title, text, MessageIcon::None, MessageButtons::Ok);
}

}  // namespace vantorel
