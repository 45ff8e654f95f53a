// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/form1.h"
#include "core/error_report.h"
#include "core/settings_store.h"
#include "panel/browse_for_folder.h"
#include "panel/help_notes.h"

namespace vantorel {

void Form1::connectPanelHandlers() {
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    Text2->installEventFilter(this);
}

namespace {

// These handlers have no error trap; a setting that cannot be written must not take the
// program down with it.
void putQuietly(const QString& key, const QString& text) {
    try {
        SettingsStore::put(key, text);
    } catch (...) {
    }
}

}  // namespace

// Every state of the field is remembered, whoever changed it.
void Form1::Text2_Change() { putQuietly(QStringLiteral("Text2"), Text2->text()); }

void Form1::Text2_GotFocus() {
    // Select after the focus change has settled, or a mouse click would undo the selection.
    QTimer::singleShot(0, Text2, [field = Text2] { field->selectAll(); });
}

void Form1::Option1_Click() { putQuietly(QStringLiteral("Option"), QStringLiteral("1")); }
void Form1::Option2_Click() { putQuietly(QStringLiteral("Option"), QStringLiteral("2")); }

void Form1::PushButton1_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")), this);
    QString picked;
    trap.step(100, [&] {
        // No folder is preselected, whatever the field holds.
        picked = AddFolder::BrowseForFolder(dialogs(), this, QStringLiteral("Save To This Folder"), QString());
    });
    if (trap.leaveIf(102, [&] { return picked.isEmpty(); })) return;
    trap.step(104, [&] { SettingsStore::put(QStringLiteral("LastFolderDot"), picked); });
    // The field ends in a separator; the root already does.
    if (trap.test(104, [&] { return !picked.endsWith(u'/'); }))
        trap.step(106, [&] { Text2->setText(picked + u'/'); });
    else
        trap.step(108, [&] { Text2->setText(picked); });
}

void Form1::PushButton3_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton3_Click")), this);
    trap.step(100, [&] { tell(dialogs(), this, applicationTitle(), playbackNote()); });
}

void Form1::PushButton4_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton4_Click")), this);
    trap.step(100, [&] { tell(dialogs(), this, applicationTitle(), joinModeNote()); });
}

}  // namespace vantorel
