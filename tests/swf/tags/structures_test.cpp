// SPDX-License-Identifier: GPL-3.0-or-later
// The structures tags share, each a table of (SWF version, value, bytes) cases that both sides
// pass: the reader turns the bytes into the value and the writer turns the value into the bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "join/made_tags.h"
#include "tags/button.h"
#include "tags/edit_text.h"
#include "tags/frame_labels.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/records.h"
#include "tags/small_tags.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace C = swf::TagCode;

// One row of a table that is run in both directions, so value and bytes must describe each other
// exactly. A value may hold views into the byte constants below, which therefore have to outlive
// it.
template <typename Value>
struct Case {
    const char* name;
    std::uint16_t code;  // the tag the structure stands in, where it depends on it
    std::uint8_t version;
    Value value;
    Bytes bytes;
};

// The whole case is passed along with the reader, so that a structure whose layout depends on the
// tag code or the SWF version can take them from it.
template <typename Value>
using Reader = std::function<Value(swf::ByteReader&, const Case<Value>&)>;
template <typename Value>
using Writer = std::function<void(swf::ByteWriter&, const Case<Value>&)>;
// Replaces plain equality for types that hold views, or whose fields are better checked one at a
// time. It reports through the test macros and returns nothing.
template <typename Value>
using Same = std::function<void(const Value& read, const Value& expected)>;

// The default comparison, which asks no more of the type than operator==.
template <typename Value>
void expectEqual(const Value& read, const Value& expected) {
    EXPECT_TRUE(read == expected);
}

// Every case's bytes read whole into its value.
template <typename Value>
void expectReaderDecodes(const std::vector<Case<Value>>& cases, Reader<Value> read,
                         Same<Value> same = expectEqual<Value>) {
    for (const Case<Value>& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader runs over the case's own bytes. The table outlives the loop, so views in the
        // value read stay valid while they are compared.
        swf::ByteReader r(c.bytes);
        const Value value = read(r, c);
        same(value, c.value);
        // A right value is not enough: bytes left unread would mean that the reader and the table
        // disagree about where the structure ends.
        EXPECT_TRUE(r.atEnd()) << "stopped at " << r.pos() << " of " << c.bytes.size();
    }
}

// Every case's value written into its bytes.
template <typename Value>
void expectWriterProduces(const std::vector<Case<Value>>& cases, Writer<Value> write) {
    for (const Case<Value>& c : cases) {
        SCOPED_TRACE(c.name);
        swf::ByteWriter w;
        write(w, c);
        EXPECT_EQ(w.buffer(), c.bytes);
    }
}

// Copies a view into a vector, because std::span has no operator== of its own.
Bytes bytesOf(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }
// A missing view becomes an empty vector and so looks the same as a present but empty one. Where
// the difference matters, has_value() has to be compared as well.
Bytes bytesOf(const std::optional<std::span<const std::uint8_t>>& s) { return s ? bytesOf(*s) : Bytes{}; }

// Byte strings the values below point into.
const Bytes kStop = {0x07, 0x00};  // ActionStop, end of actions
const Bytes kPlay = {0x06, 0x00};  // ActionPlay, end of actions
const Bytes kEnd = {0x00};         // end of actions alone
const Bytes kTrailing = {0xAA, 0xBB};
// One blur filter: count, kind, blur x and y (16.16), passes.
const Bytes kBlur = {0x01, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01};

