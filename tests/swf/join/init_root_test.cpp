// SPDX-License-Identifier: GPL-3.0-or-later
// Where an input's initialisation code goes, and how it runs, once the input is a clip of the
// joined main timeline: the player runs it in the main timeline's context before the clip
// exists, so the join runs it with a `_root` that names the clip, and the clip takes what that
// code set on `_root` first thing; where the input keeps a timeline or a movie of its own, its
// code stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/tag_codes.h"
#include "code/avm1_walk.h"
#include "file/tag_stream.h"
#include "join/combine.h"
#include "join_check.h"
#include "tags/loaded_movie.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

constexpr std::uint16_t kPreloadThisRootGlobal = 0x0141, kPreloadThisGlobal = 0x0101;

// push "_root"; GetVariable; Pop
const Bytes kRootLookup = {0x96, 0x07, 0x00, 0x00, '_', 'r', 'o', 'o', 't', 0x00, 0x1C, 0x17};
// push register 2; Pop: a function body that reads the _root it preloaded
const Bytes kReadsRootRegister = {0x96, 0x02, 0x00, 0x04, 0x02, 0x17};

// The input's initialisation code: it looks _root up, then defines (and drops) a function that
// preloads this, _root and _global into registers 1 to 3.
Bytes initCode() {
    Body b;
    b.raw(kRootLookup);
    b.u8(0x8E)
        .u16(std::uint16_t(1 + 2 + 1 + 2 + 2))
        .str("")
        .u16(0)
        .u8(4)
        .u16(kPreloadThisRootGlobal)
        .u16(std::uint16_t(kReadsRootRegister.size()));
    b.raw(kReadsRootRegister).u8(0x17).u8(0x00);
    return b;
}

// A movie whose clip exported as `exported` has initialisation code, or one without any.
Bytes input(std::uint8_t version, const std::string& exported, bool withInitCode = true) {
    std::vector<Bytes> tags;
    if (withInitCode) {
        tags.push_back(
            fixtures::tag(C::DefineSprite, Body().u16(1).u16(1).raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})));
        tags.push_back(fixtures::tag(C::ExportAssets, Body().u16(1).u16(1).str(exported)));
        tags.push_back(fixtures::tag(C::DoInitAction, Body().u16(1).raw(initCode())));
    }
    tags.push_back(fixtures::tag(C::DoAction, Body().raw({0x07, 0x00})));
    tags.push_back(fixtures::tag(C::ShowFrame, {}));
    return fixtures::movie(tags, {version});
}

std::string clipName(std::size_t input) { return "Frame0" + std::to_string(input); }

bool holds(std::span<const std::uint8_t> bytes, const std::string& text) {
    const Bytes needle(text.begin(), text.end() + 1);  // with its zero
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// Initialisation code (without its sprite ID) as the join writes it for the clip `clip`: code
// of the join's that names the clip, then a with block holding the input's code, which ends the
// code; in it the function no longer preloads _root and looks it up first thing.
void expectRunsWithRootAsClip(std::span<const std::uint8_t> code, const std::string& clip) {
    std::vector<swf::avm1::Record> records;
    ASSERT_TRUE(swf::avm1::walkRecordsStrictly(code, [&](const swf::avm1::Record& r) {
        records.push_back(r);
        return true;
    }));
    const auto with = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.action == 0x94; });
    ASSERT_NE(with, records.end()) << "no with block";
    EXPECT_TRUE(holds(code.first(with->offset), clip)) << "the code ahead of the block does not name " << clip;
    const std::size_t blockSize = std::size_t(with->payload[0] | with->payload[1] << 8);
    const std::span<const std::uint8_t> block = code.subspan(with->end(), blockSize);
    EXPECT_EQ(with->end() + blockSize + 1, code.size()) << "the block does not run to the code's End";
    ASSERT_GE(block.size(), kRootLookup.size());
    EXPECT_EQ(Bytes(block.begin(), block.begin() + long(kRootLookup.size())), kRootLookup);

    const auto function = std::find_if(with, records.end(), [](const auto& r) { return r.action == 0x8E; });
    ASSERT_NE(function, records.end());
    const std::span<const std::uint8_t> head = function->payload;
    EXPECT_EQ(head[4] | head[5] << 8, kPreloadThisGlobal) << "the function still preloads _root";
    const std::size_t bodySize = std::size_t(head[6] | head[7] << 8);
    const std::span<const std::uint8_t> body = code.subspan(function->end(), bodySize);
    ASSERT_GT(body.size(), kReadsRootRegister.size());
    EXPECT_TRUE(std::equal(kRootLookup.begin(), kRootLookup.end() - 1, body.begin())) << "no lookup of _root first";
    EXPECT_EQ(Bytes(body.end() - long(kReadsRootRegister.size()), body.end()), kReadsRootRegister);
}

