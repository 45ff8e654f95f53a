// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An input's tags as the joined file takes them: which it leaves out or holds once, and each
// kept tag with its new IDs, its image made self-contained, its older clip events widened and
// the names that clash with an earlier input's renamed.
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "join/id_space.h"
#include "join/join_plan.h"
#include "join/name_clashes.h"

namespace swf {

class InputTags {
public:
    InputTags(const std::vector<CombineInput>& inputs, const JoinPlan& plan, IdSpace& ids,
              std::deque<std::vector<std::uint8_t>>& storage);

    // Before the input's first tag: the JPEG tables its images share.
    void startInput(std::size_t i);
    // Before the input's first tag where clips keep its names apart from the earlier inputs'.
    void startNames(std::size_t i);
    // The version the input's clip events are read with: its own, or the output's once widened.
    std::uint8_t codeVersion(std::size_t i) const;
    // What the input had renamed, for the user; empty when nothing.
    std::string renamed() const { return clashes_.summary(); }

    // True: leave this tag out, as a joined file holds it once or not at all.
    bool dropped(std::size_t i, const Tag& t);
    Relocated relocated(std::size_t i, std::size_t index);

private:
    const Movie& movie(std::size_t i) const { return *inputs_[i].movie; }
    void widenClipEvents(Relocated& r);
    // Clip events of an input before version 6 in an output of 6 or later get wide flags.
    bool widensClipEvents(std::size_t i) const;

    const std::vector<CombineInput>& inputs_;
    const JoinPlan& plan_;
    IdSpace& ids_;
    std::deque<std::vector<std::uint8_t>>& storage_;
    std::set<std::uint16_t> seenOnce_;
    NameClashes clashes_;
    std::vector<std::optional<std::span<const std::uint8_t>>> jpegTables_;  // per input
};

}  // namespace swf
