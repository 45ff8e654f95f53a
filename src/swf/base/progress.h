// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a long piece of work has done so far, told as it goes: the inputs read, the output's bytes
// written. A program shows it to whoever waits (a terminal line, a window's bar); the engine only
// says when.
#include <cstdint>
#include <functional>

namespace swf {

struct Progress {
    enum class Step {
        Read,     // done inputs of total have been read (in any order: they are read on every core)
        Written,  // done bytes of the output's total (uncompressed) length have gone out
    };
    Step step = Step::Read;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// Called from the thread that did the work, never by two threads at once. It must not throw:
// what watches the work cannot stop it.
using ProgressCallback = std::function<void(const Progress&)>;

}  // namespace swf
