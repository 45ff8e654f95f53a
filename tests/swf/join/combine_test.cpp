// SPDX-License-Identifier: GPL-3.0-or-later
// Joining inputs built here: renumbering of every kind of reference, the two modes, JPEG
// tables, clearing the stage between inputs, the character limit; the plan of what each input
// becomes and the one ID space.
#include "join/combine.h"

#include <gtest/gtest.h>

#include "code/abc.h"
#include "code/abc_assembly.h"
#include "code/abc_kinds.h"
#include "code/abc_writer.h"
#include "code/clip_turns.h"
#include "file/tag_stream.h"
#include "join/id_space.h"
#include "join/invariants.h"
#include "join/join_plan.h"
#include "join/made_tags.h"
#include "join/write_joined.h"
#include "join_check.h"
#include "tags/loaded_movie.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/tag_facts.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
using joincheck::Loaded;
namespace C = swf::TagCode;

// Characters 1..7 of every kind that refers to others, used twice so every ID collides.
Bytes richInput(std::uint8_t version = 10) {
    // clang-format off
    std::vector<Bytes> tags = {
        fixtures::tag(C::FileAttributes, Body().u32(0x01)),
        fixtures::tag(C::SetBackgroundColor, Body().raw({1, 2, 3})),
        fixtures::tag(C::DefineBitsLossless, Body().u16(1).raw({3, 1, 0, 1, 0, 0})),
        // a shape whose bitmap fill sits in new styles inside its records
        fixtures::tag(C::DefineShape2, Body().u16(2).rect(0, 10, 0, 10).u8(0).u8(0).u8(0x00)
                                           .ub(1, 0).ub(5, 0x10).align().u8(1).u8(0x41).u16(1).translate(0, 0).u8(0)
                                           .u8(0x10).ub(1, 0).ub(5, 0x02).ub(1, 1).ub(1, 0).ub(5, 0).align()),
        fixtures::tag(C::DefineFont, Body().u16(3).u16(0)),
        fixtures::tag(C::DefineText, Body().u16(4).rect(0, 1, 0, 1).translate(0, 0).u8(1).u8(1).u8(0x88).u16(3)
                                         .u16(100).u8(1).ub(1, 0).ub(1, 1).align().u8(0)),
        fixtures::tag(C::DefineButton2, Body().u16(5).u8(0).u16(0).u8(0x01).u16(2).u16(1).translate(0, 0)
                                            .ub(2, 0).ub(4, 0).align().u8(0x08).u16(4).u16(2).translate(1, 1)
                                            .ub(2, 0).ub(4, 0).align().u8(0)),
        fixtures::tag(C::DefineSprite, Body().u16(6).u16(2)
                                           .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(2)))
                                           .raw(fixtures::tag(C::ShowFrame, {}))
                                           .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(2).u16(4)))
                                           .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
        fixtures::tag(C::DefineEditText, Body().u16(7).rect(0, 1, 0, 1).u8(0x81).u8(0).u16(3).u16(200).str("v").str("hi")),
        fixtures::tag(C::ExportAssets, Body().u16(1).u16(6).str("clip")),
        fixtures::tag(C::DoInitAction, Body().u16(6).raw({0x07, 0x00})),
        fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(6).translate(20, 20)),
        fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(2).u16(5)),
        fixtures::tag(C::ShowFrame, {}),
        fixtures::tag(C::RemoveObject2, Body().u16(2)),
        fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(3).u16(7)),
        fixtures::tag(C::ShowFrame, {}),
    };
    // clang-format on
    fixtures::MovieSpec spec;
    spec.version = version;
    return fixtures::movie(tags, spec);
}

using joincheck::loadAll;

std::vector<const swf::Tag*> tagsOf(const swf::Movie& m, std::uint16_t code) {
    std::vector<const swf::Tag*> found;
    for (const swf::Tag& t : m.tags)
        if (t.code == code) found.push_back(&t);
    return found;
}

constexpr swf::JoinMode kAllModes[] = {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame,
                                       swf::JoinMode::ConcatenateTimelines};

TEST(Combine, RenumbersEveryKindOfReference) {
    for (swf::JoinMode mode : kAllModes) {
        auto loaded = loadAll({richInput(), richInput(), richInput()});
        joincheck::Output out = joincheck::join(loaded, mode);
        joincheck::expectFaithful(loaded, out, mode);
        // Each input's characters got IDs of their own.
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = a + 1; b < 3; ++b)
                for (std::uint16_t id = 1; id <= 7; ++id)
                    EXPECT_NE(out.combined.idMaps[a][id], out.combined.idMaps[b][id]);
    }
}

TEST(Combine, ConcatenatedTimelinesPlayTheInputsInTurn) {
    auto loaded = loadAll({richInput(), richInput(8)});
    joincheck::Output out = joincheck::join(loaded, swf::JoinMode::ConcatenateTimelines);
    const swf::Movie& m = out.movie;
    EXPECT_EQ(m.header.frameCount, 4);
    EXPECT_EQ(m.header.version, 10);
    ASSERT_FALSE(m.tags.empty());
    EXPECT_EQ(m.tags[0].code, C::FileAttributes);
    EXPECT_EQ(tagsOf(m, C::FileAttributes).size(), 1u);
    EXPECT_EQ(tagsOf(m, C::SetBackgroundColor).size(), 1u);
    // Input 1 ends with objects at depths 1 and 3: both are cleared before input 2's first tag.
    std::size_t firstOfInput2 = 0;
    while (firstOfInput2 < m.tags.size() && out.combined.sources[firstOfInput2].input != 1) ++firstOfInput2;
    std::vector<std::uint16_t> cleared;
    for (std::size_t k = firstOfInput2; k-- > 0 && out.combined.sources[k].input == -1;) {
        ASSERT_EQ(m.tags[k].code, C::RemoveObject2);
        cleared.insert(cleared.begin(), std::uint16_t(m.tags[k].body[0] | m.tags[k].body[1] << 8));
    }
    EXPECT_EQ(cleared, (std::vector<std::uint16_t>{1, 3}));
}

// What the main timeline does, one line per placement or removal: "frame N: ...".
std::vector<std::string> mainTimeline(const swf::Movie& m) {
    std::vector<std::string> lines;
    std::size_t frame = 0;
    for (const swf::Tag& t : m.tags) {
        frame += t.code == C::ShowFrame;
        const std::string at = "frame " + std::to_string(frame) + ": ";
        if (t.code == C::RemoveObject2) lines.push_back(at + "remove " + std::to_string(t.body[0] | t.body[1] << 8));
        if (t.code != C::PlaceObject2) continue;
        swf::ByteReader r(t.body);
        const swf::Placement p = swf::readPlacement(r, t.code, m.header.version);
        std::string line = at + "place " + std::to_string(p.depth) + (p.name ? " " + std::string(*p.name) : "");
        if (p.clipDepth) line += " masking to " + std::to_string(*p.clipDepth);
        if (p.matrix && p.matrix->hasScale) line += " scaled";
        for (const swf::Tag& s : m.tags)
            if (p.character && swf::tagFacts(s.code) && swf::tagFacts(s.code)->definition && s.body.size() >= 2 &&
                (s.body[0] | s.body[1] << 8) == *p.character)
                line += s.code == C::DefineSprite ? " clip of " + std::to_string(s.body[2] | s.body[3] << 8) + " frames"
                                                  : " " + std::string(swf::tagName(s.code));
        lines.push_back(line);
    }
    lines.push_back("frames: " + std::to_string(frame));
    return lines;
}