// Joins the leading bytes and the parts in the order given; the comma fold appends them from left
// to right.
template <typename... Parts>
Bytes concat(std::initializer_list<std::uint8_t> head, const Parts&... parts) {
    Bytes out(head);
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// ---- named IDs ----

swf::NamedIds namedIds(std::vector<swf::NamedId> entries, std::span<const std::uint8_t> after = {}) {
    swf::NamedIds list;
    list.entries = std::move(entries);
    list.after = after;
    return list;
}

// The bytes after the list are a view and are compared by content. The tables hold complete lists,
// so lastNameMissing must be false.
void expectSameNamedIds(const swf::NamedIds& read, const swf::NamedIds& expected) {
    EXPECT_EQ(read.entries, expected.entries);
    EXPECT_EQ(bytesOf(read.after), bytesOf(expected.after));
    EXPECT_FALSE(read.lastNameMissing);
}

// The third member of an entry is the offset at which its ID stands. The two-byte count puts
// "Ball" at 2; its two ID bytes and five name bytes, terminator included, put the next entry at 9.
std::vector<Case<swf::NamedIds>> namedIdCases() {
    // clang-format off
    return {
        {"an empty list", C::ExportAssets, 10, namedIds({}), {0x00, 0x00}},
        {"two exports, one of an empty name", C::ExportAssets, 8, namedIds({{5, "Ball", 2}, {0x0102, "", 9}}),
         {0x02, 0x00, 0x05, 0x00, 'B', 'a', 'l', 'l', 0x00, 0x02, 0x01, 0x00}},
        {"a document class and bytes after the list", C::SymbolClass, 9, namedIds({{0, "Main", 2}}, kTrailing),
         {0x01, 0x00, 0x00, 0x00, 'M', 'a', 'i', 'n', 0x00, 0xAA, 0xBB}},
    };
    // clang-format on
}

TEST(NamedIdCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::NamedIds>(
        namedIdCases(), [](auto& r, auto&) { return swf::readNamedIds(r); }, expectSameNamedIds);
}

TEST(NamedIdCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::NamedIds>(namedIdCases(), [](auto& w, auto& c) { swf::appendNamedIds(w, c.value); });
}

TEST(NamedIds, DroppingAndRenumberingTheDocumentClassKeepTheRest) {
    const Bytes body = {0x02, 0x00, 0x00, 0x00, 'M', 0x00, 0x07, 0x00, 'B', 0x00, 0xAA};
    swf::ByteReader r(body);
    swf::NamedIds list = swf::readNamedIds(r);
    // The renumbering works on a copy, so the original list still has its ID 0 entry for
    // takeEntriesOf below.
    swf::NamedIds renumbered = list;
    ASSERT_TRUE(swf::renumberEntriesOf(renumbered, 0, 0x0203));
    swf::ByteWriter w;
    swf::appendNamedIds(w, renumbered);
    // ID 0 became 0x0203, written as 03 02. Entry 7 and the byte 0xAA after the list come out as
    // they went in.
    EXPECT_EQ(w.buffer(), (Bytes{0x02, 0x00, 0x03, 0x02, 'M', 0x00, 0x07, 0x00, 'B', 0x00, 0xAA}));
    // No entry has ID 0 any more, so there is nothing to renumber and the result is false.
    EXPECT_FALSE(swf::renumberEntriesOf(renumbered, 0, 1));

    // Removes the matching entries from the list and hands them back, which leaves the entry with
    // ID 7.
    const std::vector<swf::NamedId> taken = swf::takeEntriesOf(list, 0);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "M");
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].id, 7);
}

TEST(NamedIds, ADamagedListKeepsWhatWasReadBeforeTheDamage) {
    // The count promises three entries. The first is whole, the second has its ID but no
    // terminator after 'B', and the third is never reached.
    const Bytes body = {0x03, 0x00, 0x05, 0x00, 'A', 0x00, 0x06, 0x00, 'B'};  // the second name is cut
    swf::ByteReader r(body);
    swf::NamedIds list;
    // The caller owns the list in this overload, so what was read before the exception is still
    // there after it. A returned list would be lost.
    EXPECT_THROW(swf::readNamedIds(r, list), swf::SwfError);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0], (swf::NamedId{5, "A", 2}));
    // The entry is in the list although its name could not be read: its ID 6 is kept, and
    // lastNameMissing tells that the name is not to be relied on.
    EXPECT_EQ(list.entries[1].id, 6);
    EXPECT_TRUE(list.lastNameMissing);
}

// ---- imports ----

swf::Imports imports(std::string_view url, std::array<std::uint8_t, 2> reserved, std::vector<swf::NamedId> names) {
    // The names go through namedIds(), which leaves the bytes after the list empty.
    swf::Imports i;
    i.url = url;
    i.reserved = reserved;
    i.names = namedIds(std::move(names));
    return i;
}

// ImportAssets has no reserved bytes: after "lib.swf" and its terminator, 01 00 is already the
// count, and the value still holds {1, 0}. In ImportAssets2 they come before the count, which
// moves the first entry from offset 4 to 6 for the URL "a".
std::vector<Case<swf::Imports>> importCases() {
    // clang-format off
    return {
        {"ImportAssets", C::ImportAssets, 7, imports("lib.swf", {1, 0}, {{3, "Clip", 10}}),
         {'l', 'i', 'b', '.', 's', 'w', 'f', 0x00, 0x01, 0x00, 0x03, 0x00, 'C', 'l', 'i', 'p', 0x00}},
        {"ImportAssets2 with its reserved bytes", C::ImportAssets2, 8, imports("a", {1, 0}, {{7, "X", 6}}),
         {'a', 0x00, 0x01, 0x00, 0x01, 0x00, 0x07, 0x00, 'X', 0x00}},
        {"ImportAssets2 keeps other reserved bytes", C::ImportAssets2, 8, imports("", {0, 2}, {}),
         {0x00, 0x00, 0x02, 0x00, 0x00}},
    };
    // clang-format on
}

