// SPDX-License-Identifier: GPL-3.0-or-later
// The character finders on structures built here: every place that can hold a character ID is
// found at its exact offset, and nothing else is taken for an ID.
#include "tags/characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "base/byte_writer.h"
#include "file/writer.h"
#include "swf_builder.h"
#include "tags/loaded_movie.h"
#include "tags/tag_facts.h"
#include "test_names.h"

namespace {

using fixtures::Body;
using fixtures::Bytes;
using swf::IdSite;
namespace C = swf::TagCode;

// Checks the search for character IDs in tag bodies by assembling each body by hand and noting, as
// an ID goes in, the offset it lands at. A case's build function drives a Recorder and returns
// this pair of body and expected sites. The parameterized tests run findCharacters over the whole
// body, over its shorter prefixes, and again after the writer has put other IDs over the sites.
// Lists are compared as vectors, so the order of sites counts.
struct Built {
    Bytes body;
    std::vector<IdSite> defines, refers;
};

// Records IDs with the offsets they are written at while a body is assembled.
struct Recorder {
    Body b;
    Built out;
    Recorder& def(std::uint16_t id) {
        // The offset is taken before the ID is appended, so it names the ID's first byte: def(10)
        // on an empty body records {0, 10}.
        out.defines.push_back({std::uint32_t(b.size()), id});
        b.u16(id);
        return *this;
    }
    Recorder& ref(std::uint16_t id) {
        // References are kept apart from definitions, each list in writing order. An ID written
        // through b directly stays out of both lists, which is how a case states that the finder
        // must not report it.
        out.refers.push_back({std::uint32_t(b.size()), id});
        b.u16(id);
        return *this;
    }
    // Fields between IDs, chained with them.
    Recorder& str(std::string_view text) {
        b.str(text);
        return *this;
    }
    Recorder& u8(std::uint8_t v) {
        b.u8(v);
        return *this;
    }
    Recorder& u16(std::uint16_t v) {
        b.u16(v);
        return *this;
    }
    Built done() {
        // The body is copied out only here, so done() comes last in a build function; bytes
        // appended later would be missing from the result.
        out.body = b.bytes();
        return out;
    }
};

struct FinderCase {
    const char* name;
    std::uint16_t code;
    // Passed to findCharacters and, in the rewriting test, put in the file header, because the
    // version changes the layout of some fields, such as the width of clip event flags.
    std::uint8_t version;
    std::function<Built()> build;
};

void solidFill(Body& b, bool alpha) {
    b.u8(0x00).raw({1, 2, 3});
    if (alpha) b.u8(255);
}

std::vector<FinderCase> cases() {
    return {
        {"shape: bitmap fills in the first styles and in new styles", C::DefineShape2, 6,
         [] {
             Recorder r;
             r.def(10);
             r.b.rect(0, 100, 0, 100);
             r.b.u8(3);  // three fill styles
             solidFill(r.b, false);
             r.b.u8(0x41);
             r.ref(4);
             r.b.translate(5, 5);
             // 0xFFFF goes in through b and not through ref, so a finder that reported it would
             // give one reference too many.
             r.b.u8(0x43).u16(0xFFFF).translate(0, 0);  // a bitmap fill without a bitmap
             r.b.u8(1).u16(20).raw({9, 9, 9});          // one line style
             r.b.u8(0x22);                              // 2 fill bits, 2 line bits
             // style change: move to (3, 3), fill 1, then new styles
             r.b.ub(1, 0).ub(5, 0x13).ub(5, 3).sb(3, 3).sb(3, 3).ub(2, 1).align();
             // The new arrays start on a byte boundary, which is why the bits before them are
             // aligned. The finder has to walk the style change field by field to get here; one
             // wrong width would put ID 7 at another offset.
             r.b.u8(1).u8(0x40);
             r.ref(7);
             r.b.translate(0, 0);
             r.b.u8(0);     // no line styles
             // New style arrays bring their own index widths: the records below are read with 1
             // and 0 bits, no longer with the 2 and 2 from the start of the outline.
             r.b.u8(0x10);  // 1 fill bit, 0 line bits
             // straight edge, then end of shape
             r.b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 1).sb(2, 1).sb(2, 1).ub(1, 0).ub(5, 0).align();
             return r.done();
         }},
        {"shape 4: a line style that carries a bitmap fill", C::DefineShape4, 8,
         [] {
             Recorder r;
             r.def(11);
             r.b.rect(0, 10, 0, 10).rect(0, 10, 0, 10).u8(0);
             r.b.u8(0);                                // no fill styles
             // Two flags decide what follows: the join value 0x20 brings the two-byte miter limit,
             // and 0x08 puts a fill style where the colour would stand. Misreading either would
             // give a wrong offset for ID 8.
             r.b.u8(1).u16(40).u8(0x08 | 0x20).u8(0);  // has fill, miter join
             r.b.u16(3);                               // miter limit
             r.b.u8(0x42);
             r.ref(8);
             r.b.translate(1, 1);
             r.b.u8(0x01).ub(1, 0).ub(5, 0).align();
             return r.done();
         }},
        // Some producers (video encoders among them) define their bitmaps as character 0.
        {"shape: a bitmap fill naming character 0", C::DefineShape, 4,
         [] {
             Recorder r;
             r.def(1);
             r.b.rect(0, 10, 0, 10).u8(1).u8(0x41);
             // Zero counts as a real reference in a bitmap fill. In the symbol class and button
             // sound cases below a zero is left out instead.
             r.ref(0);
             r.b.translate(0, 0).u8(0).u8(0x10).ub(1, 0).ub(5, 0).align();
             return r.done();
         }},
        {"morph shape: bitmap fill with both matrices", C::DefineMorphShape, 6,
         [] {
             Recorder r;
             r.def(12);
             r.b.rect(0, 1, 0, 1).rect(0, 2, 0, 2).u32(0);
             r.b.u8(2);
             // A morph fill holds a start and an end state: these eight bytes are two RGBA
             // colours, and the bitmap fill after them has one ID but two matrices.
             r.b.u8(0x00).raw({1, 2, 3, 4, 5, 6, 7, 8});
             r.b.u8(0x41);
             r.ref(9);
             r.b.translate(0, 0).translate(2, 2);
             r.b.u8(0);
             return r.done();
         }},
        {"text: the font of every record", C::DefineText, 5,
         [] {
             Recorder r;
             r.def(13);
             r.b.rect(0, 1, 0, 1).translate(0, 0).u8(4).u8(4);
             r.b.u8(0x80 | 0x08 | 0x04);
             r.ref(5);
             // Colour and height come first, then two glyphs of 4 + 4 bits, 2 bytes in all. The
             // finder needs the count and both widths to know where the next record begins, and
             // with it font 6.
             r.b.raw({0, 0, 0}).u16(240).u8(2).ub(4, 1).ub(4, 2).ub(4, 3).ub(4, 4).align();
             r.b.u8(0x80 | 0x08 | 0x01);
             r.ref(6);
             r.b.u16(10).u16(200).u8(1).ub(4, 1).ub(4, 1).align();
             r.b.u8(0);
             return r.done();
         }},
        {"edit text: its font", C::DefineEditText, 6,
         [] {
             Recorder r;
             r.def(14);
             r.b.rect(0, 1, 0, 1).u8(0x80 | 0x01 | 0x04).u8(0x20);
             r.ref(5);
             r.b.u16(240).raw({0, 0, 0, 255}).raw({0, 0, 0, 0, 0, 0, 0, 0, 0}).str("v").str("hello");
             return r.done();
         }},
        {"button: every record's character", C::DefineButton, 4,
         [] {
             Recorder r;
             r.def(15).u8(0x01).ref(1).u16(1);
             r.b.translate(0, 0);
             r.u8(0x08).ref(2).u16(2);
             r.b.translate(3, 3);
             r.b.u8(0).u8(0x07).u8(0);  // end of records, Stop, End
             return r.done();
         }},
        {"button 2: records with filters and blend modes", C::DefineButton2, 8,
         [] {
             Recorder r;
             r.def(16);
             r.b.u8(0).u16(0);
             r.b.u8(0x10 | 0x20 | 0x01);
             r.ref(3);
             r.b.u16(1).translate(0, 0).colorTransform({});
             // The nine bytes after the filter's count and type are two four-byte blur radii and
             // the number of passes. With a wrong filter length the finder would look for the next
             // record, and ID 4, in the wrong place.
             r.b.u8(1).u8(1).raw({0, 0, 1, 0, 0, 0, 1, 0, 1});  // one blur filter
             r.b.u8(3);                                         // blend mode
             r.b.u8(0x02);
             r.ref(4);
             r.b.u16(2).translate(0, 0).colorTransform({});
             r.b.u8(0);
             return r.done();
         }},
        {"place object 2 with a character", C::PlaceObject2, 6,
         [] {
             Recorder r;
             // The flags announce a character, a matrix and a name. One byte of flags and two of
             // depth put the ID at offset 3.
             r.b.u8(0x02 | 0x04 | 0x20).u16(1);
             r.ref(17);
             r.b.translate(10, 10).str("clip");
             return r.done();
         }},
        {"place object 2 moving without a character", C::PlaceObject2, 6,
         [] {
             Recorder r;
             r.b.u8(0x01 | 0x04).u16(1).translate(10, 10);
             return r.done();
         }},
        {"place object 3 with a class name before the character", C::PlaceObject3, 10,
         [] {
             Recorder r;
             // Two flag bytes, the depth and nine letters with their closing zero come first, so
             // the ID lands at 2 + 2 + 10 = 14.
             r.b.u8(0x02).u8(0x08).u16(4).str("pkg.Thing");
             r.ref(18);
             return r.done();
         }},
        {"place object with clip actions (version 6 flags)", C::PlaceObject2, 6,
         [] {
             Recorder r;
             r.b.u8(0x80 | 0x02).u16(1);
             r.ref(19);
             r.b.u16(0).u32(0x00020001);                           // all events
             // The length 3 counts the key byte as well as the two bytes of actions. From version
             // 6 on, event flags take four bytes, and so does the zero that ends the list.
             r.b.u32(0x00020000).u32(3).u8(65).raw({0x07, 0x00});  // key press 'A': Stop
             r.b.u32(0);
             return r.done();
         }},
        {"sprite: references of its inner tags", C::DefineSprite, 6,
         [] {
             Recorder r;
             r.def(20);
             r.b.u16(1);
             // The inner IDs are written as zeros and filled in below, since ref can only record
             // an ID that it appends to the sprite's body itself.
             r.b.raw(fixtures::tag(C::PlaceObject, Body().u16(0).u16(1).translate(0, 0)));
             r.b.raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(2).u16(0)));
             r.b.raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0});
             Built built = r.done();
             // Sprite ID and frame count (4 bytes), then 7-byte inner tags with 2-byte headers:
             // the first ID follows its header, the second its header, flags and depth.
             built.body[6] = 21;
             built.body[16] = 22;
             // The first inner tag starts at 4, so its ID is at 4 + 2 = 6. The second starts at 4
             // + 7 = 11, so its ID is at 11 + 2 + 1 + 2 = 16.
             built.refers = {{6, 21}, {16, 22}};
             return built;
         }},
        {"export assets", C::ExportAssets, 6,
         [] {
             Recorder r;
             r.b.u16(2);
             r.ref(3).str("a").ref(4).str("b");
             return r.done();
         }},
        {"import assets 2 defines what it imports", C::ImportAssets2, 8,
         [] {
             Recorder r;
             r.b.str("lib.swf").raw({1, 0}).u16(2);
             r.def(30).str("x").def(31).str("y");
             return r.done();
         }},
        {"symbol class: 0 is the main timeline, not a character", C::SymbolClass, 9,
         [] {
             Recorder r;
             r.b.u16(2);
             r.ref(5).str("A");
             r.b.u16(0).str("Main");
             return r.done();
         }},
        {"button sound: the button and each sound", C::DefineButtonSound, 6,
         [] {
             Recorder r;
             // The button's ID is a reference here, as another tag defines it. A sound ID of zero
             // means no sound for that state, and no sound info follows it; sound 40 has flag 0x04
             // and therefore a loop count.
             r.ref(15).u16(0).ref(40).u8(0x04).u16(2);  // loops
             r.u16(0).ref(41);
             r.b.u8(0x08).u8(1).raw({0, 0, 0, 0, 1, 0, 1, 0});  // one envelope point
             return r.done();
         }},
        // clang-format off
        {"start sound", C::StartSound, 6, [] { Recorder r; r.ref(40); r.b.u8(0); return r.done(); }},
        {"video frame", C::VideoFrame, 6, [] { Recorder r; r.ref(50); r.b.u16(0).raw({1, 2}); return r.done(); }},
        {"init actions", C::DoInitAction, 6, [] { Recorder r; r.ref(20); r.b.raw({0x07, 0}); return r.done(); }},
        {"font info", C::DefineFontInfo2, 6, [] { Recorder r; r.ref(5); r.b.u8(1).raw({'A'}).u8(0).u8(0); return r.done(); }},
        {"font align zones", C::DefineFontAlignZones, 8, [] { Recorder r; r.ref(5); r.b.u8(0); return r.done(); }},
        {"font name", C::DefineFontName, 9, [] { Recorder r; r.ref(5); r.b.str("Arial").str(""); return r.done(); }},
        {"text settings", C::CSMTextSettings, 8, [] { Recorder r; r.ref(13); r.b.u8(0).u32(0).u32(0).u8(0); return r.done(); }},
        {"scaling grid", C::DefineScalingGrid, 8, [] { Recorder r; r.ref(20); r.b.rect(0, 1, 0, 1); return r.done(); }},
        {"remove object", C::RemoveObject, 4, [] { Recorder r; r.ref(17); r.b.u16(1); return r.done(); }},
        {"bitmap", C::DefineBitsLossless, 6, [] { Recorder r; r.def(60); r.b.raw({3, 1, 0, 1, 0, 0}); return r.done(); }},
        {"actions hold no IDs", C::DoAction, 6, [] { Recorder r; r.b.raw({0x96, 3, 0, 0, 'a', 0, 0}); return r.done(); }},
        // clang-format on
    };
}