TEST(Combine, ClipModesShowEachInputInAClipOfItsOwn) {
    // Input 2 has another stage and no background of its own (white, not input 1's colour).
    fixtures::MovieSpec wide;
    wide.widthTwips = 800 * 20;
    wide.heightTwips = 100 * 20;
    auto loaded = loadAll({richInput(), fixtures::movie({fixtures::tag(C::ShowFrame, {})}, wide), richInput()});
    struct Case {
        swf::JoinMode mode;
        std::vector<std::string> timeline;
    };
    const Case cases[] = {
        {swf::JoinMode::Stack,
         {"frame 0: place 3 Frame00 clip of 2 frames", "frame 1: place 4 DefineShape",
          "frame 1: place 6 Frame01 clip of 1 frames", "frame 2: place 9 Frame02 clip of 2 frames", "frames: 3"}},
        {swf::JoinMode::StackOneFrame,
         {"frame 0: place 3 Frame00 clip of 2 frames", "frame 0: place 4 DefineShape",
          "frame 0: place 6 Frame01 clip of 1 frames", "frame 0: place 9 Frame02 clip of 2 frames", "frames: 1"}},
        // Each clip for exactly its input's frames; the wide one scaled into input 1's stage,
        // on its own background, masked to its own stage.
        {swf::JoinMode::Concatenate,
         {"frame 0: place 3 Frame00 clip of 2 frames", "frame 2: remove 3", "frame 2: place 4 scaled DefineShape",
          "frame 2: place 5 masking to 6 scaled DefineShape", "frame 2: place 6 Frame01 scaled clip of 1 frames",
          // The last of an odd count leaves the first one's depth free for when the file loops.
          "frame 3: remove 4", "frame 3: remove 5", "frame 3: remove 6", "frame 3: place 9 Frame02 clip of 2 frames",
          "frames: 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        joincheck::Output out = joincheck::join(loaded, c.mode);
        joincheck::expectFaithful(loaded, out, c.mode);
        EXPECT_EQ(mainTimeline(out.movie), c.timeline);
        const swf::Rect& stage = out.movie.header.stage;
        if (c.mode == swf::JoinMode::Concatenate) {
            EXPECT_EQ(stage, loaded[0]->movie.header.stage);  // input 1's
        } else {
            EXPECT_EQ(stage.width().count(), 800 * 20);  // the union of the stages
            EXPECT_EQ(stage.height().count(), 400 * 20);
        }
    }
}

Bytes jpegInput(std::uint8_t mark) {
    return fixtures::movie({
        fixtures::tag(C::JPEGTables, Body().raw({0xFF, 0xD8, 0xFF, 0xDB, mark, 0xFF, 0xD9})),
        fixtures::tag(C::DefineBits, Body().u16(1).raw({0xFF, 0xD8, 0xFF, 0xC0, mark, 0xFF, 0xDA, 0x01, 0xFF, 0xD9})),
        fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)),
        fixtures::tag(C::ShowFrame, {}),
    });
}

TEST(Combine, ImagesBecomeSelfContainedWhenTablesCannotBeShared) {
    auto loaded = loadAll({jpegInput(0x11), jpegInput(0x22)});
    joincheck::Output out = joincheck::join(loaded, swf::JoinMode::Concatenate);
    EXPECT_TRUE(tagsOf(out.movie, C::JPEGTables).empty());
    EXPECT_TRUE(tagsOf(out.movie, C::DefineBits).empty());
    auto images = tagsOf(out.movie, C::DefineBitsJPEG2);
    ASSERT_EQ(images.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint8_t mark = i == 0 ? 0x11 : 0x22;
        Bytes body(images[i]->body.begin() + 2, images[i]->body.end());
        EXPECT_EQ(body, (Bytes{0xFF, 0xD8, 0xFF, 0xDB, mark, 0xFF, 0xC0, mark, 0xFF, 0xDA, 0x01, 0xFF, 0xD9}));
    }
}

TEST(Combine, OlderClipActionsKeepTheirEvents) {
    // A version 5 placement with 16-bit clip event flags (on enterFrame: Stop), joined into 10.
    // The same in a PlaceObject3, which an older file may carry too.
    // clang-format off
    Bytes old = fixtures::movie({fixtures::tag(C::DefineFont, Body().u16(1).u16(0)),
                                 fixtures::tag(C::PlaceObject2, Body().u8(0x82).u16(1).u16(1).u16(0).u16(0x0002)
                                                                    .u16(0x0002).u32(2).raw({0x07, 0x00}).u16(0)),
                                 fixtures::tag(C::PlaceObject3, Body().u8(0x82).u8(0x02).u16(2).u16(1).u8(1).u16(0)
                                                                    .u16(0x0002).u16(0x0002).u32(2).raw({0x07, 0x00})
                                                                    .u16(0)),
                                 fixtures::tag(C::ShowFrame, {})},
                                {5});
    // clang-format on
    auto loaded = loadAll({old, richInput(10)});
    // In a clip the placements are compared inside it, widened.
    joincheck::expectFaithful(loaded, joincheck::join(loaded, swf::JoinMode::Concatenate), swf::JoinMode::Concatenate);
    joincheck::Output out = joincheck::join(loaded, swf::JoinMode::ConcatenateTimelines);
    joincheck::expectFaithful(loaded, out, swf::JoinMode::ConcatenateTimelines);
    for (std::uint16_t code : {C::PlaceObject2, C::PlaceObject3}) {
        const swf::Tag* place = tagsOf(out.movie, code).front();
        swf::ByteReader r(place->body);
        swf::Placement p = swf::readPlacement(r, code, out.movie.header.version);
        ASSERT_EQ(p.clipActions.size(), 1u) << code;
        EXPECT_EQ(p.clipActions[0].events, 0x0002u);
        EXPECT_EQ(Bytes(p.clipActions[0].actions.begin(), p.clipActions[0].actions.end()), (Bytes{0x07, 0x00}));
    }
}

