// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a scan of code for frame numbers finds, for either kind of code: the constant frames it
// names, which retiming rewrites, or the first thing in it that counts frames itself, which keeps
// the movie at its own frames. Internal to the engine.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swf {

template <typename Constant>
struct FrameUse {
    std::vector<Constant> constants;
    // Empty when every frame the code names is one of `constants`; else what in it counts
    // frames itself, as a note says it ("_currentframe", "an enterFrame listener", ...).
    std::string blocker;

    bool blocked() const { return !blocker.empty(); }
    // The first reason stands.
    void block(std::string_view why) {
        if (!blocked()) blocker = why;
    }
    // Once blocked, nothing is rewritten.
    FrameUse finished() && {
        if (blocked()) constants.clear();
        return std::move(*this);
    }
};

}  // namespace swf
