// SPDX-License-Identifier: GPL-3.0-or-later
// How long a concatenated turn lasts: a movie whose main timeline is one frame holds its turn for
// the clips that frame places, as alone its frame stands while they play on; a longer timeline,
// and the stacking modes, keep their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "file/movie.h"
#include "file/tag_stream.h"
#include "join/combine.h"
#include "join/join_plan.h"
#include "join_check.h"
#include "tags/place_object.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

constexpr std::uint16_t fps(double rate) { return std::uint16_t(rate * 256); }

// A clip of `frames` frames that places character `id` on its frame `frame` (0-based).
struct Placed {
    std::size_t frame;
    std::uint16_t id;
};

Bytes sprite(std::uint16_t id, std::size_t frames, const std::vector<Placed>& placed = {}) {
    Body body;
    body.u16(id).u16(std::uint16_t(frames));
    for (std::size_t f = 0; f < frames; ++f) {
        std::uint16_t depth = 1;
        for (const Placed& p : placed)
            if (p.frame == f) body.raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(depth++).u16(p.id)));
        body.raw(fixtures::tag(C::ShowFrame, {}));
    }
    body.raw({0, 0});
    return fixtures::tag(C::DefineSprite, body);
}

// `defined` first, then `mainFrames` main frames, the first placing `placed`; frame code where
// asked (a stop(), older code on every frame).
struct Spec {
    std::vector<Bytes> defined;
    std::vector<std::uint16_t> placed;
    std::size_t mainFrames = 1;
    double rate = 24;
    bool as3 = false;
    bool code = false;
};

Bytes movieOf(const Spec& s) {
    std::vector<Bytes> tags;
    fixtures::MovieSpec spec;
    spec.version = s.as3 ? 10 : 8;
    spec.frameRate = fps(s.rate);
    if (s.as3) tags.push_back(fixtures::tag(C::FileAttributes, Body().u32(0x08)));
    for (const Bytes& d : s.defined) tags.push_back(d);
    if (s.as3) tags.push_back(fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})));
    for (std::size_t f = 0; f < s.mainFrames; ++f) {
        std::uint16_t depth = 1;
        if (f == 0)
            for (std::uint16_t id : s.placed)
                tags.push_back(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(depth++).u16(id)));
        if (s.code) tags.push_back(fixtures::tag(C::DoAction, Body().u8(0x07).u8(0)));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
    }
    return fixtures::movie(tags, spec);
}

// The joined main frames before the second input's clip comes.
std::uint32_t framesBeforeSecond(const swf::Combined& out) {
    std::uint32_t before = 0;
    bool second = false;
    for (const swf::Tag& t : out.tags) {
        if (t.code == C::PlaceObject2) {
            swf::ByteReader r(t.body);
            second |= swf::readPlacementHead(r, t.code).name == "Frame01";
        }
        if (!second && t.code == C::ShowFrame) ++before;
    }
    EXPECT_TRUE(second);
    return before;
}