TEST(ImportCases, ReaderDecodesTheBytes) {
    // The tag code decides whether the two bytes after the URL are the reserved ones or the count,
    // so it has to reach the reader.
    expectReaderDecodes<swf::Imports>(
        importCases(), [](auto& r, auto& c) { return swf::readImports(r, c.code); },
        [](const swf::Imports& read, const swf::Imports& expected) {
            EXPECT_EQ(read.url, expected.url);
            EXPECT_EQ(read.reserved, expected.reserved);
            expectSameNamedIds(read.names, expected.names);
        });
}

TEST(ImportCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Imports>(importCases(), [](auto& w, auto& c) { swf::appendImports(w, c.code, c.value); });
}

// ---- edit texts ----

// clang-format off
const swf::EditText kFontAndText{.id = 3, .font = 2, .fontOffset = 5, .height = 240, .variable = "v",
                                  .initialText = "Hi", .initialTextOffset = 11};

// The bounds carry their field width, 6 bits: 20 needs five and a sign bit. Five bits for the
// width and four fields of six make 29, padded to the four bytes 30 0A 00 A0. With the ID and two
// flag bytes that puts the font at offset 8, and the text follows the variable's terminator at 31.
const swf::EditText kEveryField{
    .id = 1, .bounds = {swf::Twips(0), swf::Twips(20), swf::Twips(0), swf::Twips(20), 6},
    .wordWrap = true, .multiline = true, .password = true, .readOnly = true, .autoSize = true,
    .noSelect = true, .border = true, .wasStatic = true, .html = true, .useOutlines = true,
    .font = 0x0201, .fontOffset = 8, .fontClass = "F", .height = 0x0100, .color = swf::Rgba{0x10, 0x20, 0x30, 0x40},
    .maxLength = 12, .layout = swf::EditTextLayout{1, 2, 3, 4, -2},
    .variable = "v", .initialText = "<b>x</b>", .initialTextOffset = 31};

// An empty variable name still takes its terminator, at offset 5, so the text starts at 6.
const swf::EditText kHtmlWithoutFont{.id = 9, .html = true, .initialText = "t", .initialTextOffset = 6};

// The two bytes after the bounds are flags that announce which fields follow. In the first case
// 0x81 stands for a text (0x80) and a font (0x01); in the last, 0x80 0x02 stands for a text that
// is HTML.
std::vector<Case<swf::EditText>> editTextCases() {
    return {
        {"a font, a variable and a text", C::DefineEditText, 6, kFontAndText,
         {0x03, 0x00, 0x00, 0x81, 0x00, 0x02, 0x00, 0xF0, 0x00, 'v', 0x00, 'H', 'i', 0x00}},
        {"every field and every flag", C::DefineEditText, 10, kEveryField,
         {0x01, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0xFF, 0xFF, 0x01, 0x02, 'F', 0x00, 0x00, 0x01,
          0x10, 0x20, 0x30, 0x40, 0x0C, 0x00, 0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0xFE, 0xFF,
          'v', 0x00, '<', 'b', '>', 'x', '<', '/', 'b', '>', 0x00}},
        {"an HTML text without a font or a variable", C::DefineEditText, 8, kHtmlWithoutFont,
         {0x09, 0x00, 0x00, 0x80, 0x02, 0x00, 't', 0x00}},
    };
}
// clang-format on

TEST(EditTextCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::EditText>(editTextCases(), [](auto& r, auto&) { return swf::readEditText(r); });
}

TEST(EditTextCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::EditText>(editTextCases(), [](auto& w, auto& c) { swf::appendEditText(w, c.value); });
}

// ---- placements ----

swf::Matrix translation(std::int32_t x, std::int32_t y) {
    // The scale and rotation keep their defaults. For (100, 200) the larger number needs eight
    // bits and a sign, so both fields are 9 bits wide: two zero flag bits, the width and the
    // fields make 25 bits, written as 12 64 64 00.
    swf::Matrix m;
    m.translateX = swf::Twips(x);
    m.translateY = swf::Twips(y);
    return m;
}

// PlaceObject stores the character before the depth, so the character's offset stays at its
// default of 0. An identity matrix is a single zero byte.
const swf::Placement kPlaceObject1{.depth = 1, .character = 5, .matrix = swf::Matrix{}};

