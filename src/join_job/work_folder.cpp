// SPDX-License-Identifier: GPL-3.0-or-later
#include "work_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/error_report.h"

namespace vantorel::Join {
namespace {

// The folders made and not yet removed, by the process that made them: a child forked from it
// that happens to exit through the exit handlers must not remove its parent's folders.
struct MadeFolders {
    pid_t owner = ::getpid();
    QStringList folders;
};

MadeFolders& madeFolders() {
    static MadeFolders made;
    // Registered after the list is made, so it runs before the list is destroyed.
    static const bool removedAtExit = [] { return std::atexit(RemoveAllWorkFolders) == 0; }();
    (void)removedAtExit;
    return made;
}

}  // namespace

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
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw StepFailure(QStringLiteral("Cannot create a working folder in %1: %2")
                              .arg(base, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const QString folder = QFile::decodeName(pattern);
    madeFolders().folders.append(folder);
    return folder;
}

void RemoveWorkFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    madeFolders().folders.removeAll(folder);
    QDir(folder).removeRecursively();
}

void RemoveAllWorkFolders() {
    MadeFolders& made = madeFolders();
    if (made.owner != ::getpid()) return;
    const QStringList folders = std::exchange(made.folders, {});
    for (const QString& folder : folders) QDir(folder).removeRecursively();
}

QByteArray LoadEmbeddedTool(int id) {
    QFile resource(QStringLiteral(":/CUSTOM/%1").arg(id));
    if (!resource.open(QIODevice::ReadOnly)) throw StepFailure(QStringLiteral("Resource not found: CUSTOM %1").arg(id));
    return resource.readAll();
}

}  // namespace vantorel::Join
