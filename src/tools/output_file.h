// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that it appears whole or not at all: the bytes go to a temporary file in
// the same folder, which is renamed over the target only when complete.
#include <cstdio>
#include <memory>
#include <string>

namespace tools {

// For tests only: called with the temporary file's path once it is made, before anything is
// written, so that a test can act at that moment. Null for none.
using OutputCreatedHook = void (*)(const std::string& temporaryPath);
void setOutputCreatedHook(OutputCreatedHook hook);

class AtomicOutputFile {
public:
    // Throws std::runtime_error when the temporary file cannot be made.
    explicit AtomicOutputFile(std::string target);
    ~AtomicOutputFile();  // removes the temporary file unless commit() succeeded
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    std::FILE* file() { return file_; }
    // Flushes, syncs and renames over the target. Throws std::runtime_error on failure.
    void commit();

private:
    static constexpr std::size_t kBufferSize = 1 << 20;
    std::string target_, temporary_;
    std::unique_ptr<char[]> buffer_;  // declared before file_: it must outlive the stream
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace tools
