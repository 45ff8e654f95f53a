// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's picture files into a folder at build time: the hand pointer, the drag
// pointer and the application icon in the sizes a desktop asks for.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "widgets/artwork.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("icons"))) return 1;
    const QPoint hotSpot = vantorel::kHandHotSpot;
    bool ok = writeFile(out.filePath(QStringLiteral("HAND-M.CUR")),
                        vantorel::encodeIconFile({vantorel::drawHandPointer()}, &hotSpot));
    ok = writeFile(out.filePath(QStringLiteral("drag.ico")), vantorel::encodeIconFile({vantorel::drawDragPointer()})) &&
         ok;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok =
            vantorel::drawApplicationIcon(size).save(out.filePath(QStringLiteral("icons/vantorel-%1.png").arg(size))) &&
            ok;
    return ok ? 0 : 1;
}
