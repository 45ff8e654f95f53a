// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's kinds of code: which kind the joined file runs, and which inputs are carried whole to
// keep their own version or their fonts' names, and why.
#include <algorithm>

#include "code/avm1_versions.h"
#include "join/join_plan.h"

namespace swf {

// Older code beside a file a player runs as ActionScript 3 (with code of that kind or not).
bool JoinPlan::mixesKinds() const {
    bool as3 = false, older = false;
    for (const InputPlan& p : inputPlans_) {
        as3 |= p.kinds.flaggedAs3;
        older |= p.kinds.runsOlderCode();
    }
    return as3 && older;
}

// Older code runs in the clip modes as a movie of its own where a player would run it otherwise
// under the joined file's version (see code/avm1_versions.h), which keeps its version, or where
// it names a font an earlier input embeds too: the join renames the font in the later input,
// which its code cannot follow (a style sheet, a TextFormat, HTML it puts together), while a movie
// of its own keeps its fonts' names. The file then runs ActionScript 3 to load it, so every older
// input is carried. Not where the user asked for a version before ActionScript 3.
bool JoinPlan::decideCarriesOlderCode() const {
    if (!clipModes()) return false;
    if (options_.version && *options_.version < kFirstAs3Version) return false;
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (codeRunsOtherwise(i, header_.version) || sharedFontOlderCodeNames(i)) return true;
    return false;
}

// Before version 8 the band decides for all code; from 8 on only code that holds what a rule that
// differs is tied to runs otherwise, so that a version 8 movie beside a newer one is carried, with
// what a carried movie loses, only where its code would meet such a rule.
bool JoinPlan::codeRunsOtherwise(std::size_t i, std::uint8_t version) const {
    const std::uint8_t own = movie(i).header.version;
    if (!inputPlans_[i].kinds.runsOlderCode() || own == version) return false;
    if (olderCodeNames(movie(i), kAvm1VersionReader)) return true;
    if (own < kAvm1TiedRulesFrom || version < kAvm1TiedRulesFrom) return !avm1RunsAlike(own, version);
    return tiedRuleCodeUses(i, version).has_value();
}

// The first rule of version 8 on that runs otherwise under `version` and that the input's code uses.
std::optional<std::string_view> JoinPlan::tiedRuleCodeUses(std::size_t i, std::uint8_t version) const {
    for (const Avm1TiedRule& rule : avm1TiedRulesThatDiffer(movie(i).header.version, version))
        if (rule.action ? olderCodeHoldsAction(movie(i), *rule.action) : olderCodeNames(movie(i), rule.name))
            return rule.what;
    return std::nullopt;
}

bool JoinPlan::runsAnyAs3Code() const {
    return std::ranges::any_of(inputPlans_, [](const InputPlan& p) { return p.kinds.runsAs3Code(); });
}

// A file runs one kind of ActionScript. Where any input runs ActionScript 3 code, the joined
// file runs it, and in the clip modes older code is carried whole and loaded as a movie of its
// own, which ends its own turn where clips take turns (join/turn_end.h), so both kinds run.
// Where the ActionScript 3 inputs hold no code, the file runs the older code. The plain
// timeline concatenation keeps its flags as they were.
bool JoinPlan::keepsFirstKindOfCode() const {
    return (options_.mode == JoinMode::Concatenate || options_.mode == JoinMode::Stack) && mixesKinds();
}

// Why an input plays as a movie of its own, for the user: what it keeps there, and why it would not
// elsewhere. Said after "so that".
std::string JoinPlan::whyCarried(std::size_t i) const {
    const std::string own = std::to_string(movie(i).header.version), out = std::to_string(header_.version);
    const std::string madeFor = "its code, made for SWF version " + own + ", ";
    if (carriesOlderCode_ && codeRunsOtherwise(i, header_.version)) {
        const std::uint8_t written = movie(i).header.version;
        if ((written < kAvm1TiedRulesFrom || header_.version < kAvm1TiedRulesFrom) &&
            !avm1RunsAlike(written, header_.version))
            return madeFor + "works as it did alone: in a version " + out +
                   " movie like the joined one, players run such code differently";
        if (const std::optional<std::string_view> rule = tiedRuleCodeUses(i, header_.version))
            return madeFor + "works as it did alone: it uses " + std::string(*rule) +
                   ", which players run differently in a version " + out + " movie like the joined one";
        return madeFor + "still finds that version when it asks, not the joined movie's " + out;
    }
    if (carriesOlderCode_)
        if (const std::optional<std::string> font = sharedFontOlderCodeNames(i))
            return "its code finds the font \"" + *font +
                   "\" by its name: an earlier input embeds a font of that name too, and the joined movie would "
                   "rename this one";
    if (inputPlans_[i].kinds.olderCode)
        return "its older ActionScript runs: the joined movie runs ActionScript 3, and players run only one kind "
               "of ActionScript in a movie";
    return "its pictures look as they did alone: the joined movie runs ActionScript 3, and players draw some "
           "pictures of older movies differently in such a movie";
}

}  // namespace swf
