// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/mapped_file_guard.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace swf {

namespace {

// Everything the handler reads is in fixed arrays of lock-free atomics, filled before the bytes are
// touched: the handler itself only compares addresses, write()s, unlink()s and _exit()s.
struct Registration {
    // Claims the slot. A claimed slot whose begin and end are still 0 matches no address, so the
    // handler passes over it while it is being filled.
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0}, end{0};
    std::atomic<const char*> message{nullptr};
    std::atomic<std::size_t> messageLength{0};
};

// More than any command line of inputs needs; past it files are read instead of mapped.
constexpr std::size_t kRegistrations = 1024;
std::array<Registration, kRegistrations> registrations;

// What only the size checks use, never the handler.
struct OpenFile {
    std::string path;
    int fd = -1;
    std::size_t length = 0;
};
std::mutex openFilesLock;
// Runs parallel to registrations: the same index describes the same mapping. It is kept apart
// because it needs a mutex and strings, which a signal handler cannot use.
std::array<OpenFile, kRegistrations> openFiles;
constexpr const char* kChangedSize = "the file changed size while it was read";
std::atomic<const char*> removalPath{nullptr};
std::atomic<bool> installed{false};
char program[64] = "";
struct sigaction previous {};

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, length);
        // write() may take only part of the text, hence the loop; on an error the rest is dropped,
        // since the handler has nowhere else to report it.
        if (n <= 0) return;
        text += n;
        length -= std::size_t(n);
    }
}

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const Registration& r : registrations) {
        if (!r.taken.load(std::memory_order_acquire)) continue;
        // The range is half open: with begin 0x10000 and a length of 0x2000, 0x11fff matches and
        // 0x12000 does not.
        if (address < r.begin.load() || address >= r.end.load()) continue;
        if (const char* message = r.message.load()) writeAll(message, r.messageLength.load());
        if (const char* path = removalPath.load()) ::unlink(path);
        ::_exit(1);
    }
    // Not a file of ours: whatever handled the signal before (a sanitizer, the default crash).
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    ::raise(SIGBUS);  // delivered on return; a fault would recur anyway, a sent signal would not
}

}  // namespace

void guardMappedFiles(const char* programName) {
    static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free);
    // Only the first call installs the handler. A second sigaction would store onBusError itself
    // in previous, and a fault outside the registered ranges would then call it without end.
    if (installed.exchange(true)) return;
    // Copies at most 63 bytes; the array starts zeroed, so its last byte still ends a longer name
    // that was cut.
    std::strncpy(program, programName, sizeof program - 1);
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

bool mappedFilesGuarded() { return installed.load(); }

void removeOnMappedFileFault(const std::string& path) {
    // The handler gets a plain heap copy, independent of the caller's string. An empty path stores
    // null, which turns the removal off; the copy stored before is freed either way.
    char* copy = nullptr;
    if (!path.empty()) {
        copy = new char[path.size() + 1];
        std::memcpy(copy, path.c_str(), path.size() + 1);
    }
    delete[] removalPath.exchange(copy);
}

SwfError changedSizeError(const std::string& path) { return SwfError(kChangedSize, ErrorPlace::inFile(path)); }

// Finds changes that raise no SIGBUS, such as a file that grew, by comparing each open
// descriptor's current size with the mapped length. A failing fstat counts as a change too. The
// first changed file found is the one reported.
std::optional<SwfError> mappedFileChange() {
    std::lock_guard<std::mutex> hold(openFilesLock);
    for (const OpenFile& f : openFiles) {
        if (f.fd < 0) continue;
        struct stat info {};
        if (fstat(f.fd, &info) != 0 || std::uint64_t(info.st_size) != f.length) return changedSizeError(f.path);
    }
    return std::nullopt;
}

void checkMappedFilesUnchanged() {
    if (auto change = mappedFileChange()) throw *change;
}

int registerMappedFile(const void* begin, std::size_t length, const std::string& path, int fd) {
    for (std::size_t i = 0; i < kRegistrations; ++i) {
        Registration& r = registrations[i];
        // Set anew for each slot, because a failed exchange overwrites it with true, and the next
        // exchange would then succeed on a slot already taken.
        bool expected = false;
        if (!r.taken.compare_exchange_strong(expected, true)) continue;
        {
            std::lock_guard<std::mutex> hold(openFilesLock);
            // The descriptor is only borrowed: it must stay open until unregisterMappedFile, which
            // does not close it.
            openFiles[i] = {path, fd, length};
        }
        // Built now because the handler must not allocate. It is stored without a terminating
        // zero, so messageLength goes with it.
        const std::string text = std::string(program) + ": " + changedSizeError(path).what() + "\n";
        char* message = new char[text.size()];
        std::memcpy(message, text.data(), text.size());
        r.messageLength.store(text.size());
        r.message.store(message);
        r.begin.store(reinterpret_cast<std::uintptr_t>(begin));
        // Stored last: while end is 0 no address falls in the range, so a match implies that the
        // message is in place.
        r.end.store(reinterpret_cast<std::uintptr_t>(begin) + length);
        return int(i);
    }
    // Every slot is taken; readWholeFile then reads the file into memory instead.
    return -1;
}

void unregisterMappedFile(int registration) {
    // Accepts the -1 of a mapping that was never registered, so Mapping's destructor can call this
    // unconditionally.
    if (registration < 0 || std::size_t(registration) >= kRegistrations) return;
    {
        std::lock_guard<std::mutex> hold(openFilesLock);
        openFiles[std::size_t(registration)] = {};
    }
    Registration& r = registrations[std::size_t(registration)];
    r.begin.store(0);
    r.end.store(0);
    delete[] r.message.exchange(nullptr);
    // Released last: once the slot is free another thread may claim it, and clearing fields after
    // that would wipe the new registration.
    r.taken.store(false, std::memory_order_release);
}

}  // namespace swf
