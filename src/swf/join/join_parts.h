// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of one join that the builders of its clips and timeline share.
#include <vector>

#include "join/combine.h"
#include "join/id_space.h"
#include "join/input_tags.h"
#include "join/join_plan.h"
#include "join/output_builder.h"

namespace swf {

struct JoinParts {
    const std::vector<CombineInput>& inputs;
    const JoinPlan& plan;
    IdSpace& ids;
    InputTags& tags;
    OutputBuilder& out;

    const Movie& movie(std::size_t i) const { return *inputs[i].movie; }
};

}  // namespace swf