TEST(Combine, ActionScript3DocumentClassesFollowTheMode) {
    auto as3 = [](const char* cls) {
        return fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                fixtures::tag(C::SymbolClass, Body().u16(1).u16(0).str(cls)),
                                fixtures::tag(C::ShowFrame, {})});
    };
    // The classes bound to the main timeline (ID 0), in order.
    auto mainTimelineClasses = [](const swf::Movie& m) {
        std::vector<std::string> names;
        for (const swf::Tag* t : tagsOf(m, C::SymbolClass)) {
            swf::ByteReader r(t->body);
            for (const swf::NamedId& entry : swf::readNamedIds(r).entries)
                if (entry.id == 0) names.emplace_back(entry.name);
        }
        return names;
    };
    auto loaded = loadAll({as3("First"), as3("Second")});
    // Stacked or concatenated, each document class is bound to its input's clip; the main
    // timeline takes the class that ends each clip's turn, defined ahead of the first clip.
    for (swf::JoinMode mode : {swf::JoinMode::Stack, swf::JoinMode::Concatenate}) {
        SCOPED_TRACE(int(mode));
        joincheck::Output clips = joincheck::join(loaded, mode);
        EXPECT_EQ(mainTimelineClasses(clips.movie), std::vector<std::string>{std::string(swf::kClipTurnsClass)});
        EXPECT_EQ(tagsOf(clips.movie, C::SymbolClass).size(), 5u);  // and each root's holder's
        const swf::Tag* firstCode = tagsOf(clips.movie, C::DoABC).front();
        const swf::AbcSummary turns = swf::summarizeAbc(std::span(firstCode->body).subspan(5));
        EXPECT_EQ(turns.classNames,
                  (std::vector<std::string>{std::string(swf::kClipTurnsClass), "vantorel.join.Frame00.Timer",
                                            "vantorel.join.Frame01.Timer"}));
        EXPECT_TRUE(clips.combined.notes.empty());
    }
    // All in one frame nothing leaves the stage, and older outputs run no such class.
    EXPECT_TRUE(mainTimelineClasses(joincheck::join(loaded, swf::JoinMode::StackOneFrame).movie).empty());
    auto older = loadAll({richInput(), richInput()});
    EXPECT_TRUE(tagsOf(joincheck::join(older, swf::JoinMode::Concatenate).movie, C::DoABC).empty());

    // One timeline has room for one document class.
    joincheck::Output concatenated = joincheck::join(loaded, swf::JoinMode::ConcatenateTimelines);
    auto classes = tagsOf(concatenated.movie, C::SymbolClass);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[1]->body[0], 0);  // the second input's root binding is left out
    ASSERT_EQ(concatenated.combined.notes.size(), 1u);
    EXPECT_EQ(concatenated.combined.notes[0].input, 1u);
    EXPECT_NE(concatenated.combined.notes[0].text.find("Second"), std::string::npos);

    // Older code beside it, all in one frame, is carried whole: it clashes with no class.
    auto mixed = loadAll({as3("First"), richInput()});
    mixed[1] = joincheck::load(
        "avm1", fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0})), fixtures::tag(C::ShowFrame, {})}));
    joincheck::Output carried = joincheck::join(mixed, swf::JoinMode::StackOneFrame);
    EXPECT_EQ(carried.combined.carried, (std::vector<bool>{false, true}));
    ASSERT_EQ(carried.combined.notes.size(), 1u) << "only that it is carried";
    EXPECT_EQ(carried.combined.notes[0].input, 1u);
    EXPECT_NE(carried.combined.notes[0].text.find("plays in a separate part of the joined movie"), std::string::npos);
}

// An input's timers are stopped with its turn: where clips take turns, its bytecode's Timer is
// the join's recording one; all in one frame nothing ends, and the bytecode is kept as it is.
TEST(Combine, ActionScript3TimersAreRecordedWhereClipsTakeTurns) {
    swf::abc::Block block;
    block.minorVersion = 16;
    block.majorVersion = 46;
    block.pool.strings = {"flash.utils", "Timer"};
    block.pool.namespaces = {{.start = 0, .name = 1, .kind = swf::abc::namespace_kind::Package}};
    block.pool.multinames = {{.start = 0, .name = 2, .ns = 1, .nsSet = 0, .kind = swf::abc::multiname_kind::QName}};
    const std::vector<std::uint8_t> abc = swf::abc::writeBlock(block);
    auto ticking =
        fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                         fixtures::tag(C::DoABC, Body().u32(1).str("").raw(abc)), fixtures::tag(C::ShowFrame, {})});
    auto loaded = loadAll({ticking, ticking});
    auto namesJoinPackage = [](const swf::Tag* t) {
        const std::string_view body(reinterpret_cast<const char*>(t->body.data()), t->body.size());
        return body.find(swf::abc::kJoinPackage) != std::string_view::npos;
    };
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
        SCOPED_TRACE(int(mode));
        const joincheck::Output out = joincheck::join(loaded, mode);
        std::vector<const swf::Tag*> code = tagsOf(out.movie, C::DoABC);
        std::erase_if(code, [](const swf::Tag* t) {  // the join's own classes
            const std::vector<std::string> classes = swf::summarizeAbc(std::span(t->body).subspan(5)).classNames;
            return !classes.empty() && classes[0].starts_with(swf::abc::kJoinPackage);
        });
        ASSERT_EQ(code.size(), 2u);
        for (const swf::Tag* t : code) EXPECT_EQ(namesJoinPackage(t), mode != swf::JoinMode::StackOneFrame);
    }
}

// The player never puts a movie's root in the tab order: in every clip mode the clip that holds an
// ActionScript 3 input's root is bound to the join's class that keeps it out, defined once, ahead
// of the first binding.
TEST(Combine, EveryActionScript3RootsHolderIsBoundToTheClassThatKeepsItOutOfTheTabOrder) {
    auto as3 = [](const char* cls) {
        return fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                fixtures::tag(C::SymbolClass, Body().u16(1).u16(0).str(cls)),
                                fixtures::tag(C::ShowFrame, {})});
    };
    auto loaded = loadAll({as3("First"), as3("Second")});
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
        SCOPED_TRACE(int(mode));
        const joincheck::Output out = joincheck::join(loaded, mode);
        std::vector<std::uint16_t> holders, bound;  // sprites that place a root; IDs bound to the class
        std::size_t definedAt = 0, firstBoundAt = 0, definitions = 0;
        for (std::size_t k = 0; k < out.movie.tags.size(); ++k) {
            const swf::Tag& t = out.movie.tags[k];
            const std::string_view body(reinterpret_cast<const char*>(t.body.data()), t.body.size());
            if (t.code == C::DefineSprite && body.find(std::string_view("root1\0", 6)) != std::string_view::npos)
                holders.push_back(std::uint16_t(t.body[0] | t.body[1] << 8));
            if (t.code == C::DoABC && swf::summarizeAbc(std::span(t.body).subspan(5)).classNames ==
                                          std::vector<std::string>{"vantorel.join.Holder"}) {
                ++definitions;
                definedAt = k;
            }
            if (t.code != C::SymbolClass) continue;
            swf::ByteReader r(t.body);
            for (const swf::NamedId& entry : swf::readNamedIds(r).entries)
                if (entry.name == "vantorel.join.Holder") {
                    if (bound.empty()) firstBoundAt = k;
                    bound.push_back(entry.id);
                }
        }
        EXPECT_EQ(holders.size(), 2u);
        EXPECT_EQ(bound, holders);
        EXPECT_EQ(definitions, 1u);
        EXPECT_LT(definedAt, firstBoundAt);
    }
}

