// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace vantorel::AddFolder {
namespace {

// The record getdents64 fills; glibc declares no type for it.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

EntryType typeOf(unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryType::Regular;
        case DT_DIR:
            return EntryType::Directory;
        case DT_LNK:
            return EntryType::Link;
        case DT_UNKNOWN:
            return EntryType::Unknown;
        default:
            return EntryType::Other;
    }
}

// Large enough that a folder of a thousand entries or more comes in one call, small enough that
// the allocator hands it out of memory it already has (a buffer of each call's own: a visit may
// let window messages run, and a handler among them may list another folder meanwhile).
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

int forEachEntry(int directoryFd, const std::function<void(const DirectoryEntry&)>& visit) {
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (;;) {
        const long got = ::syscall(SYS_getdents64, directoryFd, buffer.get(), kBufferSize);
        if (got == 0) return 0;
        if (got < 0) return errno;
        for (long at = 0; at < got;) {
            const auto* record = reinterpret_cast<const LinuxDirent64*>(buffer.get() + at);
            at += record->d_reclen;
            const char* name = record->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            visit({name, std::strlen(name), typeOf(record->d_type)});
        }
    }
}

OpenDirectory::OpenDirectory(const char* path) : fd_(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) error_ = errno;
}

OpenDirectory::~OpenDirectory() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vantorel::AddFolder