// Gives flags 0x26: a name (0x20), a matrix (0x04) and a character (0x02). The character's offset
// is 3, after one flag byte and the two-byte depth.
swf::Placement joinsClip() {
    swf::Placement p{3, 4, translation(100, 200), "Frame00", {}};
    p.characterOffset = 3;
    return p;
}

// The last constructor argument is the clip depth. It sets flag 0x40, so the flags are 0x46, and
// it is written after the matrix.
swf::Placement joinsMask() {
    swf::Placement p{2, 1, swf::Matrix{}, {}, 3};
    p.characterOffset = 3;
    return p;
}

// Factors are in units of 1/256, so 256 leaves a channel alone and 128 halves it. 256 needs ten
// bits with its sign; six bits of flags and width plus four fields of ten make 46, padded to six
// bytes.
const swf::ColorTransform kHalfAlpha{.hasMult = true, .hasAlpha = true, .mult = {256, 256, 256, 128}};

// clang-format off
const swf::Placement kMoveWithClipActions{.depth = 1, .move = true, .colorTransform = kHalfAlpha, .ratio = 7,
                                          .clipActions = {{0x00000004, 0, kStop, 0}, {0x00020000, 0x41, kEnd, 0}},
                                          .clipActionsOffset = 11};

// PlaceObject3 has a second flag byte, so the depth stands at 2, the class name with its
// terminator at 4 and the character at 6. The first flag byte is 0x02 for the character alone; the
// second, 0x7F, announces the other fields.
const swf::Placement kPlaceObject3{.depth = 5, .character = 8, .characterOffset = 6, .className = "C",
                                   .filters = kBlur, .blendMode = 3, .cacheAsBitmap = 1, .hasImage = true,
                                   .visible = 1, .background = swf::Rgba{0x11, 0x22, 0x33, 0x44}};
// clang-format on

