// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse_for_folder.h"

#include <QFileInfo>
#include <climits>

#include "core/dialogs.h"

namespace vantorel::AddFolder {

QString BrowseForFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt, const QString& initialFolder) {
    QString picked = dialogs.pickFolder(owner, prompt, initialFolder);
    if (picked.isEmpty()) return {};
    // Only folders of the file system can be confirmed, and only paths the platform can hold.
    if (!QFileInfo(picked).isDir() || picked.toUtf8().size() >= PATH_MAX) return {};
    while (picked.size() > 1 && picked.endsWith(u'/')) picked.chop(1);
    return picked;
}

}  // namespace vantorel::AddFolder
