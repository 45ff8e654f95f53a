// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/code_kinds.h"

#include <algorithm>

#include "base/byte_search.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/avm1_sites.h"
#include "code/avm1_uses.h"
#include "file/sprite_head.h"
#include "file/tag_stream.h"
#include "tags/file_attributes.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::uint8_t kPlacementHasClipActions = 0x80;  // first flag byte of PlaceObject2 and 3

// An empty body counts as unflagged, and the size test has to come first because the flag is read
// from byte 0.
bool flagsAs3(const Tag& fileAttributes) {
    return !fileAttributes.body.empty() && (fileAttributes.body[0] & FileAttributeFlag::ActionScript3);
}

bool flaggedAs3(const Movie& m) {
    // The first FileAttributes tag settles the answer, even where a later one differs; isAs3 looks
    // at every one instead.
    for (const Tag& t : m.tags)
        if (t.code == C::FileAttributes) return flagsAs3(t);
    return false;
}

// Bytecode, whether a player runs it in this file or not.
bool hasAs3Code(const Movie& m) { return std::any_of(m.tags.begin(), m.tags.end(), isAs3Code); }

}  // namespace

bool isOlderCode(const Tag& t) {
    switch (t.code) {
        case C::DoAction:
        case C::DoInitAction:
        case C::DefineButton:
        case C::DefineButton2:
            return true;
        case C::PlaceObject2:
        case C::PlaceObject3:
            // The clip actions flag sits in the first body byte, so a placement without that bit,
            // or with an empty body, holds no code.
            return !t.body.empty() && (t.body[0] & kPlacementHasClipActions);
        default:
            return false;
    }
}

bool holdsAs3Code(std::uint16_t tagCode) { return tagCode == C::DoABC || tagCode == C::DoABCDefine; }

bool isAs3Code(const Tag& t) { return holdsAs3Code(t.code); }

std::optional<std::vector<std::uint8_t>> withAbcRewritten(
    std::uint16_t tagCode, std::span<const std::uint8_t> body,
    const std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t> abc)>& rewrite) {
    // The same offset cuts the block out and bounds the copied head, so whatever precedes the
    // bytecode comes back byte for byte, even when the new block has another length.
    const std::size_t start = abcBlockStart(tagCode, body);
    auto abc = rewrite(body.subspan(start));
    if (!abc) return std::nullopt;
    std::vector<std::uint8_t> out(body.begin(), body.begin() + std::ptrdiff_t(start));
    out.insert(out.end(), abc->begin(), abc->end());
    return out;
}

// Looks at top-level tags only, and bytecode is enough without the flag. So this can be true where
// CodeKinds::runsAs3Code, which wants both, is false.
bool isAs3(const Movie& m) {
    for (const Tag& t : m.tags) {
        if (t.code == C::FileAttributes && flagsAs3(t)) return true;
        if (isAs3Code(t)) return true;
    }
    return false;
}

bool hasAvm1Code(const Movie& m) {
    for (const Tag& t : m.tags)
        if (t.code == C::DoAction || t.code == C::DoInitAction) return true;
    return false;
}

bool mayRunAvm1Code(const Movie& m) { return std::any_of(m.tags.begin(), m.tags.end(), isOlderCode); }

bool anyTagDeep(const Movie& m, const std::function<bool(const Tag&)>& see) {
    for (const Tag& t : m.tags) {
        if (see(t)) return true;
        // A sprite without a readable head is passed over as holding nothing, unlike one whose
        // head reads but whose tags do not, which ends the search with true.
        if (t.code != C::DefineSprite || !spriteHeadOf(t.body)) continue;
        try {
            if (std::ranges::any_of(readSpriteTags(t.body), see)) return true;
        } catch (const SwfError&) {
            return true;
        }
    }
    return false;
}

bool olderCodeNames(const Movie& m, std::string_view name) {
    // The name is searched for in the raw bytes of the whole tag body, not in decoded actions, so
    // a match inside a longer word counts too.
    return anyTagDeep(m, [name](const Tag& t) { return isOlderCode(t) && containsIgnoringCase(t.body, name); });
}

bool olderCodeHoldsAction(const Movie& m, std::uint8_t action) {
    return anyTagDeep(m, [&](const Tag& t) {
        if (!isOlderCode(t)) return false;
        const std::vector<CodeSite> sites = avm1CodeSites(t.code, t.body, m.header.version);
        return std::ranges::any_of(sites, [action](const CodeSite& s) { return avm1CodeHoldsAction(s.code, action); });
    });
}

// The `swf::` is needed: inside the constructor the plain name would find the bool member, not the
// function.
CodeKinds::CodeKinds(const Movie& m) : flaggedAs3(swf::flaggedAs3(m)), as3Code(hasAs3Code(m)) {
    // The walk does two jobs: its result tells of older code, while the lambda gathers `anyCode`
    // on the way. With a DoABC followed by a DoAction, the first sets `anyCode` and lets the walk
    // go on, and the second ends it.
    const bool unreadableOrOlder = anyTagDeep(m, [this](const Tag& t) {
        anyCode |= isOlderCode(t) || isAs3Code(t);
        return isOlderCode(t);  // nothing more to find
    });
    // A clip that cannot be read is taken to hold code.
    olderCode = unreadableOrOlder;
    // An unreadable clip makes the walk return true without the lambda having seen a code tag, so
    // `anyCode` has to be raised here to stay true whenever `olderCode` is.
    anyCode |= olderCode;
}

}  // namespace swf
