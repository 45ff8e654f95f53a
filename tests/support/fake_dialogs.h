// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "core/dialogs.h"

namespace vantorel::testing {

// Answers every dialog from a script and records what was shown.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    struct FolderRequest {
        QString title;
        QString initialFolder;
    };

    std::vector<Shown> messages;
    std::vector<QStringList> fileRequests;  // title, filter of each open-file dialog
    std::vector<FolderRequest> folderRequests;

    // Queued answers; an empty queue answers OK / No, cancel, cancel.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<QStringList> filePicks;
    std::deque<QString> folderPicks;
    // Runs while a message box would be open (to act "during" a modal box).
    std::function<void(const Shown&)> onMessage;

    MessageAnswer showMessage(QWidget*, const QString& title, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override {
        messages.push_back({title, text, icon, buttons});
        if (onMessage) onMessage(messages.back());
        if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        if (messageAnswers.empty()) return MessageAnswer::No;
        const MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    QStringList pickFilesToOpen(QWidget*, const QString& title, const QString& filter) override {
        fileRequests.push_back({title, filter});
        if (filePicks.empty()) return {};
        QStringList picked = filePicks.front();
        filePicks.pop_front();
        return picked;
    }

    QString pickFolder(QWidget*, const QString& title, const QString& initialFolder) override {
        folderRequests.push_back({title, initialFolder});
        if (folderPicks.empty()) return {};
        QString picked = folderPicks.front();
        folderPicks.pop_front();
        return picked;
    }

    QStringList messageTexts() const {
        QStringList texts;
        for (const Shown& shown : messages) texts << shown.text;
        return texts;
    }
};

}  // namespace vantorel::testing
