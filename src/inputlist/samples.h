// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vantorel::Main {

// The sample files' folder inside the program's folder.
QString samplesFolder(const QString& programFolder);

// Records the files found in the program's "Samples" folder, scrambled, under "Snapshot".
void RecordSampleList(const QString& programFolder);

// The paths recorded by RecordSampleList, in their order; none when nothing was recorded.
QStringList RecordedSampleList();

}  // namespace vantorel::Main
