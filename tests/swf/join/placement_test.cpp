// SPDX-License-Identifier: GPL-3.0-or-later
// Where and under which name the join shows each input's clip on the main timeline.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/tag_codes.h"
#include "file/tag_stream.h"
#include "join/combine.h"
#include "join_check.h"
#include "tags/place_object.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;
using M = swf::JoinMode;

constexpr std::int32_t kOff = -2000;  // twips: a stage that starts 100 pixels up and left

fixtures::MovieSpec stageOf(int width, int height, std::int32_t at = 0) {
    fixtures::MovieSpec spec;
    spec.widthTwips = width * 20;
    spec.heightTwips = height * 20;
    spec.xMinTwips = spec.yMinTwips = at;
    return spec;
}

Bytes as3(const char* documentClass, const fixtures::MovieSpec& spec) {
    return fixtures::movie(
        {fixtures::tag(C::FileAttributes, Body().u32(0x08)),
         fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
         fixtures::tag(C::SymbolClass, Body().u16(1).u16(0).str(documentClass)), fixtures::tag(C::ShowFrame, {})},
        spec);
}

Bytes older(const fixtures::MovieSpec& spec) { return fixtures::movie({fixtures::tag(C::ShowFrame, {})}, spec); }

const swf::Tag* spriteOf(const swf::Movie& m, std::uint16_t id) {
    for (const swf::Tag& t : m.tags)
        if (t.code == C::DefineSprite && t.body.size() >= 2 && (t.body[0] | t.body[1] << 8) == id) return &t;
    return nullptr;
}

std::string placed(const swf::Placement& p) {
    std::string line(p.name.value_or(""));
    if (p.matrix && (p.matrix->translateX != swf::Twips() || p.matrix->translateY != swf::Twips()))
        line +=
            " at " + std::to_string(p.matrix->translateX.count()) + "," + std::to_string(p.matrix->translateY.count());
    if (p.matrix && p.matrix->hasScale) {
        char scale[32];
        std::snprintf(scale, sizeof scale, " scaled %.3g", p.matrix->scaleX.value());
        line += scale;
    }
    return line;
}

// Each named placement of the main timeline: its name, its move and scale, and what it shows
// where that is a clip of one placement of the join's own (" holding" that placement).
std::vector<std::string> shownClips(const swf::Movie& m) {
    std::vector<std::string> lines;
    for (const swf::Tag& t : m.tags) {
        if (t.code != C::PlaceObject2) continue;
        swf::ByteReader r(t.body);
        const swf::Placement p = swf::readPlacement(r, t.code, m.header.version);
        if (!p.name) continue;
        std::string line = placed(p);
        if (const swf::Tag* sprite = p.character ? spriteOf(m, *p.character) : nullptr)
            if (joincheck::heldRoot(*sprite)) {
                const std::vector<swf::Tag> inner = swf::readSpriteTags(sprite->body);
                swf::ByteReader ir(inner[0].body);
                line += " holding " + placed(swf::readPlacement(ir, C::PlaceObject2, m.header.version));
            }
        lines.push_back(line);
    }
    return lines;
}

struct Case {
    const char* what;
    std::vector<Bytes> inputs;
    std::vector<M> modes;
    std::vector<std::string> shown;
    swf::Rect stage;  // of the joined file
};

void expectShown(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto loaded = joincheck::loadAll(c.inputs);
        for (M mode : c.modes) {
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(int(mode)));
            joincheck::Output out = joincheck::join(loaded, mode);
            joincheck::expectFaithful(loaded, out, mode);
            EXPECT_EQ(shownClips(out.movie), c.shown);
            EXPECT_EQ(out.movie.header.stage, c.stage);
        }
    }
}

const std::vector<M> kClipModes = {M::Concatenate, M::Stack, M::StackOneFrame};
const swf::Rect kAtZero = fixtures::twipsRect(0, 200 * 20, 0, 150 * 20),
                kAtOff = fixtures::twipsRect(kOff, kOff + 200 * 20, kOff, kOff + 150 * 20);

TEST(Placement, AnActionScript3InputsClipIsNamedAsItsRootAlone) {
    expectShown({
        // Its own clip takes the root's name inside one that keeps the input's place and name
        // on the main timeline.
        {"ActionScript 3",
         {as3("First", stageOf(200, 150)), as3("Second", stageOf(200, 150))},
         kClipModes,
         {"Frame00 holding root1", "Frame01 holding root1"},
         kAtZero},
        {"older code",
         {older(stageOf(200, 150)), older(stageOf(200, 150))},
         kClipModes,
         {"Frame00", "Frame01"},
         kAtZero},
    });
}