// A player runs the kind of code the output's FileAttributes names. In the clip modes every input
// of the older kind (with code or not) is carried whole into an ActionScript 3 file and loaded as
// a movie of its own, so both kinds run, whichever comes first; the plain timeline concatenation keeps its flags, and
// bytecode that no FileAttributes flags is not run by players anyway: a note names the kind that
// will not run.
TEST(Combine, MixedCodeIsCarriedOrNoted) {
    const Bytes avm1 =
        fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0})), fixtures::tag(C::ShowFrame, {})});
    const Bytes as3 = fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                       fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                       fixtures::tag(C::ShowFrame, {})});
    // Bytecode without the FileAttributes flag: players run the older code.
    const Bytes unflagged =
        fixtures::movie({fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                         fixtures::tag(C::ShowFrame, {})});
    // Pictures only, of the older kind and of the newer: no code to run.
    const Bytes drawing = fixtures::movie({fixtures::tag(C::ShowFrame, {})});
    const Bytes as3Drawing =
        fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)), fixtures::tag(C::ShowFrame, {})});
    using M = swf::JoinMode;
    struct Case {
        const char* name;
        std::vector<Bytes> inputs;
        std::vector<M> modes;
        bool outputAs3;
        std::vector<bool> carried;
        const char* note;  // a part of the one note, or none
    };
    // clang-format off
    const Case cases[] = {
        {"ActionScript 3 first, in one frame", {as3, avm1}, {M::StackOneFrame}, true, {false, true}, nullptr},
        {"older ActionScript first, in one frame", {avm1, as3, avm1}, {M::StackOneFrame}, true, {true, false, true}, nullptr},
        {"ActionScript 3 first, taking turns", {as3, avm1}, {M::Concatenate, M::Stack}, true, {false, true}, nullptr},
        {"older ActionScript first, taking turns", {drawing, avm1, as3}, {M::Concatenate, M::Stack}, true,
         {true, true, false}, nullptr},
        {"no ActionScript 3 code", {as3Drawing, avm1}, {M::Concatenate, M::Stack}, false, {false, false}, nullptr},
        {"a drawing beside ActionScript 3", {drawing, as3}, {M::Concatenate, M::Stack, M::StackOneFrame}, true,
         {true, false}, nullptr},
        {"one timeline", {avm1, as3}, {M::ConcatenateTimelines}, true, {false, false}, "so the older code will not run"},
        {"older ActionScript first, bytecode unflagged", {avm1, unflagged}, {M::Concatenate, M::Stack, M::StackOneFrame},
         false, {false, false}, "so the ActionScript 3 code will not run"},
    };
    // clang-format on
    for (const Case& c : cases)
        for (M mode : c.modes) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
            auto loaded = loadAll(c.inputs);
            joincheck::Output out = joincheck::join(loaded, mode);
            joincheck::expectFaithful(loaded, out, mode);
            auto attributes = tagsOf(out.movie, C::FileAttributes);
            EXPECT_EQ(!attributes.empty() && (attributes[0]->body[0] & 0x08), c.outputAs3);
            EXPECT_EQ(out.combined.carried, c.carried);
            // Each carried input has its note, in input order; then at most the one about the join.
            std::vector<swf::JoinNote> notes = out.combined.notes;
            for (std::size_t i = 0; i < c.carried.size(); ++i) {
                if (!c.carried[i]) continue;
                ASSERT_FALSE(notes.empty()) << "no note that input " << i << " is carried";
                EXPECT_EQ(notes.front().input, i);
                EXPECT_NE(notes.front().text.find("plays in a separate part of the joined movie, so that"),
                          std::string::npos)
                    << notes.front().text;
                notes.erase(notes.begin());
            }
            if (!c.note) {
                EXPECT_TRUE(notes.empty()) << notes[0].text;
                continue;
            }
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_FALSE(notes[0].input) << "about the whole join, not one input";
            EXPECT_NE(notes[0].text.find(c.note), std::string::npos) << notes[0].text;
        }
}

