// SPDX-License-Identifier: GPL-3.0-or-later
// A clip's head read and written both ways, and rewriting a clip's inner tags: what the new body
// keeps of the old one, byte for byte, and what it takes from the caller.
#include "tags/sprite.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/tag_codes.h"
#include "file/sprite_head.h"
#include "file/tag_stream.h"
#include "swf_builder.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
namespace C = swf::TagCode;

// Both code constants are two bytes long, so a DoAction whose code is swapped keeps its body
// length.
const Bytes kFrameCode = Body().raw({0x07, 0x00});       // Stop, End of actions
const Bytes kPlacement = Body().u8(0x02).u16(1).u16(3);  // character 3 at depth 1

// A clip of ID 9 declaring 2 frames; its DoAction has a long header although short would do.
Bytes clipTags() {
    // No End tag is written here, so each test appends the close it wants. The two ShowFrame tags
    // agree with the frame count of 2 that sprite() puts in the head.
    return Body()
        .raw(fixtures::tag(C::PlaceObject2, kPlacement))
        .raw(fixtures::tag(C::DoAction, kFrameCode, true))
        .raw(fixtures::tag(C::ShowFrame, {}))
        .raw(fixtures::tag(C::ShowFrame, {}))
        .bytes();
}

// The head takes four bytes, ID 9 and count 2, each stored low byte first. The close is appended
// raw, so it may be an End tag, an End tag with stray bytes after it, or nothing.
Bytes sprite(const Bytes& tags, const Bytes& close) { return Body().u16(9).u16(2).raw(tags).raw(close).bytes(); }

// Passes the inner tags back through keep() in their old order and returns the finished body.
// Keeping alone must not count as a change, so changed() is checked before finish() runs.
Bytes keepingAll(const Bytes& body, swf::SpriteClose close) {
    swf::SpriteRewriter rewriter(body);
    for (const swf::Tag& t : rewriter.innerTags()) rewriter.keep(t);
    EXPECT_FALSE(rewriter.changed());
    return rewriter.finish(close);
}

// ---- the head ----

struct HeadCase {
    const char* name;
    swf::SpriteHead head;
    Bytes bytes;
};

