// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a whole file in memory. A regular file is mapped (its pages shared with the page
// cache, no copy) when the process has installed the SIGBUS guard (mapped_file_guard.h), and read
// into pages mapped ahead of time otherwise: one copy and no page faults one by one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace swf {

struct FileBytes {
    std::shared_ptr<const void> storage;
    std::span<const std::uint8_t> bytes;
};

// Throws SwfError naming the file when it cannot be opened or read, or when it is larger than
// maxSize bytes.
// A file cut short while it is read gives a SwfError ("the file changed size while it was read");
// cut short later, while its mapped bytes are in use, the guard reports it and ends the process.
FileBytes readWholeFile(const std::string& path, std::uint64_t maxSize);

// For tests only: called with the file's path right after a file is mapped, before any of its
// bytes are used, so that a test can change the file at that moment. Null for none.
using AfterMappingHook = void (*)(const std::string& path);
void setAfterMappingHook(AfterMappingHook hook);

}  // namespace swf
