// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_versions.h"

#include <algorithm>

#include "code/avm1_opcodes.h"

namespace swf {

namespace {

// Compares two SWF versions in two ways: by band, for code of whatever content, and by a table of
// single rules, for versions that are both 8 or later. A caller can thus narrow a difference in
// band down to the actions or names that matter.
constexpr std::uint8_t kLowestBand = 4, kHighestBand = 10;

const Avm1TiedRule kTiedRules[] = {
    {.what = "the >>> operator", .action = avm1::BitURShift, .changesAt = {8, 10}},
    {.what = "ASSetPropFlags", .name = "ASSetPropFlags", .changesAt = {9, 10}},
    {.what = "ASSetNative", .name = "ASSetNative", .changesAt = {9, 10}},  // ASSetNativeAccessor too
    {.what = "ExternalInterface", .name = "ExternalInterface", .changesAt = {9, 0}},
    {.what = "BitmapData", .name = "BitmapData", .changesAt = {10, 13}},
};

// Whether one of the versions is at or past `at` and the other is not.
bool crosses(std::uint8_t at, std::uint8_t a, std::uint8_t b) { return at && (a >= at) != (b >= at); }

}  // namespace

// Versions outside the bands take the nearest one: 3 gives 4, and 13 gives 10.
std::uint8_t avm1VersionBand(std::uint8_t version) { return std::clamp(version, kLowestBand, kHighestBand); }

bool avm1RunsAlike(std::uint8_t written, std::uint8_t runs) {
    return avm1VersionBand(written) == avm1VersionBand(runs);
}

std::vector<Avm1TiedRule> avm1TiedRulesThatDiffer(std::uint8_t written, std::uint8_t runs) {
    std::vector<Avm1TiedRule> differ;
    if (written < kAvm1TiedRulesFrom || runs < kAvm1TiedRulesFrom) return differ;
    // A rule differs when either of its change points lies between the versions; a 0 never counts.
    // From 8 to 9 that picks ASSetPropFlags, ASSetNative and ExternalInterface, but not >>>, whose
    // points are 8 and 10.
    for (const Avm1TiedRule& rule : kTiedRules)
        if (std::ranges::any_of(rule.changesAt, [&](std::uint8_t at) { return crosses(at, written, runs); }))
            differ.push_back(rule);
    return differ;
}

}  // namespace swf
