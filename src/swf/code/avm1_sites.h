// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where older (AVM1) code stands in a tag's body: all of a DoAction, a DoInitAction after its
// sprite ID, a DefineButton's actions, each condition of a DefineButton2, each clip event of a
// PlaceObject2 or 3, and those of a DefineSprite's inner tags. What rewrites code rewrites it in
// every one of these places, so that a button or a clip event sees the same names and frames
// as frame code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace swf {

// A field in front of a site that counts its bytes, where code of another length must change it.
struct SiteSizeField {
    std::size_t offset = 0;   // from the start of the body
    std::size_t width = 2;    // bytes, little-endian
    std::size_t besides = 0;  // what the field counts besides the code
};

struct CodeSite {
    std::size_t offset = 0;  // from the start of the body
    std::span<const std::uint8_t> code;
    std::optional<SiteSizeField> size;  // none where the code runs to the end of the body
};

// The tags that may hold code at sites of their own (a DefineSprite holds them in its inner tags).
bool mayHoldAvm1Code(std::uint16_t tagCode);

// The sites of one tag (not looking into a sprite's inner tags); none where the tag holds no code
// or cannot be read up to it. `version`: the movie's, which sets the width of clip event flags.
std::vector<CodeSite> avm1CodeSites(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::uint8_t version);

// Gives a site's code rewritten, or nullopt to leave it. Code of another length moves what
// follows it in the body and changes the size field in front of it.
using CodeSiteRewrite = std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t> code)>;

// The body with every site rewritten, a sprite's inner tags too; nullopt when nothing changed.
std::optional<std::vector<std::uint8_t>> withAvm1CodeRewritten(std::uint16_t tagCode,
                                                               std::span<const std::uint8_t> body, std::uint8_t version,
                                                               const CodeSiteRewrite& rewrite);

}  // namespace swf
