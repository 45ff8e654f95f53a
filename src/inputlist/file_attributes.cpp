// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_attributes.h"

#include <sys/stat.h>

#include "core/error_report.h"

namespace vantorel::AddFolder {

// Works from the name and facts alone, without touching the disk. The bits combine freely: a
// writable regular file ".a.swf" is hidden and archive.
int deriveAttributes(const QString& name, const PathFacts& facts) {
    int value = 0;
    if (!facts.ownerWritable) value |= kAttrReadOnly;
    if (name.startsWith(u'.')) value |= kAttrHidden;
    if (facts.isDirectory) value |= kAttrDirectory;
    if (facts.isRegular) value |= kAttrArchive;
    if (facts.isLink) value |= kAttrLink;
    return value;
}

// Trailing slashes are skipped: "/a/b//" gives "b". A name without a slash comes back whole, and a
// path of slashes alone gives an empty text.
QString lastName(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/') --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return end == 0 ? QString() : path.mid(slash + 1, end - slash - 1);
}

bool IsRootFolder(const QString& path) {
    if (path.isEmpty()) return false;
    for (QChar c : path)
        if (c != u'/') return false;
    return true;
}

int Attributes(const QString& path) {
    // A trailing slash would make lstat follow a link instead of describing it. One character
    // always stays, so "/" survives.
    QString bare = path;
    while (bare.size() > 1 && bare.endsWith(u'/')) bare.chop(1);
    const QByteArray bytes = bare.toUtf8();
    struct stat own {};
    if (bytes.isEmpty() || ::lstat(bytes.constData(), &own) != 0)
        throw StepFailure(QStringLiteral("File not found: %1").arg(path));
    PathFacts facts;
    facts.isLink = S_ISLNK(own.st_mode);
    struct stat target = own;
    // Type and write permission come from the link's target; if that cannot be reached, the link's
    // own facts stand, neither folder nor regular file.
    if (facts.isLink && ::stat(bytes.constData(), &target) != 0) target = own;
    facts.isDirectory = S_ISDIR(target.st_mode);
    facts.isRegular = S_ISREG(target.st_mode);
    facts.ownerWritable = (target.st_mode & S_IWUSR) != 0;
    return deriveAttributes(lastName(bare), facts);
}

}  // namespace vantorel::AddFolder
