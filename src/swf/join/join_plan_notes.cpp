// SPDX-License-Identifier: GPL-3.0-or-later
// What the plan tells the user: the kind of code that will not run, and what the output cannot
// keep of each input or does otherwise with it.
#include <algorithm>
#include <cstdio>

#include "join/join_plan.h"

namespace swf {

namespace {

std::string rate(Fixed8 fixed) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", fixed.value());
    return text;
}

}  // namespace

std::optional<std::string> JoinPlan::mixedCodeNote() const {
    if (std::ranges::any_of(inputPlans_, [](const InputPlan& p) { return p.carried; })) return std::nullopt;
    std::vector<std::string> as3, avm1;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputPlans_[i].kinds.as3Code)
            as3.push_back(inputs_[i].name);
        else if (hasAvm1Code(movie(i)))
            avm1.push_back(inputs_[i].name);
    }
    if (as3.empty() || avm1.empty()) return std::nullopt;
    return "the inputs mix ActionScript 3 (" + as3.front() + ") with older ActionScript (" + avm1.front() +
           "); a player runs only one kind in a file, so the " + (outputAs3_ ? "older" : "ActionScript 3") +
           " code will not run";
}

// What the output cannot keep of an input, said once per input.
std::vector<std::string> JoinPlan::limitNotes(std::size_t i) const {
    std::vector<std::string> notes;
    const InputPlan& p = inputPlans_[i];
    const Header& own = movie(i).header;
    const Header& out = header_;
    if (p.carried)
        notes.push_back(inputs_[i].name + " plays in a separate part of the joined movie, so that " + whyCarried(i));
    // Its own frame count, which the user sees, no longer says how long its turn lasts.
    if (holdsTurn(i)) {
        std::string held = inputs_[i].name + " has a single frame, which stays on screen for the " +
                           std::to_string(p.heldFrames) + " frames its animation runs";
        if (p.heldTurn < retiming(i).framesFor(p.heldFrames))
            held +=
                ", cut to " + std::to_string(p.heldTurn) + " frames of the joined movie: a movie holds at most 65535";
        notes.push_back(std::move(held));
    }
    if (own.frameRate != out.frameRate && !retiming(i).active())
        notes.push_back(inputs_[i].name + " plays at " + rate(out.frameRate) +
                        " frames per second in the joined file, not at its own " + rate(own.frameRate) +
                        ": a file has one frame rate, and " + retimingLimit(i));
    if (const std::optional<std::string> font = renamedFontCodeNamesUnfollowed(i))
        notes.push_back(inputs_[i].name + "'s code names the font \"" + *font +
                        "\", which an earlier input embeds too and the join renames in it, in a way the join cannot " +
                        "follow: text its code styles with that name may draw in the earlier input's font");
    // Only where it has code that runs (what its facts call its code): a movie flagged for
    // ActionScript 3 without any, or with older code a player skips, has nothing that runs otherwise.
    if (own.version < out.version && !p.carried && (p.kinds.runsAs3Code() || p.kinds.runsOlderCode()))
        notes.push_back(inputs_[i].name + " was made for SWF version " + std::to_string(own.version) +
                        "; in the joined movie its code runs as in a version " + std::to_string(out.version) +
                        " movie (a movie has one version)");
    return notes;
}

}  // namespace swf
