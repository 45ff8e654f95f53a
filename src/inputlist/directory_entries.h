// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of one directory as the kernel returns them: read in as few system calls as the
// directory's size allows (one for a folder of up to a thousand or so entries, and the one that
// reports the end),
// each with the type the file system stores beside the name, so that no entry needs a stat to
// tell a file from a folder where the type is known.
#include <cerrno>
#include <cstdint>
#include <functional>

namespace vantorel::AddFolder {

enum class EntryType { Unknown, Regular, Directory, Link, Other };

struct DirectoryEntry {
    const char* name;  // as stored, NUL-terminated; valid during the callback only
    std::size_t nameSize;
    EntryType type;
};

// Calls `visit` for every entry of the open directory except "." and "..", in listing order.
// Returns 0, or the errno of a failed read (the entries before it were visited).
int forEachEntry(int directoryFd, const std::function<void(const DirectoryEntry&)>& visit);

// An open directory (O_DIRECTORY), closed at the end of its scope; fd() is -1 when it could not
// be opened, and error() says why.
class OpenDirectory {
public:
    explicit OpenDirectory(const char* path);
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

}  // namespace vantorel::AddFolder
