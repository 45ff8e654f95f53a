// SPDX-License-Identifier: GPL-3.0-or-later
#include "broken_files.h"

#include <gtest/gtest.h>

#include "base/byte_reader.h"
#include "file/tag_stream.h"
#include "tags/place_object.h"

namespace fixtures {

namespace {

using namespace broken;

// The clip actions of the one placement that had them (the second PlaceObject2 at the top).
swf::Placement secondPlacement(const swf::Movie& m) {
    // Only PlaceObject2 tags advance the count, because && skips the increment for other codes.
    // The first one compares 0 with 1 and is passed over; it is the placement that
    // placedSquareFile adds itself.
    std::size_t seen = 0;
    for (const swf::Tag& t : m.tags)
        if (t.code == C::PlaceObject2 && seen++ == 1) {
            swf::ByteReader r(t.body);
            // The version matters because clip event flags are 16 bits wide before version 6 and
            // 32 bits from then on.
            return swf::readPlacement(r, t.code, m.header.version);
        }
    // ASSERT macros cannot be used in a function that returns a value, so this records the failure
    // and hands back an empty placement.
    ADD_FAILURE() << "no second PlaceObject2";
    return {};
}

// The inner tags of the movie's one sprite, read as strictly as the join reads them.
std::vector<swf::Tag> spriteTags(const swf::Movie& m, bool& endTag) {
    for (const swf::Tag& t : m.tags)
        if (t.code == C::DefineSprite) {
            swf::ByteReader r(t.body, t.bodyOffset());
            // Steps over the sprite's id and frame count, two bytes each, to reach its first inner
            // tag.
            r.skip(4);
            std::vector<swf::Tag> inner;
            // Set only when a sprite was found; callers start with false, so a movie without one
            // also fails their end-tag check.
            endTag = swf::readTagStream(r, inner).endTagPresent;
            return inner;
        }
    ADD_FAILURE() << "no sprite";
    return {};
}

// Looks at both the parsed placement and the raw flag byte, as the list and the flag that
// announces it have to go together.
void placementKeptWithoutClipActions(const swf::Movie& m) {
    const swf::Placement p = secondPlacement(m);
    EXPECT_EQ(p.character, 1);
    EXPECT_EQ(p.depth, 1);
    EXPECT_TRUE(p.clipActions.empty());
    for (const swf::Tag& t : m.tags) {
        if (t.code != C::PlaceObject2) continue;
        // Bit 0x80 announces a clip-action list. placementWithClipActions writes 0x82, so a
        // repaired body starts with 0x02; with the bit left set, a player would look for a list
        // that is gone.
        EXPECT_EQ(t.body[0] & 0x80, 0) << "the clip-action flag stayed";
    }
}

void placementKeptWithOneLoadEvent(const swf::Movie& m) {
    const swf::Placement p = secondPlacement(m);
    EXPECT_EQ(p.character, 1);
    // Guards the indexing below; an empty list ends this check instead of reading out of range.
    ASSERT_EQ(p.clipActions.size(), 1u);
    EXPECT_EQ(p.clipActions[0].events, kLoadEvent);
    EXPECT_EQ(Bytes(p.clipActions[0].actions.begin(), p.clipActions[0].actions.end()), kStopAction);
}

void declaredLengthCorrected(const swf::Movie& m) { EXPECT_EQ(m.header.declaredLength, m.image.size()); }

// The three tags left are the square, its placement and ShowFrame from placedSquareFile; a single
// DefineShape shows that the cut one went.
void lastSquareLeftOut(const swf::Movie& m) {
    ASSERT_EQ(m.tags.size(), 3u);
    EXPECT_EQ(countTags(m, C::DefineShape), 1u);
    EXPECT_EQ(m.tags.back().code, C::ShowFrame);
}

// A sprite (character 2) that declares no frames: a placement of the square, then `last`.
Bytes spriteEndingIn(const Bytes& last) {
    // clang-format off
    const Bytes sprite = tag(C::DefineSprite, Body().u16(2).u16(0)
                                                  .raw(tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)))
                                                  .raw(last));
    // clang-format on
    return movie({square(1), sprite, tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(2)), tag(C::ShowFrame, {})});
}

}  // namespace

