// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's web build as it lies in the program's folder: the files a page may ask for, found
// once by listing the folder, so a name from a request is only ever looked up, never opened.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace vantorel {

struct PlayerFile {
    QString path;
    QByteArray contentType;
};

class PlayerFiles {
public:
    // The scripts and WebAssembly modules of the folder: regular files (no links) whose names are
    // plain; anything else there is never served.
    static PlayerFiles inFolder(const QString& folder);

    bool available() const { return reason_.isEmpty(); }
    // Why the player cannot be used, for a person; empty when it can.
    QString missingReason() const { return reason_; }
    const PlayerFile* find(const QByteArray& name) const;

    static constexpr char kEntryScript[] = "ruffle.js";

private:
    QHash<QByteArray, PlayerFile> files_;
    QString reason_;
};

// The content type a browser needs for a file of the player, by its name; empty: not served.
QByteArray playerContentType(const QString& name);

}  // namespace vantorel