TEST(TurnLength, AOneFrameMovieHoldsItsTurnForTheClipsItPlacesOnceThrough) {
    const Bytes beside = movieOf({{}, {}, 1, 24, false, true});
    const Bytes as3Beside = movieOf({{}, {}, 1, 24, true, false});
    const struct {
        const char* name;
        Spec first;
        bool besideAs3;
        std::uint32_t turn;  // joined frames the first input's turn lasts
    } cases[] = {
        // {name, {defined, placed, main frames, rate, ActionScript 3, code}, beside ActionScript 3, turn}
        {"one frame placing a clip of 6 frames", {{sprite(1, 6)}, {1}, 1, 24, false, true}, false, 6},
        {"nested: a clip of 2 placing one of 5 on its frame 2",
         {{sprite(2, 5), sprite(1, 2, {{1, 2}})}, {1}, 1, 24, false, false},
         false,
         6},
        {"the longest of two placed clips", {{sprite(1, 3), sprite(2, 7)}, {1, 2}, 1, 24, false, false}, false, 7},
        {"a cycle: a clip of 3 placing one of 2 that places the first again",
         {{sprite(1, 3, {{0, 2}}), sprite(2, 2, {{1, 1}})}, {1}, 1, 24, false, false},
         false,
         3},
        {"a clip that places itself", {{sprite(1, 4, {{2, 1}})}, {1}, 1, 24, false, false}, false, 4},
        {"a clip of one frame", {{sprite(1, 1)}, {1}, 1, 24, false, false}, false, 1},
        {"one frame placing nothing", {{}, {}, 1, 24, false, true}, false, 1},
        {"a clip defined but not placed", {{sprite(1, 6)}, {}, 1, 24, false, false}, false, 1},
        {"two main frames beside a long clip: its frames", {{sprite(1, 10)}, {1}, 2, 24, false, true}, false, 2},
        {"a clip of 6 frames at 12 fps in 24: retimed", {{sprite(1, 6)}, {1}, 1, 12, false, false}, false, 12},
        {"older code carried beside ActionScript 3", {{sprite(1, 6)}, {1}, 1, 24, false, true}, true, 6},
        {"ActionScript 3 of one frame placing a clip of 5", {{sprite(1, 5)}, {1}, 1, 24, true, false}, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = joincheck::loadAll({movieOf(c.first), c.besideAs3 ? as3Beside : beside});
        const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
        swf::CombineOptions options;
        options.mode = swf::JoinMode::Concatenate;
        const swf::JoinPlan plan(inputs, options);
        EXPECT_EQ(plan.turnFrames(0), c.turn);
        // Its own frame count no longer tells how long it shows: a note says so.
        const std::vector<std::string> notes = plan.limitNotes(0);
        const bool held = c.first.mainFrames == 1 && c.turn > 1;
        EXPECT_EQ(std::ranges::count_if(notes,
                                        [](const std::string& n) {
                                            return n.find(" has a single frame, which stays on screen for the ") !=
                                                   std::string::npos;
                                        }),
                  held ? 1 : 0);
        const swf::Combined out = swf::combine(inputs, options);
        EXPECT_EQ(out.carried.at(0), c.besideAs3 && !c.first.as3);
        EXPECT_EQ(framesBeforeSecond(out), c.turn);
        // Held, the one frame is not repeated: its code runs once, as alone.
        if (c.first.code && !out.carried.at(0)) {
            const std::vector<std::uint8_t> stop = {0x07, 0x00};
            std::size_t stops = 0;
            for (const swf::Tag& t : out.tags)
                if (t.code == C::DefineSprite)
                    for (const swf::Tag& inner : swf::readSpriteTags(t.body))
                        stops += inner.code == C::DoAction && std::ranges::equal(inner.body, stop);
            EXPECT_EQ(stops, c.first.mainFrames + 1);  // the input's frames and the other input's one
        }
        // Stacked, clips stay to the end: the turns are the joined file's frames, one an input.
        for (swf::JoinMode stacked : {swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
            options.mode = stacked;
            EXPECT_EQ(swf::countFrames(swf::combine(inputs, options).tags), stacked == swf::JoinMode::Stack ? 2u : 1u);
        }
        // On the main timeline itself the inputs' own frames follow each other, as they were.
        options.mode = swf::JoinMode::ConcatenateTimelines;
        EXPECT_EQ(swf::countFrames(swf::combine(inputs, options).tags), c.first.mainFrames + 1);
    }
}

TEST(TurnLength, TheNoteGivesTheClipsOwnFrames) {
    auto loaded = joincheck::loadAll(
        {movieOf({{sprite(1, 6)}, {1}, 1, 12, false, false}), movieOf({{}, {}, 1, 24, false, false})},
        {"spinner.swf", "next.swf"});
    const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
    swf::CombineOptions options;
    options.mode = swf::JoinMode::Concatenate;
    const std::vector<std::string> notes = swf::JoinPlan(inputs, options).limitNotes(0);
    EXPECT_NE(std::ranges::find(
                  notes, "spinner.swf has a single frame, which stays on screen for the 6 frames its animation runs"),
              notes.end());
    options.mode = swf::JoinMode::Stack;
    EXPECT_TRUE(swf::JoinPlan(inputs, options).limitNotes(0).empty());
}

// A chain of clips each placing the next on its last frame, deeper than real clips nest and
// longer than a timeline holds: the turn is cut where the joined file would hold more than a
// timeline's 65535 frames, and the note says so.
TEST(TurnLength, DeepNestingIsCutToFitTheJoinedFile) {
    constexpr std::uint16_t kClips = 300;
    constexpr std::size_t kFrames = 300;
    std::vector<Bytes> chain;
    for (std::uint16_t id = kClips; id >= 1; --id)
        chain.push_back(id == kClips ? sprite(id, kFrames)
                                     : sprite(id, kFrames, {{kFrames - 1, std::uint16_t(id + 1)}}));
    auto loaded = joincheck::loadAll(
        {movieOf({chain, {1}, 1, 24, false, false}), movieOf({{}, {}, 2, 24, false, false})}, {"deep.swf", "next.swf"});
    const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
    swf::CombineOptions options;
    options.mode = swf::JoinMode::Concatenate;
    const swf::JoinPlan plan(inputs, options);
    EXPECT_EQ(plan.turnFrames(0), 65533u);  // the next input keeps its 2 frames
    const std::vector<std::string> notes = plan.limitNotes(0);
    EXPECT_NE(std::ranges::find(notes,
                                "deep.swf has a single frame, which stays on screen for the 65535 frames its "
                                "animation runs, cut to 65533 frames of the joined movie: a movie holds at most 65535"),
              notes.end());
    EXPECT_EQ(swf::countFrames(swf::combine(inputs, options).tags), 65535u);
}

}  // namespace