// The parameterized tests run under the prefix Structures/, so the plain tests named Finders
// further down form a suite of their own.
class Finders : public ::testing::TestWithParam<FinderCase> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FinderCase; otherwise a failure would show the parameter as raw bytes.
void PrintTo(const FinderCase& c, std::ostream* os) { *os << c.name; }

swf::Tag tagOver(std::uint16_t code, const Bytes& body) {
    swf::Tag t;
    t.code = code;
    t.body = body;
    return t;
}

TEST_P(Finders, FindEveryIdAtItsOffset) {
    const FinderCase& c = GetParam();
    Built built = c.build();
    swf::TagCharacters found = swf::findCharacters(tagOver(c.code, built.body), c.version);
    EXPECT_EQ(found.defines, built.defines);
    EXPECT_EQ(found.refers, built.refers);
    for (const auto* sites : {&found.defines, &found.refers})
        for (const IdSite& s : *sites) {
            // Guards the read below, which needs two bytes. Equality is allowed: in the case with
            // a class name the ID at 14 ends a body of 16 bytes.
            ASSERT_LE(s.offset + 2u, built.body.size());
            EXPECT_EQ(swf::u16At(built.body, s.offset), s.id);
        }
}

TEST_P(Finders, EveryTruncationFailsCleanlyOrStaysInside) {
    const FinderCase& c = GetParam();
    Built built = c.build();
    // Lengths run from 0 to one less than the whole body. A cut may go unnoticed where the finder
    // needs nothing from the missing part, so success is accepted as long as both bytes of each
    // site lie inside the prefix.
    for (std::size_t n = 0; n < built.body.size(); ++n) {
        Bytes prefix(built.body.begin(), built.body.begin() + long(n));
        try {
            swf::TagCharacters found = swf::findCharacters(tagOver(c.code, prefix), c.version);
            for (const auto* sites : {&found.defines, &found.refers})
                for (const IdSite& s : *sites) EXPECT_LE(s.offset + 2u, n);
        } catch (const swf::SwfError& e) {
            EXPECT_TRUE(e.place().offset.has_value()) << e.what();
        }
    }
}

