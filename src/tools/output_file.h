// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the output so that it appears whole or not at all. A file is made without a name
// (O_TMPFILE) in the target's folder and linked under its name only when complete and synced, so
// a process ended at any moment, even by SIGKILL, leaves nothing; an existing file is replaced by
// a rename, keeping its permission bits. Where the file system makes no unnamed files, a named
// temporary file beside the target takes its place, removed on failure and on the signals that
// end the process from outside (see interrupt_removal.h). A FIFO, a device and standard output
// take the bytes as they are written.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "interrupt_removal.h"
#include "output_target.h"

namespace tools {

// For tests only: called once the output is open, before anything is written, and once it is
// written and synced, before it takes its name, so that a test can act at those moments.
enum class OutputMoment { Opened, Written };
using OutputHook = void (*)(OutputMoment moment);
void setOutputHook(OutputHook hook);

// For tests only: act as on a file system that makes no unnamed files.
void setUnnamedFilesRefused(bool refused);

class OutputFile {
public:
    // Throws std::runtime_error, naming the target, when the file cannot be made or opened.
    explicit OutputFile(OutputTarget target);
    ~OutputFile();  // unless commit() succeeded, removes what it made
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* file() { return file_; }
    // Flushes and syncs, then gives the file its name. Throws std::runtime_error on failure.
    void commit();

private:
    int openInFolder();
    int openNamedTemporary();
    void link(int fd);
    void removeWhenEnded(const std::string& path);  // by an interrupt or an input's fault; empty: none

    static constexpr std::size_t kBufferSize = 1 << 20;
    OutputTarget target_;
    std::string temporary_;  // a named file of ours not yet renamed; empty for none
    bool unnamed_ = false;
    std::optional<InterruptRemoval> interrupts_;  // while a file of ours may get a name
    std::unique_ptr<char[]> buffer_;              // declared before file_: it must outlive the stream
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace tools
