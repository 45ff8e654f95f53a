// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joined file as it is built: its tags in order, where each came from, the new IDs to write
// over their bodies, the bodies the join made and the notes for the user.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "join/combine.h"
#include "join/id_space.h"
#include "join/join_plan.h"

namespace swf {

// The input of a tag the join made itself (TagSource::input).
inline constexpr int kMadeByJoin = -1;

class OutputBuilder {
public:
    // Makes room for every input's tags and sites and the few the join adds.
    explicit OutputBuilder(const std::vector<CombineInput>& inputs);

    std::deque<std::vector<std::uint8_t>>& storage() { return out_.storage; }

    void emit(const Tag& tag, int input, std::size_t index, std::span<const IdSite> sites = {});
    void emit(const Relocated& r, int input, std::size_t index) { emit(r.tag, input, index, r.sites); }
    // A tag made by the join, not taken from an input.
    void emitMade(std::uint16_t code, std::vector<std::uint8_t> body);
    // A note about input i, or about the whole join.
    void note(std::size_t i, std::string line) { out_.notes.push_back({i, std::move(line)}); }
    void noteOnJoin(std::string line) { out_.notes.push_back({std::nullopt, std::move(line)}); }

    // The joined file with the plan's header and its frames counted; throws SwfError when they
    // are more than a file holds.
    Combined finish(const JoinPlan& plan, IdSpace& ids);

private:
    Combined out_;
};

}  // namespace swf
