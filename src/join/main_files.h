#pragma once

#include <QString>

namespace vantorel::Main {

// True when the last-modification time of the path can be read.
bool PathExists(const QString& path);

}  // namespace vantorel::Main