// Older code keeps its version where clips hold the inputs: where a player would run it otherwise
// under the joined file's version (versions up to 4, 5, 6 and 7 each run it alike; from 8 on, code
// that holds what a rule that differs is tied to: `>>>`, ASSetPropFlags, ASSetNative,
// ExternalInterface, BitmapData), or where it reads its own version, every older input is carried
// as a movie of its own into an ActionScript 3 file (of version 9 at least), each with a note that
// says why. Not in one timeline, nor where the user asks for a version before ActionScript 3.
TEST(JoinPlan, OlderCodeThatRunsOtherwiseUnderTheJoinedVersionKeepsItsVersion) {
    auto avm1 = [](std::uint8_t version, std::vector<std::uint8_t> code = {0x07, 0}) {
        return fixtures::movie({fixtures::tag(C::DoAction, Body().raw(code)), fixtures::tag(C::ShowFrame, {})},
                               {version});
    };
    // this.getSWFVersion(), in the case code before version 7 may write it in.
    auto readsVersion = [&](std::uint8_t version, const std::string& method = "getSWFVersion") {
        Body push;
        push.u8(7).u32(0).u8(0).str("this");
        Body code;
        code.u8(0x96).u16(std::uint16_t(push.size())).raw(push.bytes());
        code.u8(0x1C);  // GetVariable
        Body name;
        name.u8(0).str(method);
        code.u8(0x96).u16(std::uint16_t(name.size())).raw(name.bytes());
        code.raw({0x52, 0x26, 0});  // CallMethod, Trace, End
        return avm1(version, code.bytes());
    };
    // The same code in a clip's frame.
    auto readsVersionInAClip = [](std::uint8_t version) {
        Body sprite;
        sprite.u16(1).u16(1);
        const Bytes action =
            fixtures::tag(C::DoAction, Body().u8(0x96).u16(15).u8(0).str("GETSWFVERSION").u8(0x26).u8(0));
        sprite.raw(action).raw(fixtures::tag(C::ShowFrame, {})).raw(fixtures::tag(C::End, {}));
        return fixtures::movie({fixtures::tag(C::DefineSprite, sprite), fixtures::tag(C::ShowFrame, {})}, {version});
    };
    // trace(1 >>> 2), and a text that merely holds the action's byte.
    const std::vector<std::uint8_t> shift = {0x96, 10, 0, 7, 1, 0, 0, 0, 7, 2, 0, 0, 0, 0x65, 0x26, 0};
    const std::vector<std::uint8_t> shiftInAText = {0x96, 3, 0, 0, 0x65, 0, 0x26, 0};
    auto naming = [&](std::uint8_t version, const std::string& name) {
        Body push;
        push.u8(0).str(name);
        Body code;
        code.u8(0x96).u16(std::uint16_t(push.size())).raw(push.bytes()).raw({0x1C, 0x26, 0});  // trace(name)
        return avm1(version, code.bytes());
    };
    const Bytes drawing = fixtures::movie({fixtures::tag(C::ShowFrame, {})}, {8});
    const Bytes drawing9 = fixtures::movie({fixtures::tag(C::ShowFrame, {})}, {9});
    const Bytes drawing10 = fixtures::movie({fixtures::tag(C::ShowFrame, {})}, {10});
    const Bytes drawing13 = fixtures::movie({fixtures::tag(C::ShowFrame, {})}, {13});
    using M = swf::JoinMode;
    struct Case {
        const char* name;
        std::vector<Bytes> inputs;
        M mode;
        std::optional<std::uint8_t> version;  // asked for
        std::vector<bool> carried;
        std::uint8_t outputVersion;
        std::vector<const char*> notes;  // a part of the note about each input, in order; "" none
    };
    const char* written6 =
        "so that its code, made for SWF version 6, works as it did alone: in a version 9 movie like the joined one, "
        "players run such code differently";
    const char* olderInAs3 =
        "so that its older ActionScript runs: the joined movie runs ActionScript 3, and players run only one kind of "
        "ActionScript in a movie";
    const char* pictures =
        "so that its pictures look as they did alone: the joined movie runs ActionScript 3, and players draw some "
        "pictures of older movies differently in such a movie";
    // clang-format off
    const Case cases[] = {
        {"6 beside 8, concatenated", {avm1(6), avm1(8), drawing}, M::Concatenate, {}, {true, true, true}, 9,
         {written6, olderInAs3, pictures}},
        {"8 beside 6, stacked", {avm1(8), avm1(6)}, M::Stack, {}, {true, true}, 9, {olderInAs3, written6}},
        {"6 beside 8, in one frame", {avm1(6), avm1(8)}, M::StackOneFrame, {}, {true, true}, 9, {written6, olderInAs3}},
        {"6 beside 8, one timeline", {avm1(6), avm1(8)}, M::ConcatenateTimelines, {}, {false, false}, 8, {"", ""}},
        {"6 beside a version 8 drawing", {avm1(6), drawing}, M::Concatenate, {}, {true, true}, 9, {written6, pictures}},
        {"6 beside 6", {avm1(6), avm1(6)}, M::Concatenate, {}, {false, false}, 6, {"", ""}},
        {"5 beside 6", {avm1(5), avm1(6)}, M::Stack, {}, {true, true}, 9,
         {"its code, made for SWF version 5, works as it did alone: in a version 9 movie like the joined one", written6}},
        {"7 beside 8", {avm1(7), avm1(8)}, M::Concatenate, {}, {true, true}, 9,
         {"its code, made for SWF version 7, works as it did alone: in a version 9 movie like the joined one", olderInAs3}},
        {"3 beside 4: run alike", {avm1(3), avm1(4)}, M::Concatenate, {}, {false, false}, 4,
         {"its code runs as in a version 4 movie", ""}},
        {"8 beside 10: run alike", {avm1(8), avm1(10), drawing10}, M::Stack, {}, {false, false, false}, 10,
         {"its code runs as in a version 10 movie", "", ""}},
        {"8 using >>> beside 10", {avm1(8, shift), avm1(10)}, M::Concatenate, {}, {true, true}, 10,
         {"so that its code, made for SWF version 8, works as it did alone: it uses the >>> operator, which players run "
          "differently in a version 10 movie like the joined one",
          olderInAs3}},
        {"10 beside 8 using >>>, stacked", {avm1(10), avm1(8, shift)}, M::Stack, {}, {true, true}, 10,
         {olderInAs3, "uses the >>> operator, which players run differently in a version 10 movie"}},
        {"9 using >>> beside a version 13 drawing", {avm1(9, shift), drawing13}, M::StackOneFrame, {}, {true, true}, 13,
         {"made for SWF version 9, works as it did alone: it uses the >>> operator", pictures}},
        {"8 using >>> beside 9: signed in both", {avm1(8, shift), avm1(9)}, M::Concatenate, {}, {false, false}, 9,
         {"its code runs as in a version 9 movie", ""}},
        {"8 holding the byte of >>> in a text beside 10", {avm1(8, shiftInAText), avm1(10)}, M::Concatenate, {}, {false, false}, 10,
         {"its code runs as in a version 10 movie", ""}},
        {"8 naming ASSetPropFlags beside a version 9 drawing", {naming(8, "ASSetPropFlags"), drawing9}, M::Concatenate, {},
         {true, true}, 9, {"version 8, works as it did alone: it uses ASSetPropFlags, which players run differently in a version 9 movie", pictures}},
        {"9 naming ASSetNativeAccessor beside 10", {naming(9, "ASSetNativeAccessor"), avm1(10)}, M::Stack, {}, {true, true}, 10,
         {"uses ASSetNative", olderInAs3}},
        {"8 naming ExternalInterface beside 9", {naming(8, "externalinterface"), avm1(9)}, M::StackOneFrame, {}, {true, true}, 9,
         {"uses ExternalInterface", olderInAs3}},
        {"9 naming ExternalInterface beside 10: alike", {naming(9, "ExternalInterface"), avm1(10)}, M::Concatenate, {},
         {false, false}, 10, {"its code runs as in a version 10 movie", ""}},
        {"10 naming BitmapData beside a version 13 drawing", {naming(10, "BitmapData"), drawing13}, M::Concatenate, {},
         {true, true}, 13, {"version 10, works as it did alone: it uses BitmapData, which players run differently in a version 13 movie", pictures}},
        {"10 naming BitmapData beside 12: alike", {naming(10, "BitmapData"), avm1(12)}, M::Concatenate, {}, {false, false}, 12,
         {"its code runs as in a version 12 movie", ""}},
        {"8 reading its version beside 10", {readsVersion(8), drawing10}, M::Concatenate, {}, {true, true}, 10,
         {"so that its code, made for SWF version 8, still finds that version when it asks, not the joined movie's 10", pictures}},
        {"8 reading its version, written in capitals in a clip, beside 10", {readsVersionInAClip(8), avm1(10)}, M::StackOneFrame, {},
         {true, true}, 10, {"made for SWF version 8, still finds that version", olderInAs3}},
        {"8 reading its version beside 8", {readsVersion(8), avm1(8)}, M::Concatenate, {}, {false, false}, 8, {"", ""}},
        {"6 beside 8, version 8 asked for", {avm1(6), avm1(8)}, M::Concatenate, 8, {false, false}, 8,
         {"its code runs as in a version 8 movie", ""}},
        {"6 beside 8, version 10 asked for", {avm1(6), avm1(8)}, M::Concatenate, 10, {true, true}, 10,
         {"its code, made for SWF version 6, works as it did alone: in a version 10 movie like the joined one", olderInAs3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = loadAll(c.inputs);
        const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
        swf::CombineOptions options;
        options.mode = c.mode;
        options.version = c.version;
        const swf::Combined out = swf::combine(inputs, options);
        EXPECT_EQ(out.carried, c.carried);
        EXPECT_EQ(out.header.version, c.outputVersion);
        const bool as3 = std::ranges::find(c.carried, true) != c.carried.end();
        ASSERT_FALSE(out.tags.empty());
        EXPECT_EQ(out.tags[0].code == C::FileAttributes && (out.tags[0].body[0] & 0x08), as3);
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            std::string about;
            for (const swf::JoinNote& n : out.notes)
                if (n.input == i) about += n.text + "\n";
            if (*c.notes[i] == '\0')
                EXPECT_EQ(about, "") << "input " << i;
            else
                EXPECT_NE(about.find(c.notes[i]), std::string::npos) << "input " << i << ": " << about;
        }
    }
}

// What each input becomes is decided before anything is written: its own clip, a movie of its
// own carried whole (an older movie beside ActionScript 3 code in the clip modes), or its frames
// on the one main timeline.
TEST(JoinPlan, EachInputBecomesWhatTheModeAndItsCodeAllow) {
    const Bytes avm1 =
        fixtures::movie({fixtures::tag(C::DoAction, Body().raw({0x07, 0})), fixtures::tag(C::ShowFrame, {})});
    const Bytes as3 = fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                       fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                       fixtures::tag(C::ShowFrame, {})});
    const Bytes drawing = fixtures::movie({fixtures::tag(C::ShowFrame, {})});
    using M = swf::JoinMode;
    using R = swf::InputRole;
    struct Case {
        std::vector<Bytes> inputs;
        M mode;
        std::vector<R> roles;
    };
    const Case cases[] = {
        {{as3, avm1, drawing}, M::StackOneFrame, {R::Clip, R::Carried, R::Carried}},
        {{avm1, as3}, M::StackOneFrame, {R::Carried, R::Clip}},
        {{as3, avm1, drawing}, M::Concatenate, {R::Clip, R::Carried, R::Carried}},
        {{avm1, as3}, M::Stack, {R::Carried, R::Clip}},
        {{drawing, avm1}, M::StackOneFrame, {R::Clip, R::Clip}},
        {{as3, avm1, drawing}, M::ConcatenateTimelines, {R::Timeline, R::Timeline, R::Timeline}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + ", " + std::to_string(c.inputs.size()) + " inputs");
        auto loaded = loadAll(c.inputs);
        const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
        swf::CombineOptions options;
        options.mode = c.mode;
        const swf::JoinPlan plan(inputs, options);
        std::vector<R> roles;
        std::vector<bool> carried;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            roles.push_back(plan.role(i));
            carried.push_back(plan.carried(i));
        }
        EXPECT_EQ(roles, c.roles);
        // The plan's carried inputs are the ones the join reports carried.
        const swf::Combined out = swf::combine(inputs, options);
        EXPECT_EQ(out.carried, carried);
    }
}

