// SPDX-License-Identifier: GPL-3.0-or-later
#include "drop_paths.h"

#include <QMimeData>
#include <QUrl>

#include "file_attributes.h"

namespace vantorel {

// One local file among the addresses is enough to accept the drag; droppedPaths leaves out the
// rest at the drop.
bool offersFileList(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QStringList droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths.append(url.toLocalFile());
    return paths;
}

// Attributes throws for a path it cannot examine, and that becomes false here. A link without a
// target is false too, as it is judged by itself.
bool countsAsFolder(const QString& path) {
    try {
        return (AddFolder::Attributes(path) & AddFolder::kAttrDirectory) != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace vantorel
