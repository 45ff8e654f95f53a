#include "join/frame_code.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/avm1_frames.h"
#include "code/avm1_sites.h"
#include "file/tag_stream.h"
#include "tags/place_object.h"

namespace swf {

namespace {

namespace C = TagCode;

bool handlesEnterFrame(const Tag& t, std::uint8_t version) {
    if (t.code != C::PlaceObject2 && t.code != C::PlaceObject3) return false;
    try {
        ByteReader r(t.body);
        for (const ClipAction& a : readPlacement(r, t.code, version).clipActions)
            if (a.events & clip_event::EnterFrame) return true;
    } catch (const SwfError&) {
        // Events that cannot be read do not run.
    }
    return false;
}

std::string tagBlocker(const Tag& t, std::uint8_t version) {
    if (handlesEnterFrame(t, version)) return "onClipEvent(enterFrame)";
    for (const CodeSite& site : avm1CodeSites(t.code, t.body, version)) {
        std::string blocker = findAvm1FrameUse(site.code).blocker;
        if (!blocker.empty()) return blocker;
    }
    return {};
}

}  // namespace

std::string retimingBlocker(const Movie& m, const CodeKinds& kinds) {
    if (!kinds.anyCode) return {};
    if (kinds.runsAs3Code()) return "ActionScript 3";
    const std::uint8_t version = m.header.version;
    for (const Tag& t : m.tags) {
        std::string blocker = tagBlocker(t, version);
        if (!blocker.empty()) return blocker;
        if (t.code != C::DefineSprite) continue;
        try {
            for (const Tag& inner : readSpriteTags(t.body))
                if (std::string innerBlocker = tagBlocker(inner, version); !innerBlocker.empty()) return innerBlocker;
        } catch (const SwfError&) {
            return "a clip that cannot be read";
        }
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> withCodeRetimed(std::uint16_t code, std::span<const std::uint8_t> body,
                                                         std::uint8_t codeVersion, const FrameRetiming& timing) {
    if (!timing.active()) return std::nullopt;
    return withAvm1CodeRewritten(code, body, codeVersion, [&timing](std::span<const std::uint8_t> site)
                                     -> std::optional<std::vector<std::uint8_t>> {
        const Avm1FrameUse use = findAvm1FrameUse(site);
        if (!use.blocker.empty() || use.constants.empty()) return std::nullopt;
        return withAvm1FramesMapped(site, use, [&timing](std::size_t frame) { return timing.firstOutputFrame(frame); });
    });
}

}  // namespace swf
