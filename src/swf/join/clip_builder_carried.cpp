// SPDX-License-Identifier: GPL-3.0-or-later
#include <deque>

#include "base/tag_codes.h"
#include "code/avm1_levels.h"
#include "code/avm1_sites.h"
#include "code/movie_host.h"
#include "file/writer.h"
#include "join/clip_builder.h"
#include "join/frame_code.h"
#include "join/turn_end.h"
#include "tags/named_ids.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::uint32_t kBinaryDataReserved = 0;
// The loaded movie keeps its own frames; the clip that loads it needs only one.
constexpr std::uint16_t kHostClipFrames = 1;

// A loaded movie has no _level0 of its own (the player finds nothing there), while its _root is
// its own, as _level0 was when it played alone.
void level0AsRoot(std::vector<Tag>& tags, std::uint8_t version, std::deque<std::vector<std::uint8_t>>& storage) {
    for (Tag& t : tags) {
        if (!codeMentionsLevel0(t.code, t.body)) continue;
        if (auto body = withAvm1CodeRewritten(t.code, t.body, version, withLevel0AsRoot))
            t.body = storage.emplace_back(std::move(*body));
    }
}

// The movie's tags with the names it shares with an earlier carried movie renamed in them.
void renamed(std::vector<Tag>& tags, const NameClashes& names, std::deque<std::vector<std::uint8_t>>& storage) {
    for (Tag& t : tags) {
        if (!names.mayRewrite(t.code)) continue;
        if (auto body = names.rewrite(t.code, t.body)) t.body = storage.emplace_back(std::move(*body));
    }
}

}  // namespace

// The input whole, as binary data, and a clip whose class loads it as a movie of its own.
void ClipBuilder::carry(std::size_t i) {
    const std::uint16_t dataId = carriedData(i);

    const std::uint16_t clip = parts_.ids.allocate();
    ByteWriter sprite;
    appendSpriteHead(sprite, {clip, kHostClipFrames});
    appendTagRecord(sprite, C::ShowFrame, {});
    appendTagRecord(sprite, C::End, {});
    parts_.out.emitMade(C::DefineSprite, std::move(sprite.buffer()));

    parts_.out.emitMade(C::DoABC, movieHostCode(i));
    const MovieHostClasses classes = movieHostClasses(i);
    // The host clip and the binary data, each bound to its class.
    parts_.out.emitMade(C::SymbolClass,
                        symbolClass({{.id = clip, .name = classes.host}, {.id = dataId, .name = classes.movie}}));
    show(i, clip, parts_.plan.shownFrames(i));
    if (std::string names = carriedNames_.summary(); !names.empty())
        parts_.out.note(i, parts_.inputs[i].name + ": " + names);
}

// The input's file as a DefineBinaryData; returns its ID.
std::uint16_t ClipBuilder::carriedData(std::size_t i) {
    const Movie& m = parts_.movie(i);
    ByteWriter data;
    const std::uint16_t dataId = parts_.ids.allocate();
    data.u16(dataId);
    data.u32(kBinaryDataReserved);
    // A loaded movie plays at the joined file's rate: a slower one is retimed in its own bytes.
    const FrameRetiming timing = parts_.plan.retiming(i);
    const std::optional<std::uint32_t> turn = parts_.plan.turnFrames(i);
    std::deque<std::vector<std::uint8_t>> bodies;
    std::vector<Tag> tags = timing.active() ? retimedTags(m, timing, bodies) : m.tags;
    level0AsRoot(tags, m.header.version, bodies);
    carriedNames_.startCarriedInput(m);
    renamed(tags, carriedNames_, bodies);
    if (turn) tags = withTurnEnd(std::move(tags), m.header.version, *turn, i, bodies);
    Header header = m.header;
    if (timing.active()) {
        header.frameRate = parts_.plan.header().frameRate;
        header.frameCount = std::uint16_t(countFrames(tags));
    }
    data.bytes(writeMovieToBytes(header, tags));
    parts_.out.emitMade(C::DefineBinaryData, std::move(data.buffer()));
    return dataId;
}

}  // namespace swf
