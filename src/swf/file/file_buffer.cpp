// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/file_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "file/mapped_file_guard.h"

namespace swf {

namespace {

struct Mapping {
    void* address = MAP_FAILED;
    std::size_t length = 0;
    int registration = -1;  // the file's pages, known to the SIGBUS guard
    int fd = -1;            // kept open while mapped, to tell whether the file's size changed
    ~Mapping() {
        unregisterMappedFile(registration);
        if (address != MAP_FAILED) munmap(address, length);
        if (fd >= 0) ::close(fd);
    }
};

AfterMappingHook afterMapping = nullptr;

SwfError fileError(const std::string& what, const std::string& path) {
    return SwfError(what + ": " + std::strerror(errno), ErrorPlace::inFile(path));
}

SwfError tooLarge(const std::string& path, std::uint64_t maxSize) {
    return SwfError("the file is larger than the limit of " + std::to_string(maxSize) + " bytes",
                    ErrorPlace::inFile(path));
}

// Maps the file's own pages, shared with the page cache: no copy at all. Only under the guard:
// unguarded, a file cut short by another program would kill the process at the next access past
// its new end. False, with `mapping` left empty, when the pages cannot be mapped and guarded (no
// registration or descriptor free): the file is read instead.
bool mapOwnPages(int fd, std::size_t size, const std::string& path, Mapping& mapping) {
    if (!mappedFilesGuarded()) return false;
    mapping.address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapping.address == MAP_FAILED) return false;
    mapping.length = size;
    mapping.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (mapping.fd >= 0) mapping.registration = registerMappedFile(mapping.address, mapping.length, path, mapping.fd);
    if (mapping.registration >= 0) return true;
    munmap(mapping.address, mapping.length);
    mapping.address = MAP_FAILED;
    mapping.length = 0;
    if (mapping.fd >= 0) ::close(mapping.fd);
    mapping.fd = -1;
    return false;
}

// What a path that is not a regular file names, for the message that refuses it.
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

SwfError notARegularFile(mode_t mode, const std::string& path) {
    if (S_ISDIR(mode)) return SwfError("a folder, not a file", ErrorPlace::inFile(path));
    return SwfError(std::string(kindOf(mode)) + ", not a regular file", ErrorPlace::inFile(path));
}

// Why a path could not be opened. A socket cannot be opened at all: it is said what it is rather
// than the system's reason.
SwfError openError(const std::string& path) {
    const int openErrno = errno;
    struct stat info {};
    if (openErrno == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        return notARegularFile(info.st_mode, path);
    errno = openErrno;
    return fileError("cannot open the file", path);
}

}  // namespace

FileBytes readWholeFile(const std::string& path, std::uint64_t maxSize) {
    // Opened without waiting, so that a FIFO with no writer, or a device that waits for a line,
    // cannot keep the tool blocked; anything but a regular file is refused before a byte of it is
    // read (a device such as /dev/zero never ends).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw openError(path);
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    struct stat info {};
    if (fstat(fd, &info) != 0) throw fileError("cannot read the file", path);
    if (!S_ISREG(info.st_mode)) throw notARegularFile(info.st_mode, path);
    // A regular file's reads never wait anyway; they are made plain blocking reads all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw fileError("cannot read the file", path);
    if (std::uint64_t(info.st_size) > maxSize) throw tooLarge(path, maxSize);

    // Sized by the file system when it can tell; a file that grows, or one whose size it does not
    // tell (as in /proc), is read in steps.
    auto mapping = std::make_shared<Mapping>();
    std::vector<std::uint8_t> grown;
    std::uint8_t* buffer = nullptr;
    std::size_t capacity = 0;
    if (info.st_size > 0) {
        if (mapOwnPages(fd, std::size_t(info.st_size), path, *mapping)) {
            if (afterMapping) afterMapping(path);
            return {mapping,
                    std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(mapping->address), mapping->length)};
        }
        capacity = std::size_t(info.st_size);
        mapping->address =
            mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapping->address == MAP_FAILED) throw fileError("cannot read the file", path);
        mapping->length = capacity;
        buffer = static_cast<std::uint8_t*>(mapping->address);
    }
    std::size_t used = 0;
    while (true) {
        if (used == capacity) {
            if (buffer && buffer != grown.data()) {  // the file grew after fstat: go on in a vector
                grown.assign(buffer, buffer + used);
            }
            grown.resize(used + 64 * 1024);
            buffer = grown.data();
            capacity = grown.size();
        }
        ssize_t n = ::read(fd, buffer + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileError("cannot read the file", path);
        }
        if (n == 0) break;
        used += std::size_t(n);
        if (used > maxSize) throw tooLarge(path, maxSize);
    }
    // Fewer bytes than fstat counted: cut short between the two (a file that grew is taken whole).
    if (used < std::uint64_t(info.st_size)) throw changedSizeError(path);
    if (buffer == grown.data() && buffer) {
        grown.resize(used);
        auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(grown));
        return {owned, std::span<const std::uint8_t>(*owned)};
    }
    return {mapping, std::span<const std::uint8_t>(buffer, used)};
}

void setAfterMappingHook(AfterMappingHook hook) { afterMapping = hook; }

}  // namespace swf