// The tags of the clip that shows input `input` on the main timeline.
std::vector<swf::Tag> clipTags(const swf::Movie& out, std::size_t input) {
    std::optional<std::uint16_t> id;
    for (const swf::Tag& t : out.tags)
        if (t.code == C::PlaceObject2 && holds(t.body, clipName(input))) id = std::uint16_t(t.body[3] | t.body[4] << 8);
    for (const swf::Tag& t : out.tags)
        if (id && t.code == C::DefineSprite && (t.body[0] | t.body[1] << 8) == *id) return swf::readSpriteTags(t.body);
    ADD_FAILURE() << "no clip " << clipName(input);
    return {};
}

TEST(InitCode, RunsWithTheClipOfItsInputAsItsRoot) {
    // Clips: inputs of one version; the third has no initialisation code.
    const std::vector<Bytes> clips = {input(8, "__Packages.One"), input(8, "__Packages.Two"), input(8, "", false)};
    for (const swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::StackOneFrame}) {
        SCOPED_TRACE("mode " + std::to_string(int(mode)));
        auto loaded = joincheck::loadAll(clips);
        const joincheck::Output out = joincheck::join(loaded, mode);
        joincheck::expectFaithful(loaded, out, mode);
        // On the main timeline, ahead of the placement of the input's clip, and in no clip.
        std::vector<std::size_t> initAt, placedAt;
        for (std::size_t k = 0; k < out.movie.tags.size(); ++k) {
            const swf::Tag& t = out.movie.tags[k];
            if (t.code == C::DoInitAction) initAt.push_back(k);
            if (t.code == C::PlaceObject2 && holds(t.body, clipName(placedAt.size()))) placedAt.push_back(k);
            if (t.code != C::DefineSprite) continue;
            for (const swf::Tag& inner : swf::readSpriteTags(t.body)) {
                EXPECT_NE(inner.code, C::DoInitAction);
            }
        }
        ASSERT_EQ(initAt.size(), 2u);
        ASSERT_EQ(placedAt.size(), 3u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("input " + std::to_string(i + 1));
            EXPECT_LT(initAt[i], placedAt[i]);
            expectRunsWithRootAsClip(out.movie.tags[initAt[i]].body.subspan(2), clipName(i));
            // The clip sets _lockroot, then takes what the code gave _root before the clip existed.
            const std::vector<swf::Tag> inner = clipTags(out.movie, i);
            ASSERT_GE(inner.size(), 3u);
            EXPECT_EQ(inner[1].code, C::DoAction);
            EXPECT_TRUE(holds(inner[1].body, "vantorel" + clipName(i) + "Root"));
        }
        // An input without initialisation code: its own code right after _lockroot.
        const std::vector<swf::Tag> inner = clipTags(out.movie, 2);
        ASSERT_GE(inner.size(), 2u);
        EXPECT_EQ(Bytes(inner[1].body.begin(), inner[1].body.end()), Bytes({0x07, 0x00}));
    }
}