// An input's clip sets _lockroot, so that its code that names _root reaches the clip, under every
// version where the clip can set it (SetMember, version 5 on), version 6 included; not where the
// input has no code to name _root.
TEST(JoinPlan, ClipsOfOlderCodeLockTheirRootFromVersion5On) {
    auto movie = [](std::uint8_t version, bool code) {
        std::vector<Bytes> tags;
        if (code) tags.push_back(fixtures::tag(C::DoAction, Body().raw({0x07, 0})));
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        return fixtures::movie(tags, {version});
    };
    for (const std::uint8_t version : {4, 5, 6, 7, 8})
        for (const swf::JoinMode mode :
             {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
            SCOPED_TRACE("version " + std::to_string(version) + ", mode " + std::to_string(int(mode)));
            const Bytes lockRoot = swf::ownRootAction(version, mode == swf::JoinMode::Concatenate);
            auto loaded = loadAll({movie(version, true), movie(version, false), movie(version, true)});
            const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
            swf::CombineOptions options;
            options.mode = mode;
            const bool locks = version >= 5;
            const swf::JoinPlan plan(inputs, options);
            EXPECT_EQ(std::vector<bool>({plan.locksRoot(0), plan.locksRoot(1), plan.locksRoot(2)}),
                      std::vector<bool>({locks, false, locks}));
            // The clips the join writes begin with the line that sets it, or do not.
            const swf::Combined out = swf::combine(inputs, options);
            EXPECT_EQ(out.header.version, version);
            std::vector<bool> clipsLock;
            for (const swf::Tag& t : out.tags) {
                if (t.code != C::DefineSprite) continue;
                const std::vector<swf::Tag> inner = swf::readSpriteTags(t.body);
                clipsLock.push_back(!inner.empty() && inner[0].code == C::DoAction &&
                                    Bytes(inner[0].body.begin(), inner[0].body.end()) == lockRoot);
            }
            EXPECT_EQ(clipsLock, std::vector<bool>({locks, false, locks}));
        }
}

// New IDs go out in the order the inputs define their characters, one space for all; a freed
// ID that is never defined again is freed for good.
TEST(IdSpace, NumbersEveryInputInTurnAndKnowsWhichFreesAreForGood) {
    auto defines = [](std::uint16_t id) { return fixtures::tag(C::DefineBinaryData, Body().u16(id).u32(0)); };
    auto frees = [](std::uint16_t id) { return fixtures::tag(C::FreeCharacter, Body().u16(id)); };
    const Bytes first =
        fixtures::movie({defines(5), defines(2), frees(5), defines(5), frees(2), fixtures::tag(C::ShowFrame, {})});
    const Bytes second = fixtures::movie({defines(2), fixtures::tag(C::ShowFrame, {})});
    auto loaded = loadAll({first, second});
    const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
    std::deque<std::vector<std::uint8_t>> storage;
    swf::IdSpace ids(inputs, storage);
    ids.mapCharacters(0);
    ids.mapCharacters(1);
    EXPECT_EQ(ids.allocate(), 4);
    EXPECT_EQ(ids.freedForGood(0), (std::vector<bool>{false, false, false, false, true, false}));

    // A tag's sites carry the new IDs; its body is left as it was until made whole.
    swf::Relocated r = ids.relocated(1, 0);
    ASSERT_EQ(r.sites.size(), 1u);
    EXPECT_EQ(r.sites[0], (swf::IdSite{0, 3}));
    EXPECT_EQ(r.tag.body[0], 2);
    ids.materialize(r);
    EXPECT_TRUE(r.sites.empty());
    EXPECT_EQ(r.tag.body[0], 3);
    EXPECT_EQ(storage.size(), 1u);

    const std::vector<std::vector<std::uint16_t>> maps = ids.takeMaps();
    ASSERT_EQ(maps.size(), 2u);
    ASSERT_EQ(maps[0].size(), 6u);
    EXPECT_EQ(maps[0][5], 1);  // one new ID across the redefinition
    EXPECT_EQ(maps[0][2], 2);
    ASSERT_EQ(maps[1].size(), 3u);
    EXPECT_EQ(maps[1][2], 3);
}

// One file has one frame rate. Inputs without code are shown at it with their frames repeated,
// so the highest rate serves them all; an input with code keeps its frames, as its code counts
// them, and plays at the joined file's rate.
TEST(Combine, InputsKeepTheirPaceAtTheJoinedRateUnlessTheirCodeCountsFrames) {
    // Each frame's code: none, play() (it names no frame) or nextFrame() (it steps through frames).
    enum class Code { None, Play, NextFrame };
    auto input = [](double rate, Code code) {
        fixtures::MovieSpec spec;
        spec.frameRate = std::uint16_t(rate * 256);
        std::vector<Bytes> tags;
        for (int f = 0; f < 3; ++f) {
            if (code != Code::None)
                tags.push_back(fixtures::tag(C::DoAction, Body().u8(code == Code::Play ? 0x06 : 0x04).u8(0)));
            tags.push_back(fixtures::tag(C::ShowFrame, {}));
        }
        return fixtures::movie(tags, spec);
    };
    struct Case {
        const char* name;
        std::vector<Bytes> inputs;
        std::optional<swf::Fixed8> option;  // -r
        double rate;
        std::vector<int> clipFrames;
        std::vector<swf::JoinNote> notes;  // the input of each note and a part of its text, in order
    };
    const Case cases[] = {
        {"no code: the highest rate",
         {input(12, Code::None), input(24, Code::None), input(10, Code::None)},
         {},
         24,
         {6, 3, 7},
         {}},
        {"code at the highest rate", {input(12, Code::None), input(24, Code::Play)}, {}, 24, {6, 3}, {}},
        {"code that names no frame at a lower rate",
         {input(12, Code::Play), input(24, Code::None)},
         {},
         24,
         {6, 3},
         {}},
        {"code that counts frames at a lower rate: the first input's",
         {input(12, Code::NextFrame), input(24, Code::None)},
         {},
         12,
         {3, 3},
         {{1,
           "in2 plays at 12 frames per second in the joined file, not at its own 24: a file has one frame rate, and "
           "frames are repeated, never dropped"}}},
        {"code that counts frames at two rates",
         {input(24, Code::NextFrame), input(12, Code::NextFrame)},
         {},
         24,
         {3, 3},
         {{1,
           "in2 plays at 24 frames per second in the joined file, not at its own 12: a file has one frame rate, and "
           "its "
           "code counts frames itself (nextFrame()), so it keeps its frames"}}},
        {"a rate asked for",
         {input(12, Code::None), input(24, Code::Play)},
         swf::Fixed8::fromRaw(30 * 256),
         30,
         {8, 4},
         {}},
        {"too slow to repeat: more frames than a timeline holds",
         {input(1.0 / 256, Code::None), input(255, Code::None)},
         {},
         255,
         {3, 3},
         {{0,
           "in1 plays at 255 frames per second in the joined file, not at its own 0.00390625: a file has one frame "
           "rate, "
           "and repeating its frames would make more than 65535"}}},
    };
    for (const Case& c : cases)
        for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack}) {
            SCOPED_TRACE(std::string(c.name) + (mode == swf::JoinMode::Stack ? ", stacked" : ", concatenated"));
            auto loaded = loadAll(c.inputs);
            swf::CombineOptions options;
            options.mode = mode;
            options.frameRate = c.option;
            swf::Combined combined = swf::combine(joincheck::inputsOf(loaded), options);
            EXPECT_EQ(combined.header.frameRate.raw(), std::uint16_t(c.rate * 256));
            std::vector<int> clipFrames;
            int mainFrames = 0;
            for (const swf::Tag& t : combined.tags) {
                if (t.code == C::DefineSprite) clipFrames.push_back(t.body[2] | t.body[3] << 8);
                mainFrames += t.code == C::ShowFrame;
            }
            EXPECT_EQ(clipFrames, c.clipFrames);
            if (mode == swf::JoinMode::Concatenate) {
                int sum = 0;
                for (int n : c.clipFrames) sum += n;
                EXPECT_EQ(mainFrames, sum);  // each clip shown for all its frames
            }
            ASSERT_EQ(combined.notes.size(), c.notes.size());
            for (std::size_t n = 0; n < c.notes.size(); ++n) {
                EXPECT_EQ(combined.notes[n].input, c.notes[n].input) << combined.notes[n].text;
                EXPECT_NE(combined.notes[n].text.find(c.notes[n].text), std::string::npos) << combined.notes[n].text;
            }
        }
    // The plain concatenation of timelines keeps the first input's rate and every frame as it was.
    auto loaded = loadAll({input(12, Code::None), input(24, Code::None)});
    swf::CombineOptions plain;
    plain.mode = swf::JoinMode::ConcatenateTimelines;
    swf::Combined combined = swf::combine(joincheck::inputsOf(loaded), plain);
    EXPECT_EQ(combined.header.frameRate.raw(), 12 << 8);
    EXPECT_EQ(swf::countFrames(combined.tags), 6u);
}

