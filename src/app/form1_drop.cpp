// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders dropped on the input list from a file manager.
#include <QMimeData>

#include "app/form1.h"
#include "inputlist/drop_paths.h"
#include "inputlist/folder_files_ahead.h"
#include "inputlist/folder_scan.h"
#include "widgets/input_list_view.h"

namespace vantorel {

bool Form1::ListView1_OLEDragOver(const QMimeData* data) { return offersFileList(data); }

void Form1::ListView1_OLEDragDrop(const QMimeData* data) {
    // The paths are taken out first: the scan of a dropped folder lets window messages run,
    // and the dragged data belongs to the drag, not to this handler.
    appendDroppedPaths(droppedPaths(data));
}

void Form1::appendDroppedPaths(const QStringList& paths) {
    try {
        for (const QString& path : paths) {
            if (countsAsFolder(path))
                appendDroppedFolder(path);
            else
                inputList->append(path);
        }
    } catch (...) {
        // A drop reports nothing: it ends here and keeps what it has appended.
    }
}

void Form1::appendDroppedFolder(const QString& dropped) {
    QString folder = dropped;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    AddFolder::ScanSession session(dialogs(), this);
    if (services_.prepareScan) services_.prepareScan(session);
    QStringList folders{folder + u'/'};
    AddFolder::GetSubDirectories2016(folders, true, session);
    QStringList bare;
    for (const QString& entry : folders) bare.append(entry.chopped(1));
    AddFolder::FolderFilesAhead listing(bare, QStringLiteral("*.*"));
    // Appended in one piece before every yield and at the end (see PushButton8_Click); what was
    // found before a failure is appended too.
    QStringList paths;
    auto flush = [&] {
        inputList->appendAll(paths);
        paths.clear();
    };
    session.beforeMessages = flush;
    try {
        for (qsizetype index = 0; index < bare.size(); ++index) {
            const QString& current = bare[index];
            // Every file, whatever its name or attributes, except those marked "~" as temporary.
            for (const QString& name : listing.take(index, session))
                if (!name.startsWith(u'~')) {
                    paths.append(current + u'/' + name);
                    if (paths.size() >= AddFolder::kRowsPerInsertion) flush();
                }
        }
    } catch (...) {
        session.beforeMessages = nullptr;
        flush();
        throw;
    }
    session.beforeMessages = nullptr;
    flush();
}

}  // namespace vantorel
