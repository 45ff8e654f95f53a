#pragma once

#include <QString>

namespace vantorel::Main {

// Records the sample files found in the program's "Samples" folder under "Snapshot".
void RecordSampleList(const QString& programFolder);

}  // namespace vantorel::Main