// Both numbers are little-endian: ID 0x0102 is stored as 02 01, and the count 3 follows as 03 00.
const HeadCase kHeadCases[] = {
    {"an ID and a frame count", {0x0102, 3}, {0x02, 0x01, 0x03, 0x00}},
    {"the largest of both", {0xFFFF, 0xFFFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"a clip of no frames", {7, 0}, {0x07, 0x00, 0x00, 0x00}},
};

// Compares through fields(), the list of members the structure itself gives, so no member has to
// be named here.
bool sameHead(const swf::SpriteHead& a, const swf::SpriteHead& b) {
    return swf::SpriteHead::fields(a) == swf::SpriteHead::fields(b);
}

TEST(SpriteHeadCases, ReadAndWrittenBothWays) {
    for (const HeadCase& c : kHeadCases) {
        SCOPED_TRACE(c.name);
        // The inner tags and an End tag follow the head, so a reader that runs past its four bytes
        // shows up in the position check below.
        const Bytes body = Body().raw(c.bytes).raw(clipTags()).raw({0, 0}).bytes();
        swf::ByteReader r(body);
        EXPECT_TRUE(sameHead(swf::readSpriteHead(r), c.head));
        EXPECT_EQ(r.pos(), c.bytes.size()) << "the reader stops where the inner tags start";
        const std::optional<swf::SpriteHead> of = swf::spriteHeadOf(body);
        ASSERT_TRUE(of);
        EXPECT_TRUE(sameHead(*of, c.head));
        // clipTags() writes four tags. The End tag that closes the body is not counted among them.
        EXPECT_EQ(swf::readSpriteTags(body).size(), 4u);

        swf::ByteWriter w;
        swf::appendSpriteHead(w, c.head);
        EXPECT_EQ(w.buffer(), c.bytes);
        // The zeroed head has the same four-byte length as the real one, so it can be overwritten
        // in place without moving the tags behind it.
        Bytes placeholder = Body().u16(0).u16(0).raw(clipTags()).bytes();
        swf::rewriteSpriteHead(placeholder, c.head);
        EXPECT_EQ(placeholder, Body().raw(c.bytes).raw(clipTags()).bytes()) << "only the head is written over";
    }
}

TEST(SpriteHeadCases, ABodyShorterThanTheHeadHasNone) {
    // Lengths 0 to 3, each short of the four-byte head. spriteHeadOf answers with an empty
    // optional, while readSpriteHead and readSpriteTags throw.
    for (const Bytes& body : {Bytes{}, Bytes{9}, Bytes{9, 0}, Bytes{9, 0, 2}}) {
        SCOPED_TRACE(body.size());
        EXPECT_FALSE(swf::spriteHeadOf(body));
        swf::ByteReader r(body);
        EXPECT_THROW(swf::readSpriteHead(r), swf::SwfError);
        EXPECT_THROW(swf::readSpriteTags(body), swf::SwfError);
    }
}

// ---- rewriting the inner tags ----

TEST(SpriteRewriter, KeptTagsKeepTheirBytesAndTheCloseIsTheCallersChoice) {
    // An End tag is a short header with code 0 and length 0, hence two zero bytes.
    const Bytes end = {0, 0}, trailing = {0, 0, 0xAB, 0xCD}, none = {};
    struct Case {
        const char* name;
        Bytes close;    // what follows the inner tags in the old body
        Bytes withEnd;  // what follows them in the new body, closed with an End tag
    };
    // AsRead repeats the old close whatever it was. WithEnd leaves exactly one End tag: stray
    // bytes after it are dropped, and a missing one is added.
    const Case cases[] = {
        {"closed by an End tag", end, end},
        {"bytes after the End tag", trailing, end},
        {"no End tag", none, end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes old = sprite(clipTags(), c.close);
        EXPECT_EQ(keepingAll(old, swf::SpriteClose::AsRead), old);
        EXPECT_EQ(keepingAll(old, swf::SpriteClose::WithEnd), sprite(clipTags(), c.withEnd));
    }
    // A body that is nothing but a head stays four bytes long under AsRead; no End tag is added.
    const Bytes empty = Body().u16(9).u16(0).bytes();
    EXPECT_EQ(keepingAll(empty, swf::SpriteClose::AsRead), empty);
}

TEST(SpriteRewriter, ReplacedTagsKeepTheirHeaderLengthAndAddedOnesTakeTheShortest) {
    const Bytes old = sprite(clipTags(), {0, 0});
    swf::SpriteRewriter rewriter(old);
    const Bytes otherCode = Body().raw({0x06, 0x00}).bytes();  // Play
    for (const swf::Tag& t : rewriter.innerTags()) {
        if (t.code == C::DoAction) {
            // The old DoAction has a long header, and the expected body below gives the
            // replacement one too, although two bytes of code would fit a short header.
            rewriter.replace(t, otherCode);
        } else if (t.code == C::ShowFrame) {
            // The old ShowFrame is neither kept nor replaced, which drops it. Two added ones stand
            // in its place, so the clip's two become four.
            rewriter.add(C::ShowFrame, {});
            rewriter.add(C::ShowFrame, {});
        } else {
            rewriter.keep(t);
        }
    }
    EXPECT_TRUE(rewriter.changed());
    const Bytes expected = Body()
                               .u16(9)
                               .u16(4)
                               .raw(fixtures::tag(C::PlaceObject2, kPlacement))
                               .raw(fixtures::tag(C::DoAction, otherCode, true))
                               .raw(fixtures::tag(C::ShowFrame, {}))
                               .raw(fixtures::tag(C::ShowFrame, {}))
                               .raw(fixtures::tag(C::ShowFrame, {}))
                               .raw(fixtures::tag(C::ShowFrame, {}))
                               .raw({0, 0})
                               .bytes();
    // The count is passed explicitly because the old head says 2. Adding ShowFrame tags is not
    // what sets it to 4.
    EXPECT_EQ(rewriter.finish(swf::SpriteClose::WithEnd, 4), expected);
}

TEST(SpriteRewriter, KeepsTheFrameCountUnlessGivenOne) {
    const Bytes old = sprite(clipTags(), {0, 0});
    // 513 is 0x0201, stored as 01 02. Its two bytes differ, so a swapped byte order would be
    // noticed.
    for (const std::optional<std::uint16_t> count :
         {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{513}}) {
        swf::SpriteRewriter rewriter(old);
        const Bytes out = rewriter.finish(swf::SpriteClose::WithEnd, count);
        ASSERT_EQ(out.size(), 6u);  // no inner tag written: the End tag is all that follows the head
        // The shift binds tighter than the OR, so this puts the little-endian number together from
        // its low and high byte.
        EXPECT_EQ(out[0] | out[1] << 8, 9);
        EXPECT_EQ(out[2] | out[3] << 8, count.value_or(2));
    }
}

TEST(SpriteRewriter, RefusesABodyItCannotRead) {
    const Bytes full = sprite(clipTags(), {0, 0});
    const Bytes tooShort = {9, 0, 2};
    // Seven bytes are the four of the head, the two of the placement's short header and the first
    // of its five body bytes. The head is readable, but the tag runs past the end.
    const Bytes cutTag(full.begin(), full.begin() + 7);  // inside the placement
    for (const Bytes& body : {tooShort, cutTag}) EXPECT_THROW(swf::SpriteRewriter{body}, swf::SwfError);
}

}  // namespace
