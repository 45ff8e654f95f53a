// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_levels.h"

#include <algorithm>
#include <cstring>

#include "base/byte_search.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/avm1_resize.h"
#include "code/avm1_sites.h"
#include "file/tag_stream.h"

namespace swf {

namespace {

constexpr std::string_view kLevel0 = "_level0", kRoot = "_root", kPathSeparators = "./:";

bool startsWithLevel0(std::string_view text) { return sameIgnoringCase(text.substr(0, kLevel0.size()), kLevel0); }

}  // namespace

std::optional<std::string> level0AsRoot(std::string_view text) {
    if (!startsWithLevel0(text)) return std::nullopt;
    const std::string_view rest = text.substr(kLevel0.size());
    if (!rest.empty() && kPathSeparators.find(rest.front()) == std::string_view::npos) return std::nullopt;
    return std::string(kRoot) + std::string(rest);
}

bool mentionsLevel0(std::span<const std::uint8_t> bytes) {
    // Every tag that may hold code is looked at, pictures and sounds inside sprites too: memchr
    // finds the underscore, which has no other case, far faster than a letter-by-letter search.
    const char* const begin = reinterpret_cast<const char*>(bytes.data());
    const char* const end = begin + bytes.size();
    for (const char* at = begin; end - at >= std::ptrdiff_t(kLevel0.size()); ++at) {
        at = static_cast<const char*>(std::memchr(at, '_', std::size_t(end - at) - kLevel0.size() + 1));
        if (at == nullptr) return false;
        if (startsWithLevel0(std::string_view(at, kLevel0.size()))) return true;
    }
    return false;
}

bool codeMentionsLevel0(std::uint16_t tagCode, std::span<const std::uint8_t> body) {
    namespace C = TagCode;
    if (tagCode != C::DefineSprite) return mayHoldAvm1Code(tagCode) && mentionsLevel0(body);
    std::vector<Tag> inner;
    try {
        inner = readSpriteTags(body);
    } catch (const SwfError&) {
        return false;  // a clip that cannot be read is left as it stands
    }
    // A clip inside a clip is looked at whole, so that nothing is read deeper than this.
    return std::any_of(inner.begin(), inner.end(), [](const Tag& t) {
        return (t.code == C::DefineSprite || mayHoldAvm1Code(t.code)) && mentionsLevel0(t.body);
    });
}

std::optional<std::vector<std::uint8_t>> withLevel0AsRoot(std::span<const std::uint8_t> code) {
    return withAvm1StringsReplaced(code, level0AsRoot);
}

}  // namespace swf
