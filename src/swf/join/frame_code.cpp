// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/frame_code.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/abc_frames.h"
#include "code/avm1_frames.h"
#include "code/avm1_sites.h"
#include "file/tag_stream.h"
#include "tags/place_object.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

namespace C = TagCode;

// Decodes the placement's clip events and looks for the enterFrame bit in any of them. Such a
// handler runs once per frame, so repeating frames would run it more often.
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

// Returns the first thing in the tag that rules retiming out, in words fit for a message, or an
// empty string when nothing does.
std::string tagBlocker(const Tag& t, std::uint8_t version) {
    if (handlesEnterFrame(t, version)) return "onClipEvent(enterFrame)";
    for (const CodeSite& site : avm1CodeSites(t.code, t.body, version)) {
        std::string blocker = findAvm1FrameUse(site.code).blocker;
        if (!blocker.empty()) return blocker;
    }
    return {};
}

// Bytecode is looked for among the top-level tags only, and the first blocker found is the one
// reported.
std::string as3Blocker(const Movie& m) {
    for (const Tag& t : m.tags)
        if (isAs3Code(t))
            if (std::string blocker = findAbcFrameUse(t.body.subspan(abcBlockStart(t.code, t.body))).blocker;
                !blocker.empty())
                return blocker;
    return {};
}

std::optional<std::vector<std::uint8_t>> withAbcRetimed(std::uint16_t code, std::span<const std::uint8_t> body,
                                                        const FrameRetiming& timing) {
    return withAbcRewritten(code, body,
                            [&timing](std::span<const std::uint8_t> abc) -> std::optional<std::vector<std::uint8_t>> {
                                const AbcFrameUse use = findAbcFrameUse(abc);
                                // No result means the tag stays as it is, either because its use
                                // of frames cannot be mapped or because it names no frame
                                // constants.
                                if (!use.blocker.empty() || use.constants.empty()) return std::nullopt;
                                // A frame shown several times has several output frames; code that
                                // names it is sent to the first of them, so that it plays for its
                                // full length.
                                return withAbcFramesMapped(
                                    abc, use, [&timing](std::size_t frame) { return timing.firstOutputFrame(frame); });
                            });
}

}  // namespace

std::string retimingBlocker(const Movie& m, const CodeKinds& kinds) {
    // Without code nothing can depend on frame numbers or the rate of frames, so the tags need no
    // reading.
    if (!kinds.anyCode) return {};
    // Needs both the flag and bytecode. A movie flagged as ActionScript 3 that has no bytecode
    // goes on to the checks for older code below.
    if (kinds.runsAs3Code()) return as3Blocker(m);
    const std::uint8_t version = m.header.version;
    for (const Tag& t : m.tags) {
        std::string blocker = tagBlocker(t, version);
        if (!blocker.empty()) return blocker;
        if (t.code != C::DefineSprite) continue;
        try {
            for (const Tag& inner : readSpriteTags(t.body))
                if (std::string innerBlocker = tagBlocker(inner, version); !innerBlocker.empty()) return innerBlocker;
        } catch (const SwfError&) {
            // What such a clip does is unknown, so it blocks retiming rather than being passed
            // over.
            return "a clip that cannot be read";
        }
    }
    return {};
}

// Does the real mapping as a trial and throws the result away: false means some bytecode block
// could not take its new frame numbers. Blockers are not looked at here; retimingBlocker reports
// those.
bool retimedCodeFits(const Movie& m, const CodeKinds& kinds, const FrameRetiming& timing) {
    if (!timing.active() || !kinds.runsAs3Code()) return true;
    return std::all_of(m.tags.begin(), m.tags.end(), [&timing](const Tag& t) {
        if (!isAs3Code(t)) return true;
        const std::span<const std::uint8_t> abc = t.body.subspan(abcBlockStart(t.code, t.body));
        const AbcFrameUse use = findAbcFrameUse(abc);
        return use.constants.empty() ||
               withAbcFramesMapped(abc, use, [&timing](std::size_t frame) { return timing.firstOutputFrame(frame); });
    });
}

std::optional<std::vector<std::uint8_t>> withCodeRetimed(std::uint16_t code, std::span<const std::uint8_t> body,
                                                         std::uint8_t codeVersion, bool as3,
                                                         const FrameRetiming& timing) {
    if (!timing.active()) return std::nullopt;
    // In an ActionScript 3 movie only bytecode tags are rewritten; older code in it is left alone.
    if (as3) return holdsAs3Code(code) ? withAbcRetimed(code, body, timing) : std::nullopt;
    return withAvm1CodeRewritten(
        code, body, codeVersion,
        [&timing](std::span<const std::uint8_t> site) -> std::optional<std::vector<std::uint8_t>> {
            const Avm1FrameUse use = findAvm1FrameUse(site);
            // Decided for each stretch of code by itself, so one that cannot be mapped does not
            // keep the others in the same tag from being rewritten.
            if (!use.blocker.empty() || use.constants.empty()) return std::nullopt;
            return withAvm1FramesMapped(site, use,
                                        [&timing](std::size_t frame) { return timing.firstOutputFrame(frame); });
        });
}

// A quick test by tag code alone. True means only that the tag may change; retimedBody can still
// give nothing for it.
bool retimingTouches(std::uint16_t code, bool as3) {
    if (code == C::DefineSprite || code == C::SoundStreamHead || code == C::SoundStreamHead2) return true;
    return as3 ? holdsAs3Code(code) : mayHoldAvm1Code(code);
}

std::optional<std::vector<std::uint8_t>> retimedBody(const Tag& t, const FrameRetiming& timing, bool mainRepeats,
                                                     std::uint8_t codeVersion, bool as3) {
    if (!timing.active() || !retimingTouches(t.code, as3)) return std::nullopt;
    // The code is rewritten first, and the frames are repeated in that result, so a sprite gets
    // both changes. `body` may point into `out`, which therefore has to live until the function
    // returns.
    std::optional<std::vector<std::uint8_t>> out = withCodeRetimed(t.code, t.body, codeVersion, as3, timing);
    const std::span<const std::uint8_t> body = out ? std::span<const std::uint8_t>(*out) : t.body;
    if (t.code == C::DefineSprite) return timing.sprite(body);
    // A stream head at the top level describes the main timeline's sound, so it changes only when
    // that timeline's frames are repeated.
    if (mainRepeats && (t.code == C::SoundStreamHead || t.code == C::SoundStreamHead2)) return timing.streamHead(body);
    return out;
}

std::vector<Tag> retimedTags(const Movie& m, const FrameRetiming& timing,
                             std::deque<std::vector<std::uint8_t>>& storage) {
    const bool repeats = timing.repeats(m.frameCountFromTags());
    std::vector<Tag> tags;
    std::size_t ownFrames = 0;
    for (const Tag& t : m.tags) {
        // Only ShowFrame tags are multiplied, and `ownFrames` counts the input's own frames, not
        // the copies. If the timing gives 2 copies for the first frame and 1 for the second, the
        // two ShowFrame tags become three, and the tags between them still appear once.
        const std::size_t copies = t.code == C::ShowFrame && repeats ? timing.copies(ownFrames++) : 1;
        Tag retimed = t;
        // A deque keeps its elements in place as it grows at the end, so tags pointing at earlier
        // bodies stay valid. `storage` must outlive the returned tags. The final `false` has code
        // treated as the older kind.
        if (auto body = retimedBody(t, timing, repeats, m.header.version, false))
            retimed.body = storage.emplace_back(std::move(*body));
        tags.insert(tags.end(), copies, retimed);
    }
    return tags;
}

}  // namespace swf
