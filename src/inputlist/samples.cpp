// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples.h"

#include <QCoreApplication>

#include "core/settings_store.h"
#include "folder_scan.h"
#include "scramble.h"

namespace vantorel::Main {
namespace {

const QString kSnapshotKey = QStringLiteral("Snapshot");

void letMessagesRun() { QCoreApplication::processEvents(); }

}  // namespace

QString samplesFolder(const QString& programFolder) { return programFolder + QStringLiteral("/Samples"); }

void RecordSampleList(const QString& programFolder) {
    // Every file counts, whatever its extension or name.
    const QStringList names = AddFolder::GetFolderFiles(samplesFolder(programFolder), QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names) paths.append(samplesFolder(programFolder) + u'/' + name);
    const QByteArray plain = paths.join(u'|').toUtf8();
    SettingsStore::putBytes(kSnapshotKey, ScrambleText(plain, QByteArrayLiteral("tilbrace")));
}

QStringList RecordedSampleList() {
    // An absent value reads as the text "False", which names no file.
    const QByteArray stored = SettingsStore::getBytes(kSnapshotKey, QByteArrayLiteral("False"));
    const QString plain = QString::fromUtf8(UnscrambleText(stored, QByteArrayLiteral("tilbrace"), letMessagesRun));
    return plain.isEmpty() ? QStringList() : plain.split(u'|');
}

}  // namespace vantorel::Main