std::vector<Case<swf::Placement>> placementCases() {
    // clang-format off
    return {
        {"PlaceObject", C::PlaceObject, 1, kPlaceObject1, {0x05, 0x00, 0x01, 0x00, 0x00}},
        {"PlaceObject2 of a named clip, as the join makes it", C::PlaceObject2, 6, joinsClip(),
         {0x26, 0x03, 0x00, 0x04, 0x00, 0x12, 0x64, 0x64, 0x00, 'F', 'r', 'a', 'm', 'e', '0', '0', 0x00}},
        {"PlaceObject2 of a mask, as the join makes it", C::PlaceObject2, 6, joinsMask(),
         {0x46, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00}},
        {"PlaceObject2 moving with a colour transform, a ratio and clip actions", C::PlaceObject2, 6,
         kMoveWithClipActions,
         concat({0x99, 0x01, 0x00, 0x69, 0x00, 0x40, 0x10, 0x02, 0x00, 0x07, 0x00,  // head
                 0x00, 0x00, 0x04, 0x00, 0x02, 0x00,                                // reserved, all events
                 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
                kStop,
                Bytes{0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41}, kEnd,  // key press and its code
                Bytes{0x00, 0x00, 0x00, 0x00})},
        {"PlaceObject2 with clip actions of 16-bit events", C::PlaceObject2, 5,
         [] {
             // Below SWF 6 an event mask takes two bytes, not four. The clip actions start at
             // offset 3, after the flags and the depth: two reserved bytes, the mask of all
             // events, then one record of mask, four-byte size and code. A two-byte zero mask ends
             // the list.
             swf::Placement p;
             p.depth = 2;
             p.move = true;
             p.clipActions = {{0x0004, 0, kStop, 0}};
             p.clipActionsOffset = 3;
             return p;
         }(),
         concat({0x81, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00}, kStop,
                Bytes{0x00, 0x00})},
        {"PlaceObject3 with a class, filters, blend mode, cache, visibility and background", C::PlaceObject3, 10,
         kPlaceObject3,
         concat({0x02, 0x7F, 0x05, 0x00, 'C', 0x00, 0x08, 0x00}, kBlur, Bytes{0x03, 0x01, 0x01, 0x11, 0x22, 0x33, 0x44})},
    };
    // clang-format on
}

// Every field but the filter list, which is a view and compares by its bytes.
auto fieldsOf(const swf::Placement& p) {
    // The tuple holds references, so the placement must outlive the comparison. A field added to
    // Placement has to be added here too, or a difference in it goes unnoticed.
    return std::tie(p.depth, p.move, p.character, p.characterOffset, p.matrix, p.colorTransform, p.ratio, p.name,
                    p.clipDepth, p.className, p.blendMode, p.cacheAsBitmap, p.hasImage, p.visible, p.background,
                    p.clipActions, p.clipActionsOffset);
}

void expectSamePlacement(const swf::Placement& read, const swf::Placement& expected) {
    EXPECT_TRUE(fieldsOf(read) == fieldsOf(expected));
    // Presence is checked on its own, because bytesOf() turns a missing filter list into the same
    // empty vector as an empty one.
    EXPECT_EQ(read.filters.has_value(), expected.filters.has_value());
    EXPECT_EQ(bytesOf(read.filters), bytesOf(expected.filters));
}

TEST(PlacementCases, ReaderDecodesTheBytes) {
    // The code selects the layout, and the version sets the width of the clip action event masks.
    expectReaderDecodes<swf::Placement>(
        placementCases(), [](auto& r, auto& c) { return swf::readPlacement(r, c.code, c.version); },
        expectSamePlacement);
}

TEST(PlacementCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Placement>(placementCases(),
                                         [](auto& w, auto& c) { swf::appendPlacement(w, c.value, c.code, c.version); });
}

TEST(PlacementCases, TheJoinsPlaceObject2WritesThroughTheWriter) {
    for (const auto& c : placementCases()) {
        // The cases are picked by the text in their names, so renaming one takes it out of this
        // test without any failure.
        if (std::string_view(c.name).find("as the join makes it") == std::string_view::npos) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(swf::placeObject2(c.value), c.bytes);
    }
}

TEST(PlacementCases, ClipActionsKnowWhereTheirCodeStands) {
    // Picked by position: the fourth row is the one with two clip actions, and a row inserted
    // before it would shift the index.
    const Case<swf::Placement> c = placementCases()[3];
    // The second argument is the position of the first byte, so the offsets read come out as 1000
    // plus the place in the body.
    swf::ByteReader r(c.bytes, 1000);
    const swf::Placement p = swf::readPlacement(r, c.code, c.version);
    ASSERT_EQ(p.clipActions.size(), 2u);
    // 11 bytes of head, 2 reserved and 4 for all events bring the first record to 17. Its
    // four-byte mask and four-byte size put the code at 25.
    EXPECT_EQ(p.clipActions[0].actionsOffset, 1000u + 25);
    // The first code ends at 27, and a mask and a size lead to 35, where the key code stands. The
    // record's size of 2 counts that byte together with the single byte of code.
    EXPECT_EQ(p.clipActions[1].actionsOffset, 1000u + 36);  // after the key code
}

// ---- buttons ----

const swf::Button kButtonWithActions{
    .id = 1, .records = {{0x0F, 2, 3, 1, swf::Matrix{}, {}, {}, {}}}, .actions = kStop, .actionsAt = 9};

// clang-format off
const swf::Button kButtonWithConditions{
    .id = 1, .trackAsMenu = true, .actionOffset = 10,
    .records = {{0x08, 3, 6, 2, swf::Matrix{}, swf::ColorTransform{.hasAlpha = true}, {}, {}}},
    .conditions = {{0x0008, kStop, 17}, {0x0001, kPlay, 23}}};
// clang-format on

const swf::Button kButtonWithFilters{
    .id = 4, .records = {{0x38, 5, 6, 1, swf::Matrix{}, swf::ColorTransform{.hasAlpha = true}, kBlur, 2}}};

std::vector<Case<swf::Button>> buttonCases() {
    // In DefineButton2 the action offset counts from its own position: it stands at 3 and holds
    // 10, so the conditions start at 13. The first record's size of 6 covers itself, the
    // conditions and two bytes of code, which leads to 19; the last record has size 0. In the
    // third button an offset of 0 means no condition actions, and the states byte 0x38 also
    // announces filters (0x10) and a blend mode (0x20).
    return {
        {"DefineButton with its actions", C::DefineButton, 3, kButtonWithActions,
         concat({0x01, 0x00, 0x0F, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00}, kStop)},
        {"DefineButton2 with two condition actions", C::DefineButton2, 6, kButtonWithConditions,
         concat({0x01, 0x00, 0x01, 0x0A, 0x00, 0x08, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,  // records
                 0x06, 0x00, 0x08, 0x00},
                kStop, Bytes{0x00, 0x00, 0x01, 0x00}, kPlay)},
        {"DefineButton2 with filters and a blend mode, without condition actions", C::DefineButton2, 8,
         kButtonWithFilters,
         concat({0x04, 0x00, 0x00, 0x00, 0x00, 0x38, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00}, kBlur, Bytes{0x02, 0x00})},
    };
}

void expectSameButton(const swf::Button& read, const swf::Button& expected) {
    EXPECT_EQ(read.id, expected.id);
    EXPECT_EQ(read.trackAsMenu, expected.trackAsMenu);
    EXPECT_EQ(read.actionOffset, expected.actionOffset);
    // An assertion here, not an expectation: it leaves the function on a mismatch, so the loop
    // below cannot index past the shorter list.
    ASSERT_EQ(read.records.size(), expected.records.size());
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        const swf::ButtonRecord &a = read.records[i], &b = expected.records[i];
        EXPECT_EQ(a.states, b.states);
        EXPECT_EQ(a.character, b.character);
        EXPECT_EQ(a.characterOffset, b.characterOffset);
        EXPECT_EQ(a.depth, b.depth);
        EXPECT_TRUE(a.matrix == b.matrix);
        EXPECT_TRUE(a.colorTransform == b.colorTransform);
        EXPECT_EQ(bytesOf(a.filters), bytesOf(b.filters));
        EXPECT_EQ(a.blendMode, b.blendMode);
    }
    EXPECT_EQ(bytesOf(read.actions), bytesOf(expected.actions));
    EXPECT_EQ(read.actionsAt, expected.actionsAt);
    EXPECT_EQ(read.conditions, expected.conditions);
    // The comparison above does not stop the function, so the loop is bounded by the shorter of
    // the two lists.
    for (std::size_t i = 0; i < std::min(read.conditions.size(), expected.conditions.size()); ++i)
        EXPECT_EQ(read.conditions[i].actionsAt, expected.conditions[i].actionsAt);
}

