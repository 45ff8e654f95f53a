// SPDX-License-Identifier: GPL-3.0-or-later
// The input list's plain edits and its two dialog adders: removing, clearing, adding picked
// files and adding every SWF file of a folder tree.
#include <QPushButton>

#include "app/form1.h"
#include "core/error_report.h"
#include "core/main_files.h"
#include "core/settings_store.h"
#include "inputlist/file_attributes.h"
#include "inputlist/folder_files_ahead.h"
#include "inputlist/folder_scan.h"
#include "inputlist/open_dialog_result.h"
#include "panel/browse_for_folder.h"
#include "widgets/input_list_view.h"

namespace vantorel {

void Form1::connectInputListHandlers() {
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);

    InputListView::Handlers handlers;
    handlers.dblClick = [this] { ListView1_DblClick(); };
    handlers.keyDown = [this](int keyCode, int shift) { return ListView1_KeyDown(keyCode, shift); };
    handlers.itemClick = [this] { ListView1_ItemClick(); };
    handlers.mouseDown = [this](int button, int shift, int x, int y) { ListView1_MouseDown(button, shift, x, y); };
    handlers.mouseMove = [this](int button, int shift, int x, int y) { ListView1_MouseMove(button, shift, x, y); };
    handlers.mouseUp = [this](int button, int shift, int x, int y) { ListView1_MouseUp(button, shift, x, y); };
    handlers.dragOver = [this](const QMimeData* data) { return ListView1_OLEDragOver(data); };
    handlers.dragDrop = [this](const QMimeData* data) { ListView1_OLEDragDrop(data); };
    handlers.rowToolTip = [this](int position) { return rowToolTip(position); };
    handlers.contextMenu = [this](int position, QPoint globalPoint) { ListView1_ContextMenu(position, globalPoint); };
    ListView1->setHandlers(std::move(handlers));
}

void Form1::removeSelectedInputItem() {
    if (isBusy()) return;
    if (inputList->count() == 0) return;
    // With items but none selected there is nothing to remove.
    if (!ListView1->hasSelection()) return;
    inputList->removeAt(ListView1->selectedPosition());
}

void Form1::ListView1_DblClick() { removeSelectedInputItem(); }

bool Form1::ListView1_KeyDown(int keyCode, int shift) {
    if (keyCode == kKeyDelete) {
        removeSelectedInputItem();
        return false;
    }
    // Ctrl+Up and Ctrl+Down move the selected file as the Move Up and Move Down buttons do. With
    // nothing selected there is nothing to move, and a key press raises no error box.
    if (shift == kCtrlMask && (keyCode == kKeyUp || keyCode == kKeyDown)) {
        if (!ListView1->hasSelection()) return true;
        if (keyCode == kKeyUp)
            PushButton5_Click();
        else
            PushButton6_Click();
        return true;
    }
    return false;
}

void Form1::PushButton9_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton9_Click")), this);
    if (trap.leaveIf(100, [&] { return isBusy(); })) return;
    trap.step(102, [&] { inputList->clear(); });
}

void Form1::PushButton7_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton7_Click")), this);
    QString result;
    bool tooMany = false;
    trap.step(100, [&] {
        const QStringList picks =
            dialogs().pickFilesToOpen(this, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                                      QStringLiteral("SWF Files (*.swf)"));
        result = openDialogResult(picks);
        tooMany = result.size() > kOpenResultLimit;
    });
    if (tooMany) {
        tell(dialogs(), this, applicationTitle(),
             QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."));
        return;
    }
    if (trap.leaveIf(102, [&] { return result.isEmpty(); })) return;
    QStringList paths;
    trap.step(104, [&] { paths = pathsFromOpenResult(result); });
    for (const QString& path : paths) trap.step(106, [&] { inputList->append(path); });
}

void Form1::PushButton8_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton8_Click")), this);
    QString lastFolder;
    trap.step(100, [&] { lastFolder = SettingsStore::get(QStringLiteral("LastFolder"), QString()); });
    QString chosen;
    trap.step(102, [&] {
        chosen = AddFolder::BrowseForFolder(dialogs(), this, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (trap.leaveIf(104, [&] { return chosen.isEmpty(); })) return;
    trap.step(106, [&] { SettingsStore::put(QStringLiteral("LastFolder"), chosen); });
    trap.step(108, [&] { setMousePointer(kPointerHourglass); });

    AddFolder::ScanSession session(dialogs(), this);
    if (services_.prepareScan) services_.prepareScan(session);
    QStringList folders;
    trap.step(110, [&] { folders.append(chosen + u'/'); });
    trap.step(112, [&] { AddFolder::GetSubDirectories2016(folders, true, session); });

    // Found files wait in `pending` and go into the list before every yield, so anything added by
    // another handler during a yield lands exactly between them, and in pieces of at most
    // kRowsPerInsertion rows.
    QStringList pending;
    auto flush = [&] {
        inputList->appendAll(pending);
        pending.clear();
    };
    session.beforeMessages = flush;
    QStringList bare;
    for (const QString& entry : folders) bare.append(entry.chopped(1));
    AddFolder::FolderFilesAhead listing(bare, QStringLiteral("*.swf"));
    for (qsizetype index = 0; index < bare.size(); ++index) {
        const QString& folder = bare[index];
        QStringList names;
        trap.step(114, [&] { names = listing.take(index, session); });
        for (const QString& name : names) {
            trap.step(116, [&] {
                session.keepResponsive();
                if (name.startsWith(u'~')) return;
                // The listing holds regular files only (links followed), so the file exists as
                // listed. Hidden plus archive, and nothing else: a hidden, writable regular
                // file; only a name that starts with "." can be hidden, so only such a name
                // needs the file's attributes.
                const QString path = folder + u'/' + name;
                if (name.startsWith(u'.') &&
                    (!Main::FileExists(path) ||
                     AddFolder::Attributes(path) == (AddFolder::kAttrHidden | AddFolder::kAttrArchive)))
                    return;
                pending.append(Main::NormalizeBackslashes(path));
                if (pending.size() >= AddFolder::kRowsPerInsertion) flush();  // a bounded piece, not one long pause
            });
        }
    }
    trap.step(118, flush);
    session.beforeMessages = nullptr;
    trap.step(120, [&] { setMousePointer(kPointerDefault); });
}

}  // namespace vantorel
