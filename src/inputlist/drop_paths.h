// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMimeData;

namespace vantorel {

// True when dragged data carries a list of local files (the only thing the list takes).
bool offersFileList(const QMimeData* data);

// The local paths of dropped data, in the order the data gives them; other addresses are left
// out.
QStringList droppedPaths(const QMimeData* data);

// A dropped path stands for a folder when it can be examined and is a directory (after
// following a link); anything else counts as a file.
bool countsAsFolder(const QString& path);

}  // namespace vantorel