// A timeline of one frame is not repeated (it would loop and run its code again) but shown for as
// long as its frame lasts at its own rate, whether its input is a clip or carried as a movie of
// its own (older code beside ActionScript 3), whose turn ends as late.
TEST(Combine, AOneFrameInputIsShownForAsLongAsItsFrameLastsClipOrCarried) {
    auto oneFrame = [](std::uint8_t version, double rate, bool code) {
        fixtures::MovieSpec spec;
        spec.version = version;
        spec.frameRate = std::uint16_t(rate * 256);
        std::vector<Bytes> tags;
        if (code) tags.push_back(fixtures::tag(C::DoAction, Body().u8(0x07).u8(0)));  // stop()
        tags.push_back(fixtures::tag(C::ShowFrame, {}));
        return fixtures::movie(tags, spec);
    };
    const Bytes as3 = fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                                       fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00})),
                                       fixtures::tag(C::ShowFrame, {})});
    const struct {
        const char* name;
        std::vector<Bytes> inputs;
        bool carried;
        std::uint32_t shown;  // joined frames the first input is on the stage
    } cases[] = {
        {"12 fps, a clip beside 24 fps", {oneFrame(8, 12, true), oneFrame(8, 24, false)}, false, 2},
        {"12 fps with code, carried beside ActionScript 3 at 24 fps", {oneFrame(8, 12, true), as3}, true, 2},
        {"8 fps without code, carried beside ActionScript 3 at 24 fps", {oneFrame(8, 8, false), as3}, true, 3},
        {"24 fps, carried beside ActionScript 3 at 24 fps", {oneFrame(8, 24, true), as3}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = loadAll(c.inputs);
        const std::vector<swf::CombineInput> inputs = joincheck::inputsOf(loaded);
        swf::CombineOptions options;
        options.mode = swf::JoinMode::Concatenate;
        const swf::JoinPlan plan(inputs, options);
        EXPECT_EQ(plan.turnFrames(0), c.shown);
        const swf::Combined out = swf::combine(inputs, options);
        ASSERT_EQ(out.carried.at(0), c.carried);
        // The main timeline's frames before the second input's clip comes.
        std::uint32_t before = 0;
        bool second = false;
        for (const swf::Tag& t : out.tags) {
            if (t.code == C::PlaceObject2) {
                swf::ByteReader r(t.body);
                second |= swf::readPlacement(r, t.code, out.header.version).name == "Frame01";
            }
            if (!second && t.code == C::ShowFrame) ++before;
        }
        EXPECT_TRUE(second);
        EXPECT_EQ(before, c.shown);
    }
}