TEST(ButtonCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::Button>(
        buttonCases(),
        [](auto& r, auto& c) {
            // For DefineButton2 this stops before the condition actions. They have to be read next
            // from the same reader, or the check that the bytes were used up would fail.
            swf::Button b = swf::readButton(r, c.code);
            if (c.code == C::DefineButton2) swf::readButtonConditions(r, b);
            return b;
        },
        expectSameButton);
}

TEST(ButtonCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Button>(buttonCases(), [](auto& w, auto& c) { swf::appendButton(w, c.value, c.code); });
}

TEST(ButtonCases, ADamagedConditionActionKeepsTheWholeOnesBeforeIt) {
    Bytes body = buttonCases()[1].bytes;
    // Byte 13 is the low byte of the first record's size. 0x40 makes it end at 13 + 64 = 77 in a
    // body of 25 bytes, so not even one record is whole.
    body[13] = 0x40;  // the first record's size now runs past the tag
    swf::ByteReader r(body);
    swf::Button b = swf::readButton(r, C::DefineButton2);
    EXPECT_THROW(swf::readButtonConditions(r, b), swf::SwfError);
    EXPECT_TRUE(b.conditions.empty());

    body = buttonCases()[1].bytes;
    // 21 bytes remain, ending after the second record's size at 19 and 20. The byte pushed back is
    // half of its two-byte conditions, so that record fails while the first, from 13 to 19, is
    // whole.
    body.resize(body.size() - 4);  // the second record loses its conditions and code
    body.push_back(0x00);
    // The body was replaced and resized, so the earlier reader's view no longer fits it and a new
    // one is needed.
    swf::ByteReader cut(body);
    b = swf::readButton(cut, C::DefineButton2);
    EXPECT_THROW(swf::readButtonConditions(cut, b), swf::SwfError);
    ASSERT_EQ(b.conditions.size(), 1u);
    EXPECT_EQ(b.conditions[0].conditions, 0x0008);
}

// ---- scenes and frame labels ----

swf::ScenesAndLabels scenesAndLabels(std::vector<swf::FrameName> scenes, std::vector<swf::FrameName> labels) {
    swf::ScenesAndLabels s;
    s.scenes.entries = std::move(scenes);
    s.labels.entries = std::move(labels);
    return s;
}

// Counts and frame numbers are stored seven bits to a byte, lowest first, with 0x80 marking that
// another byte follows. 200 is 72 + 1 * 128, which gives 0xC8 (0x48 with the mark) and 0x01.
std::vector<Case<swf::ScenesAndLabels>> sceneCases() {
    // clang-format off
    return {
        {"one scene, no labels", C::DefineSceneAndFrameLabelData, 9, scenesAndLabels({{0, "Scene 1"}}, {}),
         {0x01, 0x00, 'S', 'c', 'e', 'n', 'e', ' ', '1', 0x00, 0x00}},
        {"two scenes and a label at frame 200", C::DefineSceneAndFrameLabelData, 10,
         scenesAndLabels({{0, "A"}, {10, "B"}}, {{200, "go"}}),
         {0x02, 0x00, 'A', 0x00, 0x0A, 'B', 0x00, 0x01, 0xC8, 0x01, 'g', 'o', 0x00}},
    };
    // clang-format on
}

