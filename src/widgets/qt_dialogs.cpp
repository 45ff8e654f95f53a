// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vantorel {

QString displayLineBreaks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            shown += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}

MessageAnswer QtDialogs::showMessage(QWidget* owner, const QString& title, const QString& text, MessageIcon icon,
                                     MessageButtons buttons) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                    displayLineBreaks(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QStringList QtDialogs::pickFilesToOpen(QWidget* owner, const QString& title, const QString& filter) {
    QFileDialog dialog(owner, title, QString(), filter);
    // Several files at once. Qt's multi-pick mode only confirms names that exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // "*.swf" also shows "MOVIE.SWF", as users of the format expect.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString QtDialogs::pickFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
    // Without a folder to preselect the dialog starts at the top of the user's own files rather
    // than wherever the program happened to be started.
    QFileDialog dialog(owner, title, initialFolder.isEmpty() ? QDir::homePath() : initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!initialFolder.isEmpty()) dialog.selectFile(initialFolder);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList picked = dialog.selectedFiles();
    return picked.isEmpty() ? QString() : picked.first();
}

}  // namespace vantorel
