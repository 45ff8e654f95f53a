// SPDX-License-Identifier: GPL-3.0-or-later
// A movie of older code carried into an ActionScript 3 file ends its own turn: the join adds a
// clip of its own under an ID and at a depth the movie leaves free, ahead of the movie's code, and
// sends the movie's timers to functions that record them.
#include "join/turn_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "avm1_fixture.h"
#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/avm1_opcodes.h"
#include "code/avm1_turn_end.h"
#include "code/avm1_walk.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "tags/place_object.h"

namespace {

namespace C = swf::TagCode;
using fixtures::Body;
using Bytes = std::vector<std::uint8_t>;

Bytes doAction(const avm1fixture::Code& code) { return fixtures::tag(C::DoAction, avm1fixture::Code(code).u8(0)); }
Bytes binaryData(std::uint16_t id) { return fixtures::tag(C::DefineBinaryData, Body().u16(id).u32(0)); }
Bytes placeAt(std::uint16_t depth, std::uint16_t id) {
    return fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(depth).u16(id));
}

struct Added {
    std::vector<swf::Tag> tags;
    std::deque<Bytes> storage;
};

Added withTurnEnd(const swf::Movie& m, std::uint32_t turnFrames, std::size_t input) {
    Added a;
    a.tags = swf::withTurnEnd(m.tags, m.header.version, turnFrames, input, a.storage);
    return a;
}

std::vector<std::uint16_t> codes(const std::vector<swf::Tag>& tags) {
    std::vector<std::uint16_t> out;
    for (const swf::Tag& t : tags) out.push_back(t.code);
    return out;
}

TEST(TurnEnd, TheClipTakesAFreeIdAndDepthAheadOfTheMoviesCode) {
    // IDs 1, 2 and 4 are taken, depths 1 and 2 of the main timeline (a clip's depths are its own).
    const Bytes sprite = fixtures::tag(
        C::DefineSprite,
        Body().u16(4).u16(1).raw(placeAt(3, 1)).raw(fixtures::tag(C::ShowFrame, {})).raw(fixtures::tag(C::End, {})));
    const swf::Movie m =
        swf::readMovie(fixtures::movie({binaryData(1), binaryData(2), sprite, placeAt(1, 1), placeAt(2, 4),
                                        doAction(avm1fixture::Code().op(swf::avm1::Stop)),
                                        fixtures::tag(C::ShowFrame, {}), fixtures::tag(C::ShowFrame, {})}));
    const Added a = withTurnEnd(m, 7, 1);
    EXPECT_EQ(codes(a.tags),
              (std::vector<std::uint16_t>{C::DefineBinaryData, C::DefineBinaryData, C::DefineSprite, C::PlaceObject2,
                                          C::PlaceObject2, C::DefineSprite, C::DoInitAction, C::DoAction,
                                          C::PlaceObject2, C::ShowFrame, C::ShowFrame}));
    swf::ByteReader r(a.tags[8].body);
    const swf::Placement p = swf::readPlacement(r, C::PlaceObject2, m.header.version);
    EXPECT_EQ(p.character, 3);
    EXPECT_EQ(p.depth, 3);
    EXPECT_EQ(p.name, std::string_view("vantorelTurn"));
    ASSERT_EQ(p.clipActions.size(), 1u);
    EXPECT_EQ(p.clipActions[0].events, swf::clip_event::Load | swf::clip_event::EnterFrame);
    EXPECT_TRUE(std::ranges::equal(p.clipActions[0].actions, swf::turnEndActions(7, 1)));
    EXPECT_EQ(a.tags[5].body[0], 3);  // the clip's ID, defined and initialised
    EXPECT_EQ(a.tags[6].body[0], 3);
    EXPECT_TRUE(std::ranges::equal(std::span(a.tags[6].body).subspan(2), swf::timerRecordingActions(1)));
}

TEST(TurnEnd, AMovieThatLeavesNoIdFreeIsRefused) {
    std::vector<Bytes> tags;
    for (unsigned id = 1; id <= 0xFFFF; ++id) tags.push_back(binaryData(std::uint16_t(id)));
    tags.push_back(fixtures::tag(C::ShowFrame, {}));
    const swf::Movie m = swf::readMovie(fixtures::movie(tags));
    EXPECT_THROW(withTurnEnd(m, 1, 0), swf::SwfError);
}

// Frame code and a clip's code that start timers call the recording functions of their input;
// other strings stay.
TEST(TurnEnd, TimersInTheMoviesCodeAreRecorded) {
    using avm1fixture::Code;
    const Code frame = Code().pushString("setInterval").pushString("setIntervalX").pushString("trace");
    const Code inner = Code().pushString("setTimeout");
    const Bytes sprite = fixtures::tag(
        C::DefineSprite,
        Body().u16(1).u16(1).raw(doAction(inner)).raw(fixtures::tag(C::ShowFrame, {})).raw(fixtures::tag(C::End, {})));
    const swf::Movie m = swf::readMovie(fixtures::movie({sprite, doAction(frame), fixtures::tag(C::ShowFrame, {})}));
    const Added a = withTurnEnd(m, 2, 5);
    const auto text = [](const swf::Tag& t) { return std::string(t.body.begin(), t.body.end()); };
    EXPECT_EQ(text(a.tags[0]).find("setTimeout"), std::string::npos);
    EXPECT_NE(text(a.tags[0]).find(std::string("vantorelSetTimeout5") + '\0'), std::string::npos);
    const std::string code = text(*std::ranges::find(a.tags, C::DoAction, &swf::Tag::code));
    EXPECT_NE(code.find(std::string("vantorelSetInterval5") + '\0'), std::string::npos);
    EXPECT_NE(code.find(std::string("setIntervalX") + '\0'), std::string::npos);
    EXPECT_NE(code.find(std::string("trace") + '\0'), std::string::npos);
}

// The code the join writes walks whole, and every branch lands on the start of a record.
TEST(TurnEnd, TheJoinsCodeBranchesToRecords) {
    for (const Bytes& code : {swf::turnEndActions(1, 0), swf::turnEndActions(300, 12)}) {
        std::set<std::size_t> starts;
        std::vector<std::pair<std::size_t, std::int16_t>> branches;  // where each branch ends, and its offset
        ASSERT_TRUE(swf::avm1::walkRecordsStrictly(code, [&](const swf::avm1::Record& rec) {
            starts.insert(rec.offset);
            if (rec.action == swf::avm1::If || rec.action == swf::avm1::Jump)
                branches.emplace_back(rec.end(), std::int16_t(rec.payload[0] | rec.payload[1] << 8));
            return true;
        }));
        starts.insert(code.size() - 1);  // the End action
        EXPECT_FALSE(branches.empty());
        for (const auto& [end, offset] : branches)
            EXPECT_TRUE(starts.count(std::size_t(std::ptrdiff_t(end) + offset))) << end << " " << offset;
    }
}

}  // namespace
