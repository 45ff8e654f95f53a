// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inputs' timelines one after the other in the main timeline (ConcatenateTimelines): each
// input's tags in their own order, with what the previous input left on the stage removed first.
#include <cstdint>
#include <set>
#include <vector>

#include "join/join_parts.h"

namespace swf {

// Which depths of the root timeline hold an object, so that nothing of one input stays on
// the stage of the next.
class DepthTracker {
public:
    void apply(const Tag& t);
    std::vector<std::uint16_t> takeAll();

private:
    std::set<std::uint16_t> occupied_;
};

class TimelineBuilder {
public:
    explicit TimelineBuilder(JoinParts parts) : parts_(parts), inputs_(parts.inputs), out_(parts.out) {}

    void append(std::size_t i);

private:
    Tag withoutDocumentClass(std::size_t i, const Tag& tag);

    JoinParts parts_;
    const std::vector<CombineInput>& inputs_;
    OutputBuilder& out_;
    DepthTracker depths_;
};

}  // namespace swf
