// SPDX-License-Identifier: GPL-3.0-or-later
#include "work_folder.h"

#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "core/error_report.h"

namespace vantorel::Join {

// Picks the temp folder from the environment, makes a uniquely named folder inside it, deletes
// such a folder again, and reads tools embedded in the program's resources. Creating a folder and
// loading a tool report failure by throwing StepFailure, while removal ignores its result.
QString TempFolder() {
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return QStringLiteral("/tmp");
}

QString CreateWorkFolder(const QString& tempFolder) {
    // Absolute, so no path built from it can ever look like an option to a tool.
    const QString base = QFileInfo(tempFolder).absoluteFilePath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/vantorel-XXXXXX"));
    // mkdtemp overwrites the six X in place, so the buffer must be writable and holds the finished
    // path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw StepFailure(QStringLiteral("Cannot create a working folder in %1: %2")
                              .arg(base, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return QFile::decodeName(pattern);
}

void RemoveWorkFolder(const QString& folder) {
    // An empty path would make QDir mean the current directory, and its contents would be deleted.
    if (folder.isEmpty()) return;
    QDir(folder).removeRecursively();
}

QByteArray LoadEmbeddedTool(int id) {
    QFile resource(QStringLiteral(":/CUSTOM/%1").arg(id));
    if (!resource.open(QIODevice::ReadOnly)) throw StepFailure(QStringLiteral("Resource not found: CUSTOM %1").arg(id));
    return resource.readAll();
}

}  // namespace vantorel::Join