TEST(Combine, RefusesMoreCharactersThanAFileCanHold) {
    std::vector<Bytes> tags;
    for (int id = 1; id <= 40000; ++id)
        tags.push_back(fixtures::tag(C::DefineBinaryData, Body().u16(std::uint16_t(id)).u32(0)));
    auto loaded = loadAll({fixtures::movie(tags), fixtures::movie(tags)});
    try {
        swf::combine(joincheck::inputsOf(loaded), {});
        FAIL() << "joined 80000 characters";
    } catch (const swf::SwfError& e) {
        EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
    }
    loaded.pop_back();
    EXPECT_NO_THROW(swf::combine(joincheck::inputsOf(loaded), {}));
}

TEST(Combine, ASingleInputPlaysLikeItself) {
    auto loaded = loadAll({richInput()});
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::ConcatenateTimelines}) {
        joincheck::Output out = joincheck::join(loaded, mode);
        joincheck::expectFaithful(loaded, out, mode);
        EXPECT_EQ(out.movie.header.frameCount, loaded[0]->movie.header.frameCount);
    }
    EXPECT_EQ(joincheck::join(loaded, swf::JoinMode::ConcatenateTimelines).movie.tags.size(),
              loaded[0]->movie.tags.size());
}

// As a video encoder writes stills: a shape filled with bitmap 0 before bitmap 0 is defined,
// and the bitmap freed and defined again for every frame.
Bytes stillsOfCharacterZero() {
    auto bitmap = [] { return fixtures::tag(C::DefineBitsLossless, Body().u16(0).raw({3, 1, 0, 1, 0, 0})); };
    // clang-format off
    return fixtures::movie({
        fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 10, 0, 10).u8(1).u8(0x41).u16(0).translate(0, 0).u8(0)
                                          .u8(0x10).ub(1, 0).ub(5, 0).align()),
        bitmap(),
        fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)),
        fixtures::tag(C::ShowFrame, {}),
        fixtures::tag(C::FreeCharacter, Body().u16(0)),
        bitmap(),
        fixtures::tag(C::ShowFrame, {}),
    });
    // clang-format on
}

TEST(Combine, BitmapZeroKeepsItsFillAndOneNewIdAcrossItsRedefinitions) {
    for (swf::JoinMode mode : kAllModes) {
        SCOPED_TRACE(int(mode));
        auto loaded = loadAll({stillsOfCharacterZero(), stillsOfCharacterZero()});
        joincheck::Output out = joincheck::join(loaded, mode);  // the checks of the output pass
        joincheck::expectFaithful(loaded, out, mode);
        for (std::size_t input = 0; input < 2; ++input) {
            const std::uint16_t bitmap = out.combined.idMaps[input][0];
            EXPECT_NE(bitmap, 0);
            std::size_t definitions = 0, fills = 0;
            for (std::size_t k = 0; k < out.movie.tags.size(); ++k) {
                for (const swf::IdSite& d : out.table[k].defines) definitions += d.id == bitmap;
                if (out.movie.tags[k].code == C::DefineShape)
                    for (const swf::IdSite& r : out.table[k].refers) fills += r.id == bitmap;
            }
            EXPECT_EQ(definitions, 2u) << "input " << input;
            EXPECT_EQ(fills, 1u) << "input " << input;
        }
    }
}

// A fill left naming a character the joined file never defines is caught by the output check,
// even where the input itself referred to it before defining it.
TEST(Combine, TheOutputCheckCatchesAReferenceToACharacterNeverDefined) {
    auto loaded = loadAll({stillsOfCharacterZero()});
    swf::Combined joined = swf::combine(joincheck::inputsOf(loaded), {});
    ASSERT_EQ(joined.inherited.forward.size(), 1u);
    Bytes bytes = swf::writeJoinedToBytes(joined, swf::Compression::Never);
    swf::Movie good = swf::readMovie(Bytes(bytes), {"joined"});
    EXPECT_TRUE(swf::checkInvariants(good, swf::buildCharacterTable(good), joined.inherited).empty());

    // The shape's fill put back to 0, which the output does not define.
    swf::Movie m = swf::readMovie(Bytes(bytes), {"joined"});
    const swf::CharacterTable table = swf::buildCharacterTable(m);
    std::size_t shape = 0;
    while (m.tags[shape].code != C::DefineShape) ++shape;
    const std::size_t at = m.tags[shape].bodyOffset() + table[shape].refers[0].offset;
    bytes[at] = bytes[at + 1] = 0;
    swf::Movie broken = swf::readMovie(std::move(bytes), {"joined"});
    const auto problems = swf::checkInvariants(broken, swf::buildCharacterTable(broken), joined.inherited);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("refers to character 0, which no earlier tag defines"), std::string::npos)
        << problems[0];

    // Told the fill's target came later in the input, the check still wants it defined somewhere.
    swf::InheritedProblems excused;
    excused.forward = {0};
    const auto still = swf::checkInvariants(broken, swf::buildCharacterTable(broken), excused);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_NE(still[0].find("never defines although its input does"), std::string::npos) << still[0];
}

TEST(Combine, NoInputsIsAnError) { EXPECT_THROW(swf::combine({}, {}), swf::SwfError); }

}  // namespace