TEST(SceneCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::ScenesAndLabels>(
        sceneCases(), [](auto& r, auto&) { return swf::readScenesAndLabels(r); },
        [](const swf::ScenesAndLabels& read, const swf::ScenesAndLabels& expected) {
            EXPECT_EQ(read.scenes.entries, expected.scenes.entries);
            EXPECT_EQ(read.labels.entries, expected.labels.entries);
            // Each of the two lists has its own mark for a cut name, and neither may be set for a
            // complete body.
            EXPECT_FALSE(read.scenes.lastNameMissing || read.labels.lastNameMissing);
        });
}

TEST(SceneCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::ScenesAndLabels>(sceneCases(),
                                               [](auto& w, auto& c) { swf::appendScenesAndLabels(w, c.value); });
}

// The second member is optional: absent when the body ends with the name, otherwise the byte found
// there. A 0 is kept apart from no byte at all, so that writing gives back the same length.
std::vector<Case<swf::FrameLabel>> frameLabelCases() {
    return {
        {"a label", C::FrameLabel, 5, {"intro", {}}, {'i', 'n', 't', 'r', 'o', 0x00}},
        {"a named anchor", C::FrameLabel, 6, {"a", 1}, {'a', 0x00, 0x01}},
        {"another byte after the name, kept", C::FrameLabel, 6, {"a", 0}, {'a', 0x00, 0x00}},
    };
}

TEST(FrameLabelCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::FrameLabel>(frameLabelCases(), [](auto& r, auto&) { return swf::readFrameLabel(r); });
}

TEST(FrameLabelCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::FrameLabel>(frameLabelCases(),
                                          [](auto& w, auto& c) { swf::appendFrameLabel(w, c.value); });
}

TEST(FrameLabels, OnlyTheByteOneMakesANamedAnchor) {
    EXPECT_TRUE((swf::FrameLabel{"a", 1}.namedAnchor()));
    EXPECT_FALSE((swf::FrameLabel{"a", 0}.namedAnchor()));
    EXPECT_FALSE((swf::FrameLabel{"a", {}}.namedAnchor()));
}

// ---- colours ----

// code: SetBackgroundColor for RGB, 0 for RGBA.
std::vector<Case<swf::Rgba>> colourCases() {
    // An RGB colour has no alpha byte, so the reader fills in 0xFF and the writer leaves alpha
    // out. In the RGBA cases alpha comes last.
    return {
        {"RGB, opaque", C::SetBackgroundColor, 1, {0x11, 0x22, 0x33, 0xFF}, {0x11, 0x22, 0x33}},
        {"RGBA", 0, 8, {0x11, 0x22, 0x33, 0x80}, {0x11, 0x22, 0x33, 0x80}},
        {"RGBA, transparent black", 0, 8, {0, 0, 0, 0}, {0x00, 0x00, 0x00, 0x00}},
    };
}

TEST(ColourCases, ReaderDecodesTheBytes) {
    // The tag code serves as the switch between the three-byte and the four-byte form, here and in
    // the writer's test.
    expectReaderDecodes<swf::Rgba>(colourCases(), [](auto& r, auto& c) {
        return c.code == C::SetBackgroundColor ? swf::readRgb(r) : swf::readRgba(r);
    });
}

TEST(ColourCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Rgba>(colourCases(), [](auto& w, auto& c) {
        c.code == C::SetBackgroundColor ? swf::appendRgb(w, c.value) : swf::appendRgba(w, c.value);
    });
}

TEST(Colours, AColourIsWhiteAndOpaqueUntilSet) {
    // The join draws an input without a background of its own on white.
    EXPECT_EQ(swf::Rgba{}, (swf::Rgba{0xFF, 0xFF, 0xFF, 0xFF}));
    // The two colours differ in alpha alone, so equality has to take alpha into account.
    EXPECT_NE(swf::Rgba{}, (swf::Rgba{0xFF, 0xFF, 0xFF, 0x00}));
}

// ---- tags of a field or two ----

// Each case read whole from its bytes and written back into them.
template <typename Structure>
void expectStructureCases(const std::vector<Case<Structure>>& cases) {
    // Works for any structure that lists its members in fields(); they are compared as a whole,
    // without an operator== on the structure.
    expectReaderDecodes<Structure>(
        cases, [](auto& r, auto&) { return swf::readStructure<Structure>(r); },
        [](const Structure& read, const Structure& expected) {
            EXPECT_TRUE(Structure::fields(read) == Structure::fields(expected));
        });
    expectWriterProduces<Structure>(cases, [](auto& w, auto& c) { swf::appendStructure(w, c.value); });
}

