// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named temporary output would stay behind when the tool is ended from outside while it writes:
// by the terminal (SIGINT, SIGHUP), by a program that stops it (SIGTERM), by a reader that went
// away (SIGPIPE) or by a file-size limit (SIGXFSZ). While an InterruptRemoval lives, each of these
// signals first removes the file it was given, then ends the process as the signal would have. A
// signal the process was started with ignored stays ignored. SIGKILL cannot be caught: only a
// file without a name (O_TMPFILE) goes with the process then.
#include <signal.h>

#include <array>
#include <string>

namespace tools {

class InterruptRemoval {
public:
    InterruptRemoval();   // installs the handlers
    ~InterruptRemoval();  // puts back what handled the signals before, and forgets the path
    InterruptRemoval(const InterruptRemoval&) = delete;
    InterruptRemoval& operator=(const InterruptRemoval&) = delete;

    // The file to remove; empty for none. One at a time: a later call replaces the earlier path.
    void remove(const std::string& path);

private:
    std::array<struct sigaction, 5> previous_{};
    std::array<bool, 5> installed_{};
};

// Holds the same signals back from the calling thread (the only one while the output is made and
// named) between a file's making and the storing of its path, so that none comes in between;
// one sent meanwhile is delivered when the hold ends, and then finds the path.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace tools
