// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How swfcombine tells the progress of a join: as lines on a descriptor a program reads
// (--progress-fd), and as one line on a terminal that a person watches, rewritten in place.
//
// The lines on the descriptor, one per event, each ending in "\n":
//   read N TOTAL         N of the TOTAL inputs have been read (they are read on every core, so
//                        in no fixed order; N counts up by one)
//   joined               the inputs are joined in memory; the output is written next
//   written BYTES TOTAL  BYTES of the output's TOTAL bytes (its uncompressed length) are
//                        written: "written 0 TOTAL" first, then about every hundredth
//   done                 the join is complete (the output has its name)
// A join that fails stops its lines where it failed; its exit code and stderr say why.
#include <chrono>
#include <cstdio>
#include <string>

#include "base/progress.h"

namespace tools {

class JoinProgress {
public:
    // fd: the descriptor for the lines, or -1 for none. terminal: the stream of the person's
    // line (stderr when it is a terminal), or nullptr for none; the line shows only once the
    // join has taken longer than terminalDelay, so a quick join leaves the terminal as it was.
    JoinProgress(int fd, std::FILE* terminal,
                 std::chrono::milliseconds terminalDelay = std::chrono::milliseconds(1000));
    ~JoinProgress();  // clears the terminal line
    JoinProgress(const JoinProgress&) = delete;
    JoinProgress& operator=(const JoinProgress&) = delete;

    // The engine's events (swf::ProgressCallback).
    void tell(const swf::Progress& progress);
    void joined();
    void done();
    // Clears the terminal line, so that a message can follow on a line of its own; a later
    // event draws it again.
    void clearLine();

    // Descriptor FD can take the lines: it is open for writing. False when it is not.
    static bool canWriteTo(int fd);

private:
    void sendLine(const std::string& line);
    // newStep: the text says that another step began, shown even right after an earlier text.
    void drawLine(const std::string& text, bool newStep = false);

    int fd_;
    std::FILE* terminal_;
    std::chrono::steady_clock::time_point showFrom_;
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool lineShown_ = false;
};

}  // namespace tools