TEST(SmallTagCases, ReadAndWrittenWhole) {
    // 1000 is 0x03E8, stored as E8 03, and 60 is 3C 00.
    expectStructureCases<swf::ScriptLimits>(
        {{"ScriptLimits", C::ScriptLimits, 7, {1000, 60}, {0xE8, 0x03, 0x3C, 0x00}}});
    // The flags take four bytes, low byte first, before the name. An empty name is still written
    // as its terminator, which makes the shortest head five bytes.
    expectStructureCases<swf::AbcHead>(
        {{"DoABC's head", C::DoABC, 9, {1, "frame1"}, {0x01, 0x00, 0x00, 0x00, 'f', 'r', 'a', 'm', 'e', '1', 0x00}},
         {"DoABC's head without a name", C::DoABC, 9, {0, ""}, {0x00, 0x00, 0x00, 0x00, 0x00}}});
    expectStructureCases<swf::InitActionHead>({{"DoInitAction's head", C::DoInitAction, 6, {7}, {0x07, 0x00}}});
    expectStructureCases<swf::MetadataTag>({{"Metadata", C::Metadata, 8, {"<x/>"}, {'<', 'x', '/', '>', 0x00}}});
}

// ---- truncated bodies ----

struct TruncatedCase {
    const char* name;
    Bytes body;
    std::function<void(swf::ByteReader&)> read;
};

// Each body breaks off inside a field, and the reader must throw instead of returning a partly
// filled value.
TEST(TruncatedBodies, ThrowInEveryStructure) {
    // The bytes before the cut are valid, so that the intended field is the one that fails. The
    // layout case sets just the layout flag (0x20) and ends after one byte of the left margin; the
    // placement ends halfway through its depth; the labels case announces a label at frame 5 and
    // has no name for it.
    const TruncatedCase cases[] = {
        {"named IDs", {0x02, 0x00, 0x05, 0x00, 'B'}, [](auto& r) { swf::readNamedIds(r); }},
        {"imports", {'l', 'i', 'b', 0x00, 0x01}, [](auto& r) { swf::readImports(r, C::ImportAssets); }},
        {"imports' reserved bytes", {'l', 0x00, 0x01}, [](auto& r) { swf::readImports(r, C::ImportAssets2); }},
        {"edit text", {0x03, 0x00, 0x00, 0x81, 0x00, 0x02}, [](auto& r) { swf::readEditText(r); }},
        {"edit text layout", {0x03, 0x00, 0x00, 0x00, 0x20, 0x01, 0x02}, [](auto& r) { swf::readEditText(r); }},
        {"placement", {0x26, 0x03}, [](auto& r) { swf::readPlacement(r, C::PlaceObject2, 6); }},
        {"clip actions",
         {0x81, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04},
         [](auto& r) { swf::readPlacement(r, C::PlaceObject2, 6); }},
        {"button records", {0x01, 0x00, 0x0F, 0x02}, [](auto& r) { swf::readButton(r, C::DefineButton); }},
        {"button condition actions",
         {0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x06},
         [](auto& r) {
             // The record list is empty and ends at 5, and the action offset 3 counted from
             // position 3 leads to 6. The records are therefore read without trouble, and it is
             // the lone byte of the two-byte size that makes the second call throw.
             swf::Button b = swf::readButton(r, C::DefineButton2);
             swf::readButtonConditions(r, b);
         }},
        {"scenes", {0x01, 0x00, 'A'}, [](auto& r) { swf::readScenesAndLabels(r); }},
        {"labels", {0x00, 0x01, 0x05}, [](auto& r) { swf::readScenesAndLabels(r); }},
        {"frame label", {'a'}, [](auto& r) { swf::readFrameLabel(r); }},
        {"RGB", {0x11, 0x22}, [](auto& r) { swf::readRgb(r); }},
        {"RGBA", {0x11, 0x22, 0x33}, [](auto& r) { swf::readRgba(r); }},
        {"script limits", {0xE8, 0x03, 0x3C}, [](auto& r) { swf::readStructure<swf::ScriptLimits>(r); }},
        {"a DoABC name without its end",
         {0x01, 0x00, 0x00, 0x00, 'f'},
         [](auto& r) { swf::readStructure<swf::AbcHead>(r); }},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.body);
        EXPECT_THROW(c.read(r), swf::SwfError);
    }
}

}  // namespace
