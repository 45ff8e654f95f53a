/*
 * Reports whether stat succeeds on a path; a dangling link counts as missing.
 */
#include "main_files.h"

#include <sys/stat.h>

namespace vantorel::Main {

bool PathExists(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat info {};
    return ::stat(path.toUtf8().constData(), &info) == 0;
}

}  // namespace vantorel::Main
