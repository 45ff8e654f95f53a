// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tools {

namespace {

// As many links as the kernel itself follows in one path before it gives up (ELOOP).
constexpr int kMostLinks = 40;

std::runtime_error cannotWrite(const std::string& what, const std::string& why) {
    return std::runtime_error("cannot write " + what + ": " + why);
}

// Where the link at path points, as a path from the working folder.
std::string linkTarget(const std::string& path, const std::string& shown) {
    std::vector<char> text(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) throw cannotWrite(shown, std::strerror(errno));
        if (std::size_t(n) < text.size()) {
            const std::string target(text.data(), std::size_t(n));
            if (target.empty() || target.front() == '/' || path.find('/') == std::string::npos) return target;
            return folderOf(path) + "/" + target;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OutputTarget::describe() const {
    if (kind == Kind::StandardOutput) return "the standard output";
    return path == given ? given : given + " (a link to " + path + ")";
}

OutputTarget findOutputTarget(const std::string& given) {
    OutputTarget target;
    target.given = given;
    struct stat info {};
    if (given == "-") {
        target.kind = OutputTarget::Kind::StandardOutput;
        // Appended to (>>) an input, the output would grow the file being read.
        if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode)) target.identity = {{info.st_dev, info.st_ino}};
        return target;
    }
    target.path = given;
    // What the whole path opens as, the kernel following every link: a link it follows into a pipe
    // or a terminal (/dev/stdout, /proc/self/fd/N) reads as "pipe:[N]" or the like, which names no
    // file to follow by its text. Anything but a file or a folder is written through the path.
    if (::stat(given.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        if (S_ISSOCK(info.st_mode)) throw cannotWrite(given, "it is a socket, which takes no file");
        target.kind = OutputTarget::Kind::Straight;  // FIFO, character or block device
        target.identity = {{info.st_dev, info.st_ino}};
        return target;
    }
    int found = 0;
    for (int links = 0;; ++links) {
        found = ::lstat(target.path.c_str(), &info);
        if (found != 0 || !S_ISLNK(info.st_mode)) break;
        if (links == kMostLinks) throw cannotWrite(given, "too many levels of symbolic links");
        target.path = linkTarget(target.path, target.describe());
    }
    if (found != 0) {
        if (errno != ENOENT) throw cannotWrite(target.describe(), std::strerror(errno));
        if (target.path.back() == '/') throw cannotWrite(target.describe(), "it names a folder");
        // Said now rather than once every input has been read and joined.
        const std::string folder = folderOf(target.path);
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0)
            throw cannotWrite(target.describe(), "no folder " + folder + ": " + std::strerror(errno));
        if (!S_ISDIR(folderInfo.st_mode)) throw cannotWrite(target.describe(), folder + " is not a folder");
        target.kind = OutputTarget::Kind::NewFile;
        return target;
    }
    if (S_ISDIR(info.st_mode)) throw cannotWrite(target.describe(), "it is a folder");
    if (S_ISSOCK(info.st_mode)) throw cannotWrite(target.describe(), "it is a socket, which takes no file");
    target.identity = {{info.st_dev, info.st_ino}};
    if (!S_ISREG(info.st_mode)) {
        target.kind = OutputTarget::Kind::Straight;  // FIFO, character or block device
        return target;
    }
    target.kind = OutputTarget::Kind::ReplacedFile;
    target.mode = info.st_mode;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    return target;
}

std::optional<std::string> outputOverwritesInput(const OutputTarget& target, std::span<const std::string> inputs) {
    if (!target.identity) return std::nullopt;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        struct stat info {};
        if (::stat(inputs[i].c_str(), &info) != 0) continue;  // told when it is read
        if (std::make_pair(info.st_dev, info.st_ino) != *target.identity) continue;
        return "cannot write " + target.describe() + ": it is the same file as input " + std::to_string(i + 1) + ", " +
               inputs[i];
    }
    return std::nullopt;
}

}  // namespace tools