// What the join does to every structure: the writer puts new IDs over the sites as the tag goes
// out, and reading the file back finds the new IDs at the same offsets, the rest unchanged.
TEST_P(Finders, RewrittenIdsAreFoundAgainAtTheSameOffsets) {
    const FinderCase& c = GetParam();
    const Built built = c.build();
    const swf::Tag tag = tagOver(c.code, built.body);
    const swf::TagCharacters found = swf::findCharacters(tag, c.version);
    auto renumbered = [](std::vector<IdSite> sites) {
        // The largest ID in the cases is 60, so the new ones run from 1000 to 1060: they fit in 16
        // bits and cannot be confused with an ID that was left as it was.
        for (IdSite& s : sites) s.id = std::uint16_t(s.id + 1000);
        return sites;
    };
    const std::vector<IdSite> defines = renumbered(found.defines), refers = renumbered(found.refers);
    std::vector<IdSite> overwrites = defines;
    overwrites.insert(overwrites.end(), refers.begin(), refers.end());
    std::sort(overwrites.begin(), overwrites.end(),
              [](const IdSite& a, const IdSite& b) { return a.offset < b.offset; });
    // Marks where each tag's run of overwrites begins, with the end of the last run as a closing
    // entry; one tag therefore needs the two values 0 and n.
    const std::uint32_t firstSite[] = {0, std::uint32_t(overwrites.size())};

    swf::Header header;
    header.version = c.version;
    header.stage = fixtures::twipsRect(0, 400, 0, 400);
    header.frameRate = swf::Fixed8::fromRaw(12 << 8);
    swf::WriteOptions options;
    options.overwrites = {overwrites, firstSite};
    const swf::LoadedMovie again =
        swf::loadMovie(swf::writeMovieToBytes(header, std::span(&tag, 1), options), {"rewritten.swf"});
    ASSERT_EQ(again.movie.tags.size(), 1u);
    const swf::TagSites sites = again.table[0];
    EXPECT_EQ(std::vector<IdSite>(sites.defines.begin(), sites.defines.end()), defines);
    EXPECT_EQ(std::vector<IdSite>(sites.refers.begin(), sites.refers.end()), refers);
    // The expected body is the old one with only the ID bytes replaced, so a change to any other
    // byte on the way out or back in shows up.
    Bytes expected = built.body;
    for (const IdSite& s : overwrites) swf::putU16At(expected, s.offset, s.id);
    EXPECT_EQ(Bytes(again.movie.tags[0].body.begin(), again.movie.tags[0].body.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Structures, Finders, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return fixtures::testName(info.param.name); });

TEST(Finders, ReportWhereAStructureRunsPastItsTag) {
    // A text record claims 200 glyphs in a body that ends after its header.
    Bytes body = Body().u16(1).rect(0, 1, 0, 1).translate(0, 0).u8(8).u8(8).u8(0x88).u16(2).u16(100).u8(200);
    swf::Tag t = tagOver(C::DefineText, body);
    // A tag offset other than zero shows that the error gives a position in the file: the tag's
    // offset, 2 bytes of header, then the end of the body.
    t.offset = 1000;
    try {
        swf::findCharacters(t, 6);
        FAIL() << "a truncated text record was accepted";
    } catch (const swf::SwfError& e) {
        EXPECT_EQ(e.place().offset, 1000u + 2 + body.size());
        EXPECT_NE(std::string(e.what()).find("end of data"), std::string::npos) << e.what();
    }
}

TEST(Finders, RejectUnknownFillStylesAndNestedSprites) {
    Bytes shape = Body().u16(1).rect(0, 1, 0, 1).u8(1).u8(0x77);
    EXPECT_THROW(swf::findCharacters(tagOver(C::DefineShape, shape), 6), swf::SwfError);
    // The inner sprite is complete in itself, with an ID, a frame count and an End tag, so nesting
    // is what the finder has to refuse.
    Bytes inner = fixtures::tag(C::DefineSprite, Body().u16(2).u16(0).raw({0, 0}));
    Bytes outer = Body().u16(1).u16(0).raw(inner).raw({0, 0});
    EXPECT_THROW(swf::findCharacters(tagOver(C::DefineSprite, outer), 6), swf::SwfError);
}

TEST(TagTable, NamesEveryAssignedCodeAndOnlyThose) {
    EXPECT_STREQ(swf::tagName(C::DefineShape4), "DefineShape4");
    EXPECT_STREQ(swf::tagName(C::DoABCDefine), "DoABCDefine");
    EXPECT_STREQ(swf::tagName(C::ProductInfo), "ProductInfo");
    EXPECT_STREQ(swf::tagName(C::PlaceObject4), "PlaceObject4");
    for (std::uint16_t unassigned : {27, 30, 44, 53, 67, 68, 79, 92, 95, 1000})
        EXPECT_EQ(swf::tagFacts(unassigned), nullptr) << unassigned;
    // Codes without an entry are skipped here; for the others the entry must carry the code it was
    // looked up by, which catches a table whose rows have shifted.
    for (std::uint16_t code = 0; code <= 94; ++code)
        if (const swf::TagFacts* f = swf::tagFacts(code)) {
            EXPECT_EQ(f->code, code);
        }
}

}  // namespace
