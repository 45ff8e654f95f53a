// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of ActionScript an input holds and a player runs in it, which decide how the join
// carries the input and which kind the joined file runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "file/movie.h"

namespace swf {

// Older code sits in frame code, and also on buttons and in the clip events of placements,
// where it names _root as often as frame code does.
bool isOlderCode(const Tag& t);
bool holdsAs3Code(std::uint16_t tagCode);  // DoABC, DoABCDefine
bool isAs3Code(const Tag& t);
// A DoABC or DoABCDefine body with its bytecode block rewritten, its head kept; nullopt where
// `rewrite` gives nullopt.
std::optional<std::vector<std::uint8_t>> withAbcRewritten(
    std::uint16_t tagCode, std::span<const std::uint8_t> body,
    const std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t> abc)>& rewrite);
// Flagged as ActionScript 3 or holding its bytecode.
bool isAs3(const Movie& m);
// Frame code of the older kind.
bool hasAvm1Code(const Movie& m);
bool mayRunAvm1Code(const Movie& m);
// Whether `see` is true of a tag of the movie or of one of its clips, in file order, ending at
// the first. A clip that cannot be read counts as one: nothing is assumed of what it holds.
bool anyTagDeep(const Movie& m, const std::function<bool(const Tag&)>& see);
// Older code anywhere in the movie holds `name`, in any case.
bool olderCodeNames(const Movie& m, std::string_view name);
// Older code anywhere in the movie holds the action `action`, or may run it (code/avm1_uses.h).
bool olderCodeHoldsAction(const Movie& m, std::uint8_t action);

// What kind of code an input holds, found once: finding code in clips reads every clip.
struct CodeKinds {
    bool flaggedAs3 = false;  // a player runs the movie as ActionScript 3
    bool as3Code = false;     // it has bytecode, whether a player runs it or not
    bool olderCode = false;   // older code anywhere, in its clips too
    bool anyCode = false;     // code of either kind anywhere

    explicit CodeKinds(const Movie& m);

    bool runsAs3Code() const { return flaggedAs3 && as3Code; }
    bool runsOlderCode() const { return !flaggedAs3 && olderCode; }
};

}  // namespace swf
