// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the player's web build in a temporary folder: the entry script, a core script,
// a WebAssembly module, and files that must never be served (a licence, a source map, a link).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void writeTestFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

struct PlayerFolder {
    QTemporaryDir dir;
    QTemporaryDir outside;
    PlayerFolder() {
        writeTestFile(path("ruffle.js"), "// entry");
        writeTestFile(path("core.ruffle.abc.js"), "// core");
        writeTestFile(path("0123abcd.wasm"), QByteArray("\0asm\1\0\0\0", 8));
        writeTestFile(path("LICENSE_MIT"), "MIT");
        writeTestFile(path("ruffle.js.map"), "{}");
        writeTestFile(outside.filePath("secret.js"), "secret");
        QFile::link(outside.filePath("secret.js"), path("linked.js"));
    }
    QString folder() const { return dir.path(); }
    QString path(const QString& name) const { return dir.filePath(name); }
};
