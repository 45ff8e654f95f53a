// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_sites.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "tags/button.h"
#include "tags/place_object.h"
#include "tags/records.h"
#include "tags/sprite.h"

namespace swf {

namespace {

namespace C = TagCode;

// Finds the stretches of AVM1 bytes in a tag's body and splices rewritten code back in among the
// bytes around them. The readers turn each action block into an offset, a span and, where one
// exists, the size field that must follow a change of length. The rewriter then walks these sites
// front to back, building a new body from copied gaps and replaced code. A sprite gives no sites
// itself: its inner tags go back through the same rewriter, so the two functions call each other.
constexpr std::size_t kInitActionSpriteSize = 2;
// A button condition's size counts itself and the condition flags; a clip event's counts its key
// code, where a key press has one.
constexpr std::size_t kConditionSizeWidth = 2, kConditionHead = 4, kClipEventSizeWidth = 4;

void addButtonSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::vector<CodeSite>& sites) {
    ByteReader r(body);
    Button b = readButton(r, tagCode);
    if (tagCode == C::DefineButton) {
        sites.push_back({std::size_t(b.actionsAt), b.actions, std::nullopt});
        return;
    }
    readButtonConditions(r, b);
    for (const ButtonCondition& c : b.conditions) {
        CodeSite site{std::size_t(c.actionsAt), c.actions, std::nullopt};
        // The size and the flags, two bytes each, stand right before the actions: code at 20 has
        // its size at 16, and 10 bytes of code make it 14.
        const std::size_t sizeAt = site.offset - kConditionHead;
        // A zero must stay zero, so that condition gets no size field to patch; a count written
        // there would no longer mark it as the last.
        if ((body[sizeAt] | body[sizeAt + 1]) != 0)  // the last condition runs to the end
            site.size = SiteSizeField{sizeAt, kConditionSizeWidth, kConditionHead};
        sites.push_back(site);
    }
}

void addClipEventSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::uint8_t version,
                       std::vector<CodeSite>& sites) {
    ByteReader r(body);
    for (const ClipAction& a : readPlacement(r, tagCode, version).clipActions) {
        // The key code byte lies between the size and the code, so it moves the field back and is
        // counted in it: with a key press, code at 30 has its size at 25, without one at 26.
        const std::size_t keyCode = version >= 6 && (a.events & clip_event::KeyPress) ? 1 : 0;
        const std::size_t sizeAt = std::size_t(a.actionsOffset) - keyCode - kClipEventSizeWidth;
        sites.push_back({std::size_t(a.actionsOffset), a.actions, SiteSizeField{sizeAt, kClipEventSizeWidth, keyCode}});
    }
}

std::optional<std::vector<std::uint8_t>> withSpriteCodeRewritten(std::span<const std::uint8_t> body,
                                                                 std::uint8_t version, const CodeSiteRewrite& rewrite) {
    std::optional<SpriteRewriter> sprite;
    try {
        sprite.emplace(body);
    } catch (const SwfError&) {
        return std::nullopt;  // a clip that cannot be read is left as it stands
    }
    for (const Tag& t : sprite->innerTags()) {
        // Tags without code come back as nullopt and are kept, so every inner tag reaches the
        // output in its old order.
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

// The cases must match those of avm1CodeSites. DefineSprite is false here although
// withAvm1CodeRewritten does descend into it.
bool mayHoldAvm1Code(std::uint16_t tagCode) {
    switch (tagCode) {
        case C::DoAction:
        case C::DoInitAction:
        case C::DefineButton:
        case C::DefineButton2:
        case C::PlaceObject2:
        case C::PlaceObject3:
            return true;
        default:
            return false;
    }
}

std::vector<CodeSite> avm1CodeSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::uint8_t version) {
    std::vector<CodeSite> sites;
    try {
        switch (tagCode) {
            case C::DoAction:
                sites.push_back({0, body, std::nullopt});
                break;
            case C::DoInitAction:
                // A body too short for the sprite ID gives no site, as subspan must not start past
                // the end.
                if (body.size() >= kInitActionSpriteSize)
                    sites.push_back({kInitActionSpriteSize, body.subspan(kInitActionSpriteSize), std::nullopt});
                break;
            case C::DefineButton:
            case C::DefineButton2:
                addButtonSites(tagCode, body, sites);
                break;
            case C::PlaceObject2:
            case C::PlaceObject3:
                addClipEventSites(tagCode, body, version, sites);
                break;
            default:
                break;
        }
    } catch (const SwfError&) {
        // The sites read before the damage stand; what follows it is not code that runs.
    }
    return sites;
}

std::optional<std::vector<std::uint8_t>> withAvm1CodeRewritten(std::uint16_t tagCode,
                                                               std::span<const std::uint8_t> body, std::uint8_t version,
                                                               const CodeSiteRewrite& rewrite) {
    if (tagCode == C::DefineSprite) return withSpriteCodeRewritten(body, version, rewrite);
    std::vector<std::uint8_t> out;
    // Everything before this offset is already in the output or replaced there. This relies on
    // sites coming in ascending order without overlap; a site left alone is simply copied with the
    // next gap.
    std::size_t copied = 0;  // of the body
    bool changed = false;
    for (const CodeSite& site : avm1CodeSites(tagCode, body, version)) {
        const auto code = rewrite(site.code);
        if (!code) continue;
        // Without a size field, only code that ends the body may change length, since nothing else
        // would tell a reader where it stops. Code of equal length is replaced anywhere.
        if (code->size() != site.code.size() && !site.size && site.offset + site.code.size() != body.size()) continue;
        out.insert(out.end(), body.begin() + long(copied), body.begin() + long(site.offset));
        if (site.size) {
            std::size_t count = code->size() + site.size->besides;
            // A count too large for its field gives up the whole tag: in two bytes 65535 fits,
            // while 65536 leaves 1 after the shift. The width test comes first because shifting by
            // the full width of the type is undefined.
            if (site.size->width < sizeof count && count >> (8 * site.size->width)) return std::nullopt;
            // The output now ends where the site begins, so the field is as far back from its end
            // as in the body, whatever earlier sites grew by: code at 20, size at 16 and 25 bytes
            // written give 21.
            const std::size_t at = out.size() - (site.offset - site.size->offset);
            for (std::size_t b = 0; b < site.size->width; ++b, count >>= 8) out[at + b] = std::uint8_t(count & 0xFF);
        }
        out.insert(out.end(), code->begin(), code->end());
        // Skips the old code by its old length, not the new one.
        copied = site.offset + site.code.size();
        changed = true;
    }
    if (!changed) return std::nullopt;
    out.insert(out.end(), body.begin() + long(copied), body.end());
    return out;
}

}  // namespace swf
