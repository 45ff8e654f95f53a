// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "file/mapped_file_guard.h"

namespace tools {

namespace {

using Kind = OutputTarget::Kind;

OutputHook outputHook = nullptr;
bool unnamedFilesRefused = false;

// Names tried before giving up, where each clash means another program made that name meanwhile.
constexpr int kNameAttempts = 100;

std::runtime_error systemError(const std::string& what, int error) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

// The answers of a file system (or a kernel) that makes no unnamed files.
bool refusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A name beside path that no file had a moment ago ("joined.swf.tmp-a8Zq3x").
std::string freshName(const std::string& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[6] = {};
    if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
        // Before the kernel's pool is ready: the clock and the process, as mkstemp would use.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        static unsigned calls = 0;
        std::uint64_t mixed = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(getpid()) << 32) ^ ++calls;
        for (unsigned char& c : noise) c = static_cast<unsigned char>(mixed >>= 8);
    }
    std::string name = path + ".tmp-";
    for (unsigned char c : noise) name += kLetters[c % (sizeof kLetters - 1)];
    return name;
}

// A new file is an ordinary document (0666 less the umask). A replaced one keeps its permission
// bits, but a set-user or set-group bit only while the new file has the same owner or group:
// carried to a file of another owner it would grant that owner's rights.
mode_t modeFor(const OutputTarget& target, int fd) {
    if (target.kind != Kind::ReplacedFile) {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }
    mode_t bits = target.mode & 07777;
    struct stat mine {};
    const bool known = fstat(fd, &mine) == 0;
    if (!known || mine.st_uid != target.owner) bits &= ~mode_t(S_ISUID);
    if (!known || mine.st_gid != target.group) bits &= ~mode_t(S_ISGID);
    return bits;
}

}  // namespace

void setOutputHook(OutputHook hook) { outputHook = hook; }
void setUnnamedFilesRefused(bool refused) { unnamedFilesRefused = refused; }

OutputFile::OutputFile(OutputTarget target) : target_(std::move(target)) {
    int fd = -1;
    if (target_.kind == Kind::StandardOutput) {
        fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throw systemError("cannot write to the standard output", errno);
    } else if (target_.kind == Kind::Straight) {
        // Opened once the join is done: a FIFO waits here for its reader, as a shell's > does.
        fd = ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) throw systemError("cannot write " + target_.describe(), errno);
    } else {
        interrupts_.emplace();
        try {
            fd = openInFolder();
        } catch (...) {
            interrupts_.reset();
            throw;
        }
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        removeWhenEnded({});
        interrupts_.reset();
        throw systemError("cannot write " + target_.describe(), error);
    }
    // Few large writes for a large output (stdio ignores the size unless given the buffer).
    buffer_ = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
    if (outputHook) outputHook(OutputMoment::Opened);
}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);  // an unnamed file goes with its last descriptor
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    removeWhenEnded({});
    interrupts_.reset();
}

int OutputFile::openInFolder() {
    const std::string folder = folderOf(target_.path);
    if (!unnamedFilesRefused) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            unnamed_ = true;
            fchmod(fd, modeFor(target_, fd));  // a file system without modes keeps its own
            return fd;
        }
        if (!refusesUnnamedFiles(errno))
            throw systemError("cannot create a file in " + folder + " for " + target_.describe(), errno);
    }
    return openNamedTemporary();
}

int OutputFile::openNamedTemporary() {
    const InterruptsHeld held;  // the file and the path its removal needs come together
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = freshName(target_.path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw systemError("cannot create a file beside " + target_.describe(), errno);
        temporary_ = name;
        removeWhenEnded(name);
        fchmod(fd, modeFor(target_, fd));
        return fd;
    }
    throw systemError("cannot create a file beside " + target_.describe(), EEXIST);
}

void OutputFile::removeWhenEnded(const std::string& path) {
    // An input cut short while the output is written ends the process from a signal handler.
    swf::removeOnMappedFileFault(path);
    if (interrupts_) interrupts_->remove(path);
}

void OutputFile::commit() {
    const std::string what = "cannot write " + target_.describe();
    if (std::fflush(file_) != 0) throw systemError(what, errno);
    const int fd = fileno(file_);
    // A FIFO or a character device has nothing to sync.
    if (fsync(fd) != 0 && !(target_.streamed() && (errno == EINVAL || errno == EROFS))) throw systemError(what, errno);
    if (outputHook) outputHook(OutputMoment::Written);
    if (unnamed_) {
        link(fd);  // by its descriptor, so before it is closed; the bytes are on the disk already
        std::fclose(file_);
        file_ = nullptr;
        committed_ = true;
        return;
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) throw systemError(what, errno);
    if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.path.c_str()) != 0)
        throw systemError("cannot replace " + target_.describe(), errno);
    committed_ = true;
    temporary_.clear();
    removeWhenEnded({});
}

void OutputFile::link(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const auto linkAs = [&](const std::string& name) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        const int error = errno;
        // Without /proc: the same link by the descriptor alone, open to a privileged process only.
        if (error == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        errno = error;
        return false;
    };
    if (target_.kind == Kind::NewFile) {
        if (linkAs(target_.path)) return;
        if (errno != EEXIST) throw systemError("cannot write " + target_.describe(), errno);
    }
    // A file is there (or came meanwhile): a link cannot replace it, a rename can, in one step.
    std::string name;
    {
        const InterruptsHeld held;
        for (int attempt = 0;; ++attempt) {
            name = freshName(target_.path);
            if (linkAs(name)) break;
            if (errno != EEXIST || attempt + 1 == kNameAttempts)
                throw systemError("cannot create a file beside " + target_.describe(), errno);
        }
        temporary_ = name;
        removeWhenEnded(name);
    }
    if (std::rename(name.c_str(), target_.path.c_str()) != 0)
        throw systemError("cannot replace " + target_.describe(), errno);  // the destructor removes the link
    temporary_.clear();
    removeWhenEnded({});
}

}  // namespace tools
