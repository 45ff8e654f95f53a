// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_dialog_result.h"

#include "core/main_files.h"

namespace vantorel {
namespace {

// The folder of a path: everything before its last separator, "/" for a file in the root.
QString folderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool isInside(const QString& path, const QString& folder) {
    if (folder == QLatin1String("/")) return path.startsWith(u'/');
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/';
}

}  // namespace

QString openDialogResult(const QStringList& picks) {
    if (picks.isEmpty()) return {};
    if (picks.size() == 1) return picks.first();
    // The platform dialog picks within one folder; should a pick lie elsewhere, the shared
    // folder above all of them keeps every pick whole.
    QString folder = folderPart(picks.first());
    for (const QString& pick : picks) {
        while (!folder.isEmpty() && !isInside(pick, folder))
            folder = folder == QLatin1String("/") ? QString() : folderPart(folder);
    }
    QString result = folder;
    for (const QString& pick : picks) {
        result += QChar(0);
        result += folder.isEmpty() ? pick : pick.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
    }
    return result;
}

QStringList pathsFromOpenResult(const QString& result) {
    if (result.isEmpty()) return {};
    const QStringList parts = result.split(QChar(0));
    if (parts.size() == 1) return parts;
    QStringList paths;
    paths.reserve(parts.size() - 1);
    // Without a shared folder (picks given relative to nothing) each name is the whole pick.
    const QString folder = parts[0].isEmpty() ? QString() : parts[0] + u'/';
    for (qsizetype i = 1; i < parts.size(); ++i) paths.append(Main::NormalizeBackslashes(folder + parts[i]));
    return paths;
}

}  // namespace vantorel