std::vector<BrokenKind> brokenKinds() {
    const Bytes cutSquare = overrunningRecord(C::DefineShape, Body().u16(2).rect(0, 20, 0, 20).u8(0), 100);
    const Bytes cutPlacement = Bytes{0x87, 0x06, 0x02, 0x01, 0x00};  // PlaceObject2 stating 7 bytes, holding 3
    return {
        {"last tag runs past the end",
         [=] { return placedSquareFile({cutSquare}, false); },
         1,
         {"the last tag (DefineShape at byte 42, 100 bytes stated, 7 present) runs past the end of the data; it was "
          "left out"},
         lastSquareLeftOut},
        {"last tag runs past the end, zlib",
         [=] { return compress(placedSquareFile({cutSquare}, false), swf::Container::Zlib); },
         1,
         {"the last tag (DefineShape at byte 42,"},
         lastSquareLeftOut},
        {"clip actions cut inside an event",
         [] {
             Bytes list =
                 Body().u16(0).u32(kLoadEvent).raw(clipEvent(kLoadEvent, {0x96, 0x07, 0x00, 0x00, 0x61, 0x62}));
             list.resize(list.size() - 3);
             return placedSquareFile({placementWithClipActions(list), tag(C::ShowFrame, {})});
         },
         1,
         {"the clip-action list of PlaceObject2 at byte", "is cut short; the placement was kept without it"},
         placementKeptWithoutClipActions},
        {"clip actions without their end marker",
         [] {
             return placedSquareFile(
                 {placementWithClipActions(Body().u16(0).u32(kLoadEvent).raw(clipEvent(kLoadEvent, kStopAction))),
                  tag(C::ShowFrame, {})});
         },
         1,
         {"lacks its end marker; the placement was kept with its 1 whole event"},
         placementKeptWithOneLoadEvent},
        {"key press event without its key code",
         [] {
             // clang-format off
             return placedSquareFile({placementWithClipActions(Body().u16(0).u32(kLoadEvent | kKeyPressEvent)
                                                                   .raw(clipEvent(kKeyPressEvent, {}))
                                                                   .raw(clipEvent(kLoadEvent, kStopAction)).u32(0)),
                                      tag(C::ShowFrame, {})});
             // clang-format on
         },
         1,
         {"has a key press event without its key code; the placement was kept with its 1 whole event"},
         placementKeptWithOneLoadEvent},
        {"key press event cut before its key code",
         [] {
             return placedSquareFile({placementWithClipActions(Body().u16(0).u32(kKeyPressEvent).u32(kKeyPressEvent)),
                                      tag(C::ShowFrame, {})});
         },
         1,
         {"is cut short; the placement was kept without it"},
         placementKeptWithoutClipActions},
        {"sprite of zero frames whose last placement is cut short",
         [=] { return spriteEndingIn(cutPlacement); },
         1,
         {"inside the sprite at byte", "the last tag (PlaceObject2 at byte",
          "runs past the end of the sprite; it was left out"},
         [](const swf::Movie& m) {
             bool endTag = false;
             const std::vector<swf::Tag> inner = spriteTags(m, endTag);
             ASSERT_EQ(inner.size(), 1u);
             EXPECT_EQ(inner[0].code, C::PlaceObject2);
             EXPECT_TRUE(endTag);
         }},
        {"sprite holding a placement whose clip actions are cut short",
         [] {
             // clang-format off
             const Bytes sprite = tag(C::DefineSprite, Body().u16(2).u16(1)
                                                           .raw(placementWithClipActions(Body().u16(0).u32(kLoadEvent)))
                                                           .raw(tag(C::ShowFrame, {})).raw({0, 0}));
             // clang-format on
             return movie(
                 {square(1), sprite, tag(C::PlaceObject2, Body().u8(0x02).u16(2).u16(2)), tag(C::ShowFrame, {})});
         },
         1,
         {"inside the sprite at byte", "lacks its end marker; the placement was kept without it"},
         [](const swf::Movie& m) {
             bool endTag = false;
             const std::vector<swf::Tag> inner = spriteTags(m, endTag);
             ASSERT_EQ(inner.size(), 2u);
             EXPECT_EQ(inner[0].body[0], 0x02) << "the clip-action flag stayed";
             EXPECT_EQ(inner[1].code, C::ShowFrame);
             EXPECT_TRUE(endTag);
         }},
        {"unknown tags past the real content",
         [] {
             return placedSquareFile({tag(1000, {3, 0, 1}), overrunningRecord(1001, {'l', 'a', 'b'}, 0x00FFFFFF)},
                                     false);
         },
         1,
         {"the last tag (Unknown at byte", "16777215 bytes stated, 3 present"},
         [](const swf::Movie& m) {
             ASSERT_EQ(m.tags.size(), 4u);
             EXPECT_EQ(m.tags.back().code, 1000);
         }},
        {"declared length 0",
         [] { return withDeclaredLength(placedSquareFile({}), 0); },
         1,
         {"the header declares 0 bytes, less than the 44 the file holds; the length was corrected"},
         declaredLengthCorrected},
        {"declared length 0, zlib",
         [] { return compress(withDeclaredLength(placedSquareFile({}), 0), swf::Container::Zlib); },
         1,
         {"the header declares 0 bytes, less than the 44 the file holds"},
         declaredLengthCorrected},
        {"declared length below the header",
         [] { return withDeclaredLength(placedSquareFile({}), 3); },
         1,
         {"the header declares 3 bytes"},
         declaredLengthCorrected},
        {"declared length smaller than the data",
         [] { return withDeclaredLength(placedSquareFile({}), 30); },
         1,
         {"the header declares 30 bytes"},
         declaredLengthCorrected},
        {"declared length 0 and the last tag past the end",
         [=] { return withDeclaredLength(placedSquareFile({cutSquare}, false), 0); },
         2,
         {"the header declares 0 bytes", "the last tag (DefineShape at byte 42,"},
         [](const swf::Movie& m) {
             declaredLengthCorrected(m);
             lastSquareLeftOut(m);
         }},
        {"a long tag length past the end after a short header",
         [] {
             Bytes f = movie({}, {10, swf::Container::Uncompressed, 0, 0, 0x100, 0, false});
             f.insert(f.end(), {0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
             return f;
         },
         2,
         {"the header declares 13 bytes", "the last tag (DefineShape at byte 13, 2147483647 bytes stated, 3 present)"},
         [](const swf::Movie& m) { EXPECT_TRUE(m.tags.empty()); }},
    };
}

std::vector<RefusedKind> refusedKinds() {
    return {
        {"empty", [] { return Bytes{}; }, "too short"},
        {"text", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}; }, "not a SWF file"},
        {"undecodable zlib",
         [] { return Bytes{'C', 'W', 'S', 10, 100, 0, 0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34}; }, "zlib"},
        {"undecodable LZMA",
         [] {
             return Bytes{'Z', 'W', 'S', 13,   100,  0,    0,    0,    10,   0,    0,    0,    0x5D, 0,
                          0,   1,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         },
         "LZMA"},
        // The declared length of an LZMA file is what its stream unpacks to.
        {"LZMA declaring less than its header",
         [] { return compress(broken::withDeclaredLength(broken::placedSquareFile({}), 1), swf::Container::Lzma); },
         "unpacks to nothing"},
        // Shorter than its header declares: cut off on its way, its content lost, not mis-measured.
        {"file cut off inside its last tag",
         [] {
             Bytes f = broken::placedSquareFile({tag(C::DoAction, Bytes(100, 0))});
             f.resize(f.size() - 40);
             return f;
         },
         "runs past the end of the data"},
    };
}

}  // namespace fixtures
