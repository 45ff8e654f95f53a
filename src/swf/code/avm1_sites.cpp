#include "code/avm1_sites.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "tags/button.h"
#include "tags/place_object.h"
#include "tags/sprite.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::size_t kInitActionSpriteSize = 2;

void addButtonSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::vector<CodeSite>& sites) {
    ByteReader r(body);
    Button b = readButton(r, tagCode);
    if (tagCode == C::DefineButton) {
        sites.push_back({std::size_t(b.actionsAt), b.actions});
        return;
    }
    readButtonConditions(r, b);
    for (const ButtonCondition& c : b.conditions) sites.push_back({std::size_t(c.actionsAt), c.actions});
}

void addClipEventSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::uint8_t version,
                       std::vector<CodeSite>& sites) {
    ByteReader r(body);
    for (const ClipAction& a : readPlacement(r, tagCode, version).clipActions)
        sites.push_back({std::size_t(a.actionsOffset), a.actions});
}

std::optional<std::vector<std::uint8_t>> withSpriteCodeRewritten(std::span<const std::uint8_t> body, std::uint8_t version,
                                                                 const CodeSiteRewrite& rewrite) {
    std::optional<SpriteRewriter> sprite;
    try {
        sprite.emplace(body);
    } catch (const SwfError&) {
        return std::nullopt;  // a clip that cannot be read is left as it stands
    }
    for (const Tag& t : sprite->innerTags()) {
        const auto rewritten = withAvm1CodeRewritten(t.code, t.body, version, rewrite);
        if (rewritten)
            sprite->replace(t, *rewritten);
        else
            sprite->keep(t);
    }
    std::vector<std::uint8_t> out = sprite->finish(SpriteClose::AsRead);
    if (!sprite->changed()) return std::nullopt;
    return out;
}

}  // namespace

bool mayHoldAvm1Code(std::uint16_t tagCode) {
    switch (tagCode) {
        case C::DoAction:
        case C::DoInitAction:
        case C::DefineButton:
        case C::DefineButton2:
        case C::PlaceObject2:
        case C::PlaceObject3: return true;
        default: return false;
    }
}

std::vector<CodeSite> avm1CodeSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::uint8_t version) {
    std::vector<CodeSite> sites;
    try {
        switch (tagCode) {
            case C::DoAction: sites.push_back({0, body}); break;
            case C::DoInitAction:
                if (body.size() >= kInitActionSpriteSize)
                    sites.push_back({kInitActionSpriteSize, body.subspan(kInitActionSpriteSize)});
                break;
            case C::DefineButton:
            case C::DefineButton2: addButtonSites(tagCode, body, sites); break;
            case C::PlaceObject2:
            case C::PlaceObject3: addClipEventSites(tagCode, body, version, sites); break;
            default: break;
        }
    } catch (const SwfError&) {
        // The sites read before the damage stand; what follows it is not code that runs.
    }
    return sites;
}

std::optional<std::vector<std::uint8_t>> withAvm1CodeRewritten(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                                               std::uint8_t version, const CodeSiteRewrite& rewrite) {
    if (tagCode == C::DefineSprite) return withSpriteCodeRewritten(body, version, rewrite);
    std::optional<std::vector<std::uint8_t>> out;
    for (const CodeSite& site : avm1CodeSites(tagCode, body, version)) {
        const auto code = rewrite(site.code);
        if (!code || code->size() != site.code.size()) continue;
        if (!out) out.emplace(body.begin(), body.end());
        std::copy(code->begin(), code->end(), out->begin() + long(site.offset));
    }
    return out;
}

}  // namespace swf