TEST(Placement, AStageOffZeroShowsFromTheJoinedStagesCorner) {
    expectShown({
        {"older code later",
         {older(stageOf(200, 150)), older(stageOf(200, 150, kOff))},
         kClipModes,
         {"Frame00", "Frame01 at 2000,2000"},
         kAtZero},
        {"older code first",
         {older(stageOf(200, 150, kOff)), older(stageOf(200, 150))},
         kClipModes,
         {"Frame00", "Frame01 at -2000,-2000"},
         kAtOff},
        // The move is the holder's: the input's root stays at its stage's corner.
        {"ActionScript 3 later",
         {as3("First", stageOf(200, 150)), as3("Second", stageOf(200, 150, kOff))},
         kClipModes,
         {"Frame00 holding root1", "Frame01 at 2000,2000 holding root1"},
         kAtZero},
        {"ActionScript 3 first",
         {as3("First", stageOf(200, 150, kOff)), as3("Second", stageOf(200, 150))},
         kClipModes,
         {"Frame00 holding root1", "Frame01 at -2000,-2000 holding root1"},
         kAtOff},
        // Stacked, a smaller stage off 0,0 grows the joined one no further than the larger.
        {"stacked, a smaller stage off 0,0",
         {older(stageOf(200, 150)), older(stageOf(100, 100, kOff))},
         {M::Stack, M::StackOneFrame},
         {"Frame00", "Frame01 at 2000,2000"},
         kAtZero},
        // As far off as a header can say: the move is as far as a matrix can write.
        {"a stage as far off as can be",
         {older(stageOf(200, 150)), older(stageOf(200, 150, -(1 << 30)))},
         {M::Stack, M::StackOneFrame},
         {"Frame00", "Frame01 at 1073741823,1073741823"},
         kAtZero},
    });
    // Stacked from a corner near the end of what a header can say, a larger stage after it ends
    // the joined one there, not past it, where the header written would not read back.
    const std::int32_t nearEnd = (1 << 30) - 3000, end = (1 << 30) - 1;
    expectShown({{"stacked from a corner near the end",
                  {older(stageOf(100, 100, nearEnd)), older(stageOf(400, 300))},
                  {M::Stack, M::StackOneFrame},
                  {"Frame00", "Frame01 at 1073738824,1073738824"},
                  fixtures::twipsRect(nearEnd, end, nearEnd, end)}});
}

TEST(Placement, AFitIsOnTheHolderOfAnActionScript3Root) {
    const swf::Rect small = fixtures::twipsRect(0, 55 * 20, 0, 40 * 20);
    expectShown({
        {"ActionScript 3",
         {as3("First", stageOf(55, 40)), as3("Second", stageOf(550, 400))},
         {M::Concatenate},
         {"Frame00 holding root1", "Frame01 scaled 0.1 holding root1"},
         small},
        // Older code keeps the fit on its own clip (see ClipBuilder::showsAs3Root).
        {"older code",
         {older(stageOf(55, 40)), older(stageOf(550, 400))},
         {M::Concatenate},
         {"Frame00", "Frame01 scaled 0.1"},
         small},
    });
}

// An older movie that places a shape every way a timeline can: new without a matrix, new with
// one, moved without one and with one, and by the first kind of placement.
Bytes placing(const fixtures::MovieSpec& spec) {
    return fixtures::movie(
        {fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 10, 0, 10).u8(0).u8(0).u8(0).u8(0)),
         fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)),
         fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(2).u16(1).translate(20, 20)),
         fixtures::tag(C::PlaceObject, Body().u16(1).u16(3).translate(0, 0)), fixtures::tag(C::ShowFrame, {}),
         fixtures::tag(C::PlaceObject2, Body().u8(0x01).u16(1)),
         fixtures::tag(C::PlaceObject2, Body().u8(0x05).u16(2).translate(40, 0)), fixtures::tag(C::ShowFrame, {})},
        spec);
}

// The main timeline's placements from the second input's first: "depth D" and where it puts the
// object, if it says.
std::vector<std::string> laterPlacements(const joincheck::Output& out) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < out.movie.tags.size(); ++k) {
        const swf::Tag& t = out.movie.tags[k];
        if (out.combined.sources[k].input < 1 || (t.code != C::PlaceObject && t.code != C::PlaceObject2)) continue;
        swf::ByteReader r(t.body);
        const swf::Placement p = swf::readPlacement(r, t.code, out.movie.header.version);
        std::string line = "depth " + std::to_string(p.depth);
        if (p.matrix)
            line += " at " + std::to_string(p.matrix->translateX.count()) + "," +
                    std::to_string(p.matrix->translateY.count());
        lines.push_back(line);
    }
    return lines;
}

TEST(Placement, ConcatenatedTimelinesShowALaterStageFromTheFirstsCorner) {
    struct TimelineCase {
        const char* what;
        std::int32_t first, later;  // where their stages start
        std::vector<std::string> placed;
    };
    const TimelineCase cases[] = {
        {"a later stage off 0,0",
         0,
         kOff,
         {"depth 1 at 2000,2000", "depth 2 at 2020,2020", "depth 3 at 2000,2000", "depth 1", "depth 2 at 2040,2000"}},
        {"a first stage off 0,0",
         kOff,
         0,
         {"depth 1 at -2000,-2000", "depth 2 at -1980,-1980", "depth 3 at -2000,-2000", "depth 1",
          "depth 2 at -1960,-2000"}},
        {"both off 0,0 alike",
         kOff,
         kOff,
         {"depth 1", "depth 2 at 20,20", "depth 3 at 0,0", "depth 1", "depth 2 at 40,0"}},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = joincheck::loadAll({placing(stageOf(200, 150, c.first)), placing(stageOf(200, 150, c.later))});
        joincheck::Output out = joincheck::join(loaded, M::ConcatenateTimelines);
        joincheck::expectFaithful(loaded, out, M::ConcatenateTimelines);
        EXPECT_EQ(laterPlacements(out), c.placed);
    }
}

}  // namespace
