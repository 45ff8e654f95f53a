// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_file.h"

#include "file/mapped_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tools {

namespace {

std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

OutputCreatedHook outputCreated = nullptr;

}  // namespace

void setOutputCreatedHook(OutputCreatedHook hook) { outputCreated = hook; }

AtomicOutputFile::AtomicOutputFile(std::string target) : target_(std::move(target)) {
    std::string pattern = target_ + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) throw systemError("cannot create a file beside", target_);
    temporary_ = name.data();
    // An input cut short while the output is written ends the process from a signal handler.
    swf::removeOnMappedFileFault(temporary_);
    // mkstemp makes the file private; a joined file is an ordinary document.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(temporary_.c_str());
        throw systemError("cannot write", temporary_);
    }
    // Few large writes for a large output (stdio ignores the size unless given the buffer).
    buffer_ = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
    if (outputCreated) outputCreated(temporary_);
}

AtomicOutputFile::~AtomicOutputFile() {
    swf::removeOnMappedFileFault({});
    if (file_) std::fclose(file_);
    if (!committed_) unlink(temporary_.c_str());
}

void AtomicOutputFile::commit() {
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) throw systemError("cannot write", temporary_);
    int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) throw systemError("cannot write", temporary_);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) throw systemError("cannot replace", target_);
    committed_ = true;
    swf::removeOnMappedFileFault({});
}

}  // namespace tools
