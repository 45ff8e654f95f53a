// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantorel::AddFolder {

// The attribute bits the scan rules are written in. The platform has none of its own; they are
// derived from what it does have.
inline constexpr int kAttrReadOnly = 1;    // the owner has no write permission
inline constexpr int kAttrHidden = 2;      // the name begins with "."
inline constexpr int kAttrSystem = 4;      // never
inline constexpr int kAttrDirectory = 16;  // a directory, after following a link
inline constexpr int kAttrArchive = 32;    // a regular file, after following a link
inline constexpr int kAttrLink = 1024;     // the path itself is a symbolic link

// What the platform tells about one path.
struct PathFacts {
    bool isLink = false;         // the path itself is a symbolic link
    bool isDirectory = false;    // after following links
    bool isRegular = false;      // after following links
    bool ownerWritable = false;  // of what the path leads to (of the link when it leads nowhere)
};

// The attribute value of a path whose last name is `name`.
int deriveAttributes(const QString& name, const PathFacts& facts);

// The attribute value of a path; a trailing separator is ignored. Throws StepFailure when the
// path cannot be examined.
int Attributes(const QString& path);

// The last name of a path, ignoring trailing separators ("" for the root).
QString lastName(const QString& path);

// True for "/" and any run of separators only: the root, always listed whatever its attributes.
bool IsRootFolder(const QString& path);

}  // namespace vantorel::AddFolder
