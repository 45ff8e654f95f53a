// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the -o path names, found before any input is read: a new file, a file to replace (a
// symbolic link, or a chain of them, names its last target, which is written in its place), a
// FIFO or device that takes the bytes as they come, or standard output ("-"). A folder, a socket
// and a path that cannot be looked at are refused with a message naming the path.
#include <sys/types.h>

#include <optional>
#include <span>
#include <string>

namespace tools {

struct OutputTarget {
    enum class Kind {
        NewFile,         // nothing there yet (a dangling link's target included)
        ReplacedFile,    // a regular file, replaced whole once the new one is complete
        Straight,        // a FIFO or a device: written in place, no file made
        StandardOutput,  // "-"
    };
    Kind kind = Kind::NewFile;
    std::string given;  // as on the command line, for messages
    std::string path;   // what is written: the end of the link chain; empty for standard output
    mode_t mode = 0;    // ReplacedFile: the file's st_mode
    uid_t owner = 0;
    gid_t group = 0;
    // The file written into, where one exists, to tell it apart from the inputs.
    std::optional<std::pair<dev_t, ino_t>> identity;

    // "out.swf", or "out.swf (a link to /data/real.swf)" when a link led elsewhere.
    std::string describe() const;
    // Written as the bytes come, to something that cannot be read back, synced or renamed.
    bool streamed() const { return kind == Kind::Straight || kind == Kind::StandardOutput; }
};

// The folder a path's file is in ("." for a bare name).
std::string folderOf(const std::string& path);

// Throws std::runtime_error ("cannot write DIR: it is a folder") when the path cannot be an output.
OutputTarget findOutputTarget(const std::string& given);

// The first of the inputs that is the file the output would write (the same device and inode,
// however it is named), as a message naming both; none when the output is a new file.
std::optional<std::string> outputOverwritesInput(const OutputTarget& target, std::span<const std::string> inputs);

}  // namespace tools
