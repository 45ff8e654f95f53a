// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/player_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantorel {

// Lists the player's folder and builds the table that later lookups use, keyed by exact file name.
// The content type doubles as the filter: a suffix without a type yields an empty one, and
// inFolder leaves that file out.
QByteArray playerContentType(const QString& name) {
    // Browsers compile WebAssembly while it streams in only when it is served as such.
    if (name.endsWith(QLatin1String(".wasm"))) return "application/wasm";
    if (name.endsWith(QLatin1String(".js"))) return "text/javascript; charset=utf-8";
    return {};
}

PlayerFiles PlayerFiles::inFolder(const QString& folder) {
    PlayerFiles files;
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    const QDir dir(folder);
    bool hasModule = false;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = info.fileName();
        const QByteArray type = playerContentType(name);
        // The pattern admits no spaces, slashes or percent signs, so "my file.js" is skipped and
        // each key reads the same in a percent-encoded address.
        if (info.isSymLink() || !info.isFile() || type.isEmpty() || !plainName.match(name).hasMatch()) continue;
        files.files_.insert(name.toUtf8(), {info.absoluteFilePath(), type});
        hasModule = hasModule || name.endsWith(QLatin1String(".wasm"));
    }
    // A missing or empty folder lists nothing and so ends here too.
    if (!files.files_.contains(kEntryScript) || !hasModule)
        files.reason_ = QStringLiteral("The player's files are not installed with this program (looked in %1).")
                            .arg(QDir::toNativeSeparators(folder));
    return files;
}

// The result points into the table, so it must not outlive this object.
const PlayerFile* PlayerFiles::find(const QByteArray& name) const {
    const auto it = files_.constFind(name);
    return it == files_.constEnd() ? nullptr : &*it;
}

}  // namespace vantorel
