// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's fonts: those an input embeds that an earlier input embeds too, which the join
// renames in it, and the code that names them where the rename does not reach.
#include <algorithm>
#include <set>

#include "base/byte_search.h"
#include "code/abc_strings.h"
#include "join/join_plan.h"
#include "join/name_clashes.h"
#include "join/name_rewrite.h"
#include "tags/small_tags.h"

namespace swf {

// A player tells fonts apart by their names in lower case, so "Face" and "face" are one font.
void JoinPlan::findSharedFonts() {
    std::set<std::string> earlier;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        InputPlan& p = inputPlans_[i];
        p.fonts = embeddedFontNames(movie(i));
        for (const std::string& name : p.fonts)
            if (earlier.count(fontNameKey(name)) && std::ranges::find(p.sharedFonts, name) == p.sharedFonts.end())
                p.sharedFonts.push_back(name);
        for (const std::string& name : p.fonts) earlier.insert(fontNameKey(name));
    }
}

// The first of the input's fonts shared with an earlier input that its older code names.
std::optional<std::string> JoinPlan::sharedFontOlderCodeNames(std::size_t i) const {
    if (!inputPlans_[i].kinds.runsOlderCode()) return std::nullopt;
    for (const std::string& name : inputPlans_[i].sharedFonts)
        if (olderCodeNames(movie(i), name)) return name;
    return std::nullopt;
}

// The first of the input's fonts that the join renames (an earlier input that stays in the file
// embeds one of that name) and that its code names where the rename does not reach: older code
// anywhere (its texts are not rewritten), ActionScript 3 in a text other than the name itself, a
// style sheet's font-family or an HTML face (a sentence, a name put together at run time). The
// first fonts only are looked for, so that a file of many fonts and much code costs no more
// than a few passes over its code.
std::optional<std::string> JoinPlan::renamedFontCodeNamesUnfollowed(std::size_t i) const {
    constexpr std::size_t kFontsLookedFor = 64;
    const InputPlan& p = inputPlans_[i];
    if (!clipModes() || p.carried || p.sharedFonts.empty()) return std::nullopt;
    std::set<std::string> kept;
    for (std::size_t j = 0; j < i; ++j)
        if (!inputPlans_[j].carried)
            for (const std::string& name : inputPlans_[j].fonts) kept.insert(fontNameKey(name));
    std::vector<std::string> renamed;  // the shared fonts the join renames, the first ones only
    for (const std::string& name : p.sharedFonts)
        if (kept.count(fontNameKey(name)) && renamed.size() < kFontsLookedFor) renamed.push_back(name);
    if (renamed.empty()) return std::nullopt;  // its code need not be read
    // Bodies and texts point into the movie's image; a clip's tags are read into a list that
    // lasts only while it is looked through, so none of them is kept.
    std::vector<std::span<const std::uint8_t>> olderCode, unreadableAs3;
    std::vector<std::string_view> as3Texts;
    // A clip that cannot be read may hold code naming any of them.
    const bool unreadableClip = anyTagDeep(movie(i), [&](const Tag& t) {
        if (isOlderCode(t)) olderCode.push_back(t.body);
        if (isAs3Code(t) && !forEachAbcString(t.body.subspan(abcBlockStart(t.code, t.body)),
                                              [&](std::string_view s) { as3Texts.push_back(s); }))
            unreadableAs3.push_back(t.body);
        return false;
    });
    if (unreadableClip) return renamed.front();
    const std::set<std::string, std::less<>> definitions = as3DefinitionTexts(movie(i));
    for (const std::string& name : renamed) {
        // Shaped as the join's own new names are: the name, a space and a number.
        const FontRenames renames(std::map<std::string, std::string>{{name, name + " " + std::to_string(i + 1)}});
        const auto holdsName = [&](std::span<const std::uint8_t> body) { return containsIgnoringCase(body, name); };
        if (std::ranges::any_of(olderCode, holdsName) || std::ranges::any_of(unreadableAs3, holdsName) ||
            std::ranges::any_of(as3Texts, [&](std::string_view text) {
                return mentionsFontName(text, name) && !withCodeTextFontsRenamed(text, renames, definitions);
            }))
            return name;
    }
    return std::nullopt;
}

}  // namespace swf
