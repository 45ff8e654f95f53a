#pragma once
// The bytes of a whole file in memory, read in one pass into pages mapped ahead of time: a
// large file then costs one copy and no page faults one by one.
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
FileBytes readWholeFile(const std::string& path, std::uint64_t maxSize);

}  // namespace swf