// Timelines concatenated, the code runs on the input's own frames of the main timeline; a movie
// carried whole (versions 7 and 8 run code otherwise) has a root of its own: both keep the code.
// So does a joined file of version 5, which has no addProperty to make the getter with.
TEST(InitCode, StaysAsItWasWhereTheInputKeepsItsOwnRoot) {
    struct Case {
        swf::JoinMode mode;
        std::uint8_t versions[2];
        bool carried;
    };
    for (const Case& c :
         {Case{swf::JoinMode::ConcatenateTimelines, {8, 8}, false}, Case{swf::JoinMode::Stack, {7, 8}, true},
          Case{swf::JoinMode::Concatenate, {7, 8}, true}, Case{swf::JoinMode::Stack, {5, 5}, false}}) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)));
        auto loaded =
            joincheck::loadAll({input(c.versions[0], "__Packages.One"), input(c.versions[1], "__Packages.Two")});
        const joincheck::Output out = joincheck::join(loaded, c.mode);
        std::vector<Bytes> codes;
        // The inputs' own, for their exported clips: a carried movie also holds the join's code
        // that ends its turn.
        auto collect = [&](const swf::Movie& m) {
            std::vector<std::uint8_t> exported;  // the IDs' first bytes, which this file keeps below 256
            for (const swf::Tag& t : m.tags)
                if (t.code == C::ExportAssets && (holds(t.body, "__Packages.One") || holds(t.body, "__Packages.Two")))
                    exported.push_back(t.body[2]);
            for (const swf::Tag& t : m.tags)
                if (t.code == C::DoInitAction && std::count(exported.begin(), exported.end(), t.body[0]))
                    codes.emplace_back(t.body.begin() + 2, t.body.end());
        };
        EXPECT_EQ(out.combined.carried, std::vector<bool>(2, c.carried));
        if (!c.carried) {
            collect(out.movie);
            for (const swf::Tag& t : out.movie.tags)
                if (t.code == C::DefineSprite) {
                    for (const swf::Tag& inner : swf::readSpriteTags(t.body))
                        EXPECT_FALSE(holds(inner.body, "vantorelFrame00Root"));
                }
        } else {
            std::size_t input = 0;
            for (std::size_t k = 0; k < out.combined.tags.size(); ++k) {
                const swf::Tag& t = out.movie.tags[k];
                if (out.combined.sources[k].input >= 0 || t.code != C::DefineSprite) continue;
                if (const std::optional<Bytes> carried = joincheck::carriedMovie(out.movie, t, input++))
                    collect(swf::readMovie(*carried));
            }
        }
        EXPECT_EQ(codes, std::vector<Bytes>(2, initCode()));
    }
}

// A with block holds at most 64 KiB of code: longer code is kept as it was, and the user told once.
TEST(InitCode, TooLongForAWithBlockIsKeptAndSaidOnce) {
    Body code;
    for (int k = 0; k < 0x10000; ++k) code.u8(0x17);  // Pop
    code.u8(0x00);
    const Bytes init = fixtures::tag(C::DoInitAction, Body().u16(1).raw(code));
    const Bytes big = fixtures::movie(
        {fixtures::tag(C::DefineSprite, Body().u16(1).u16(1).raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})), init,
         init, fixtures::tag(C::ShowFrame, {})},
        {8});
    auto loaded = joincheck::loadAll({input(8, "__Packages.One"), big}, {"small.swf", "big.swf"});
    const joincheck::Output out = joincheck::join(loaded, swf::JoinMode::Stack);
    std::vector<std::string> notes;
    for (const swf::JoinNote& n : out.combined.notes)
        if (n.text.find("initialisation code") != std::string::npos) notes.push_back(n.text);
    EXPECT_EQ(notes, std::vector<std::string>({"big.swf: initialisation code longer than 64 KiB runs with the joined "
                                               "file's main timeline as its _root"}));
    std::size_t kept = 0;
    for (const swf::Tag& t : out.movie.tags)
        if (t.code == C::DoInitAction && t.body.size() == init.size() - 6) ++kept;
    EXPECT_EQ(kept, 2u);
}

}  // namespace
