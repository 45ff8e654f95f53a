// The structures tags share, each a table of (SWF version, value, bytes) cases that both sides
// pass: the reader turns the bytes into the value and the writer turns the value into the bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace C = swf::TagCode;

// One row of a table, used in both directions: the reader check compares the value and the writer
// check compares the bytes, so the two have to describe each other exactly. The code and version
// matter only to the structures whose lambdas pass them on.
template <typename Value>
struct Case {
    const char* name;
    std::uint16_t code;  // the tag the structure stands in, where it depends on it
    std::uint8_t version;
    Value value;
    Bytes bytes;
};

// Gets the whole case besides the reader, so a lambda can pick the layout from c.code or
// c.version. The callers spell out Value themselves, because the compiler can't deduce it from a
// lambda passed as a std::function.
template <typename Value>
using Reader = std::function<Value(swf::ByteReader&, const Case<Value>&)>;
template <typename Value>
using Writer = std::function<void(swf::ByteWriter&, const Case<Value>&)>;
// A comparison that reports its own failures. Values that hold spans need one of their own, since
// std::span has no ==.
template <typename Value>
using Same = std::function<void(const Value& read, const Value& expected)>;

// The comparison used when a table passes none. It relies on the type's own ==, and a failure says
// only that the values differ, not in which field.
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
        // Without a second argument positions count from the start of the body, which is what the
        // offsets in the expected values assume.
        swf::ByteReader r(c.bytes);
        const Value value = read(r, c);
        // Compared inside the loop, while the case's bytes that the spans of the read value may
        // point into are still alive.
        same(value, c.value);
        // A right value isn't enough: a reader that leaves bytes behind fails here. Bytes a
        // structure doesn't understand must therefore end up in the value, as the bytes after a
        // named ID list do.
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

// Copies a span into a vector, which can be compared with == and printed by gtest.
Bytes bytesOf(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }
// An absent span and an empty one both come out as an empty vector, so where the difference
// matters the caller has to compare has_value() as well.
Bytes bytesOf(const std::optional<std::span<const std::uint8_t>>& s) { return s ? bytesOf(*s) : Bytes{}; }

// Byte strings the values below point into.
const Bytes kStop = {0x07, 0x00};     // ActionStop, end of actions
const Bytes kPlay = {0x06, 0x00};     // ActionPlay, end of actions
const Bytes kEnd = {0x00};            // end of actions alone
const Bytes kTrailing = {0xAA, 0xBB};
// One blur filter: count, kind, blur x and y (16.16), passes.
const Bytes kBlur = {0x01, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01};

// Joins a braced list and any number of byte containers in the order given: concat({0x01}, kStop)
// is 01 07 00. The head has a parameter type of its own because a braced list can't be deduced as
// one of the parts.
template <typename... Parts>
Bytes concat(std::initializer_list<std::uint8_t> head, const Parts&... parts) {
    Bytes out(head);
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// ---- named IDs ----

swf::NamedIds namedIds(std::vector<swf::NamedId> entries, std::span<const std::uint8_t> after = {}) {
    // The third number of an entry is the offset of its ID in the body. After the two-byte count
    // the first ID stands at 2; an entry "Ball" takes 2 + 4 + 1 bytes, so the next one stands at
    // 9.
    swf::NamedIds list;
    list.entries = std::move(entries);
    list.after = after;
    return list;
}

void expectSameNamedIds(const swf::NamedIds& read, const swf::NamedIds& expected) {
    EXPECT_EQ(read.entries, expected.entries);
    EXPECT_EQ(bytesOf(read.after), bytesOf(expected.after));
    // The lists in the tables are whole, so a reader that marks the last name as missing is wrong
    // even when the entries match.
    EXPECT_FALSE(read.lastNameMissing);
}

// IDs are little-endian, so 0x0102 is written 02 01, and an empty name still takes its closing
// zero. In the SymbolClass row the count covers one entry and AA BB stays outside it, in the bytes
// after the list.
std::vector<Case<swf::NamedIds>> namedIdCases() {
    return {
        {"an empty list", C::ExportAssets, 10, namedIds({}), {0x00, 0x00}},
        {"two exports, one of an empty name", C::ExportAssets, 8, namedIds({{5, "Ball", 2}, {0x0102, "", 9}}),
         {0x02, 0x00, 0x05, 0x00, 'B', 'a', 'l', 'l', 0x00, 0x02, 0x01, 0x00}},
        {"a document class and bytes after the list", C::SymbolClass, 9, namedIds({{0, "Main", 2}}, kTrailing),
         {0x01, 0x00, 0x00, 0x00, 'M', 'a', 'i', 'n', 0x00, 0xAA, 0xBB}},
    };
}

TEST(NamedIdCases, ReaderDecodesTheBytes) {
    // Neither code nor version is passed: export lists and symbol classes share one layout.
    expectReaderDecodes<swf::NamedIds>(namedIdCases(), [](auto& r, auto&) { return swf::readNamedIds(r); },
                                       expectSameNamedIds);
}

TEST(NamedIdCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::NamedIds>(namedIdCases(), [](auto& w, auto& c) { swf::appendNamedIds(w, c.value); });
}

// The body lists ID 0 as "M" and ID 7 as "B", followed by one byte that belongs to no entry. Both
// operations may touch only the entries of the ID they are given.
TEST(NamedIds, DroppingAndRenumberingTheDocumentClassKeepTheRest) {
    const Bytes body = {0x02, 0x00, 0x00, 0x00, 'M', 0x00, 0x07, 0x00, 'B', 0x00, 0xAA};
    swf::ByteReader r(body);
    swf::NamedIds list = swf::readNamedIds(r);
    // The copy is renumbered and the original kept, so that ID 0 is still there for takeEntriesOf
    // below.
    swf::NamedIds renumbered = list;
    ASSERT_TRUE(swf::renumberEntriesOf(renumbered, 0, 0x0203));
    swf::ByteWriter w;
    swf::appendNamedIds(w, renumbered);
    EXPECT_EQ(w.buffer(), (Bytes{0x02, 0x00, 0x03, 0x02, 'M', 0x00, 0x07, 0x00, 'B', 0x00, 0xAA}));
    // The first call left no entry with ID 0, and finding none is reported as false.
    EXPECT_FALSE(swf::renumberEntriesOf(renumbered, 0, 1));

    // Entries are moved out: the result holds what was taken, and the list keeps the others.
    const std::vector<swf::NamedId> taken = swf::takeEntriesOf(list, 0);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "M");
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].id, 7);
}

TEST(NamedIds, ADamagedListKeepsWhatWasReadBeforeTheDamage) {
    const Bytes body = {0x03, 0x00, 0x05, 0x00, 'A', 0x00, 0x06, 0x00, 'B'};  // the second name is cut
    swf::ByteReader r(body);
    swf::NamedIds list;
    // The overload that fills a list of the caller's is needed here, as a returned list would be
    // lost with the exception.
    EXPECT_THROW(swf::readNamedIds(r, list), swf::SwfError);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0], (swf::NamedId{5, "A", 2}));
    EXPECT_EQ(list.entries[1].id, 6);
    // The count promises three entries. The second has its ID but no closing zero after its name,
    // so it is kept with ID 6 and marked by this flag, and the third is not reached.
    EXPECT_TRUE(list.lastNameMissing);
}

// ---- imports ----

swf::Imports imports(std::string_view url, std::array<std::uint8_t, 2> reserved, std::vector<swf::NamedId> names) {
    swf::Imports i;
    i.url = url;
    i.reserved = reserved;
    i.names = namedIds(std::move(names));
    return i;
}

// Only ImportAssets2 has the two reserved bytes. In the ImportAssets row the 01 00 after the URL
// is already the count, yet the reader is expected to leave {1, 0} in the value. ID offsets follow
// the layout: 8 bytes of URL and 2 of count give 10, while "a", its zero, 2 reserved bytes and 2
// of count give 6.
std::vector<Case<swf::Imports>> importCases() {
    return {
        {"ImportAssets", C::ImportAssets, 7, imports("lib.swf", {1, 0}, {{3, "Clip", 10}}),
         {'l', 'i', 'b', '.', 's', 'w', 'f', 0x00, 0x01, 0x00, 0x03, 0x00, 'C', 'l', 'i', 'p', 0x00}},
        {"ImportAssets2 with its reserved bytes", C::ImportAssets2, 8, imports("a", {1, 0}, {{7, "X", 6}}),
         {'a', 0x00, 0x01, 0x00, 0x01, 0x00, 0x07, 0x00, 'X', 0x00}},
        {"ImportAssets2 keeps other reserved bytes", C::ImportAssets2, 8, imports("", {0, 2}, {}),
         {0x00, 0x00, 0x02, 0x00, 0x00}},
    };
}

TEST(ImportCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::Imports>(
        importCases(), [](auto& r, auto& c) { return swf::readImports(r, c.code); },
        [](const swf::Imports& read, const swf::Imports& expected) {
            EXPECT_EQ(read.url, expected.url);
            // Compared for ImportAssets as well, where the value doesn't come from the bytes.
            EXPECT_EQ(read.reserved, expected.reserved);
            expectSameNamedIds(read.names, expected.names);
        });
}

TEST(ImportCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Imports>(importCases(),
                                       [](auto& w, auto& c) { swf::appendImports(w, c.code, c.value); });
}

// ---- edit texts ----

swf::EditText fontAndText() {
    swf::EditText t;
    t.id = 3;
    t.font = 2;
    t.fontOffset = 5;
    t.height = 240;
    t.variable = "v";
    t.initialText = "Hi";
    t.initialTextOffset = 11;
    return t;
}

// Turns on all 16 flag bits, so FF FF is followed by every optional field and a field read or
// written out of order shifts those behind it.
swf::EditText everyField() {
    swf::EditText t;
    t.id = 1;
    // The last number is the bit width of the coordinates. Signed 20 needs 6 bits, so the
    // rectangle takes 5 + 4 * 6 = 29 bits, padded to the four bytes 30 0A 00 A0.
    t.bounds = {0, 20, 0, 20, 6};
    t.wordWrap = t.multiline = t.password = t.readOnly = true;
    t.autoSize = t.noSelect = t.border = t.wasStatic = t.html = t.useOutlines = true;
    t.font = 0x0201;
    t.fontOffset = 8;
    t.fontClass = "F";
    t.height = 0x0100;
    t.color = swf::Rgba{0x10, 0x20, 0x30, 0x40};
    t.maxLength = 12;
    // The last number is signed: -2 is written FE FF.
    t.layout = swf::EditTextLayout{1, 2, 3, 4, -2};
    t.variable = "v";
    t.initialText = "<b>x</b>";
    t.initialTextOffset = 31;
    return t;
}

// Without a font there is no height in the bytes either. The variable name has no flag to leave it
// out, so an empty one still costs its zero byte at offset 5 and the text starts at 6.
swf::EditText htmlWithoutFont() {
    swf::EditText t;
    t.id = 9;
    t.html = true;
    t.initialText = "t";
    t.initialTextOffset = 6;
    return t;
}

std::vector<Case<swf::EditText>> editTextCases() {
    return {
        {"a font, a variable and a text", C::DefineEditText, 6, fontAndText(),
         {0x03, 0x00, 0x00, 0x81, 0x00, 0x02, 0x00, 0xF0, 0x00, 'v', 0x00, 'H', 'i', 0x00}},
        {"every field and every flag", C::DefineEditText, 10, everyField(),
         {0x01, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0xFF, 0xFF, 0x01, 0x02, 'F', 0x00, 0x00, 0x01,
          0x10, 0x20, 0x30, 0x40, 0x0C, 0x00, 0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0xFE, 0xFF,
          'v', 0x00, '<', 'b', '>', 'x', '<', '/', 'b', '>', 0x00}},
        {"an HTML text without a font or a variable", C::DefineEditText, 8, htmlWithoutFont(),
         {0x09, 0x00, 0x00, 0x80, 0x02, 0x00, 't', 0x00}},
    };
}

TEST(EditTextCases, ReaderDecodesTheBytes) {
    // Uses the plain == comparison, so the font and text offsets in the expected values count only
    // as far as that operator looks at them.
    expectReaderDecodes<swf::EditText>(editTextCases(), [](auto& r, auto&) { return swf::readEditText(r); });
}

TEST(EditTextCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::EditText>(editTextCases(), [](auto& w, auto& c) { swf::appendEditText(w, c.value); });
}

// ---- placements ----

swf::Matrix translation(std::int32_t x, std::int32_t y) {
    swf::Matrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

swf::Placement placeObject1() {
    swf::Placement p;
    p.depth = 1;
    p.character = 5;
    // Assigned although it holds the defaults: a matrix that is present and one that is absent are
    // different values. PlaceObject has no flag for it and takes the single byte 00 here.
    p.matrix = swf::Matrix{};
    return p;
}

// Gives flags 0x26: a name (0x20), a matrix (0x04) and a character (0x02). The character ID
// follows one byte of flags and two of depth, hence offset 3.
swf::Placement joinsClip() {
    swf::Placement p{3, 4, translation(100, 200), "Frame00", {}};
    p.characterOffset = 3;
    return p;
}

// Has a clip depth in place of a name, so the flags are 0x46: clip depth (0x40), matrix (0x04) and
// character (0x02).
swf::Placement joinsMask() {
    swf::Placement p{2, 1, swf::Matrix{}, {}, 3};
    p.characterOffset = 3;
    return p;
}

// Neither a character nor a matrix is set, and both must stay absent after reading: the flags 0x99
// announce only clip actions, a ratio, a colour transform and the move.
swf::Placement moveWithClipActions() {
    swf::Placement p;
    p.depth = 1;
    p.move = true;
    swf::ColorTransform cx;
    cx.hasMult = cx.hasAlpha = true;
    // The other multipliers keep their default of 256, which is 1.0, so alpha is halved. 256 needs
    // 10 signed bits; 2 flags, 4 bits of width and 4 * 10 bits make 46, padded to six bytes.
    cx.mult[3] = 128;
    p.colorTransform = cx;
    p.ratio = 7;
    p.clipActions = {{0x00000004, 0, kStop, 0}, {0x00020000, 0x41, kEnd, 0}};
    // One byte of flags, two of depth, six of colour transform and two of ratio come first.
    p.clipActionsOffset = 11;
    return p;
}

// The second flags byte is 0x7F: filters, blend mode, cache, class, image, visibility and
// background. The class name stands before the character, so the ID is at 2 + 2 + 2 = 6.
swf::Placement placeObject3() {
    swf::Placement p;
    p.depth = 5;
    p.className = "C";
    p.character = 8;
    p.characterOffset = 6;
    p.filters = kBlur;
    p.blendMode = 3;
    p.cacheAsBitmap = 1;
    p.hasImage = true;
    p.visible = 1;
    p.background = swf::Rgba{0x11, 0x22, 0x33, 0x44};
    return p;
}

// The field for all events is the union of those that follow: 0x00000004 and 0x00020000 give 04 00
// 02 00. The size of a key press action counts its key code too, so one byte of code makes a size
// of 2. The rows leave out where the code of a clip action stands, which has a test of its own
// below.
std::vector<Case<swf::Placement>> placementCases() {
    return {
        {"PlaceObject", C::PlaceObject, 1, placeObject1(), {0x05, 0x00, 0x01, 0x00, 0x00}},
        {"PlaceObject2 of a named clip, as the join makes it", C::PlaceObject2, 6, joinsClip(),
         {0x26, 0x03, 0x00, 0x04, 0x00, 0x12, 0x64, 0x64, 0x00, 'F', 'r', 'a', 'm', 'e', '0', '0', 0x00}},
        {"PlaceObject2 of a mask, as the join makes it", C::PlaceObject2, 6, joinsMask(),
         {0x46, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00}},
        {"PlaceObject2 moving with a colour transform, a ratio and clip actions", C::PlaceObject2, 6,
         moveWithClipActions(),
         concat({0x99, 0x01, 0x00, 0x69, 0x00, 0x40, 0x10, 0x02, 0x00, 0x07, 0x00,  // head
                 0x00, 0x00, 0x04, 0x00, 0x02, 0x00,                                // reserved, all events
                 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
                kStop,
                Bytes{0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41}, kEnd,  // key press and its code
                Bytes{0x00, 0x00, 0x00, 0x00})},
        {"PlaceObject2 with clip actions of 16-bit events", C::PlaceObject2, 5,
         [] {
             // Before version 6 the event fields and the closing zero have 16 bits instead of 32,
             // while the size stays at 32. That is why this row must be read and written with its
             // own version.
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
         placeObject3(),
         concat({0x02, 0x7F, 0x05, 0x00, 'C', 0x00, 0x08, 0x00}, kBlur, Bytes{0x03, 0x01, 0x01, 0x11, 0x22, 0x33, 0x44})},
    };
}

// Goes field by field so that a failure names the field that differs.
void expectSamePlacement(const swf::Placement& read, const swf::Placement& expected) {
    EXPECT_EQ(read.depth, expected.depth);
    EXPECT_EQ(read.move, expected.move);
    EXPECT_EQ(read.character, expected.character);
    EXPECT_EQ(read.characterOffset, expected.characterOffset);
    EXPECT_TRUE(read.matrix == expected.matrix);
    EXPECT_TRUE(read.colorTransform == expected.colorTransform);
    EXPECT_EQ(read.ratio, expected.ratio);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.clipDepth, expected.clipDepth);
    EXPECT_EQ(read.className, expected.className);
    // bytesOf turns missing filters into an empty vector, so presence has to be compared apart
    // from the content.
    EXPECT_EQ(read.filters.has_value(), expected.filters.has_value());
    EXPECT_EQ(bytesOf(read.filters), bytesOf(expected.filters));
    EXPECT_EQ(read.blendMode, expected.blendMode);
    EXPECT_EQ(read.cacheAsBitmap, expected.cacheAsBitmap);
    EXPECT_EQ(read.hasImage, expected.hasImage);
    EXPECT_EQ(read.visible, expected.visible);
    EXPECT_TRUE(read.background == expected.background);
    EXPECT_TRUE(read.clipActions == expected.clipActions);
    EXPECT_EQ(read.clipActionsOffset, expected.clipActionsOffset);
}

TEST(PlacementCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::Placement>(
        placementCases(), [](auto& r, auto& c) { return swf::readPlacement(r, c.code, c.version); },
        expectSamePlacement);
}

TEST(PlacementCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::Placement>(
        placementCases(), [](auto& w, auto& c) { swf::appendPlacement(w, c.value, c.code, c.version); });
}

TEST(PlacementCases, TheJoinsPlaceObject2WritesThroughTheWriter) {
    for (const auto& c : placementCases()) {
        // Rows are picked by the wording of their names. Renaming one takes it out of this test
        // without a failure.
        if (std::string_view(c.name).find("as the join makes it") == std::string_view::npos) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(swf::placeObject2(c.value), c.bytes);
    }
}

TEST(PlacementCases, ClipActionsKnowWhereTheirCodeStands) {
    // Index 3 is the row with two 32-bit clip actions, so the order of the table matters. The case
    // is copied out because the vector it comes from is gone after this line.
    const Case<swf::Placement> c = placementCases()[3];
    // The second argument is the position of the first byte, so the offsets below come out as 1000
    // plus the position in the body.
    swf::ByteReader r(c.bytes, 1000);
    const swf::Placement p = swf::readPlacement(r, c.code, c.version);
    ASSERT_EQ(p.clipActions.size(), 2u);
    // The clip actions start at 11; 2 reserved bytes, 4 for all events, 4 for this event and 4 for
    // its size lead to 25.
    EXPECT_EQ(p.clipActions[0].actionsOffset, 1000u + 25);
    EXPECT_EQ(p.clipActions[1].actionsOffset, 1000u + 36);  // after the key code
}

// ---- buttons ----

swf::Button buttonWithActions() {
    swf::Button b;
    b.id = 1;
    b.records.push_back({0x0F, 2, 3, 1, swf::Matrix{}, {}, {}, {}});
    b.actions = kStop;
    b.actionsAt = 9;
    return b;
}

swf::Button buttonWithConditions() {
    swf::Button b;
    b.id = 1;
    b.trackAsMenu = true;
    // Counted from the field itself, which stands at 3, so the condition actions start at 13.
    b.actionOffset = 10;
    b.records.push_back({0x08, 3, 6, 2, swf::Matrix{}, swf::ColorTransform{.hasAlpha = true}, {}, {}});
    // A condition action holds its size, its conditions and its code. The first one's size of 6
    // leads from 13 to the next at 19, and the last one has size 0. Their code therefore starts at
    // 17 and 23.
    b.conditions = {{0x0008, kStop, 17}, {0x0001, kPlay, 23}};
    return b;
}

// States 0x38 combine one button state with the flags for filters (0x10) and a blend mode (0x20).
// The action offset stays 0 because no condition actions follow.
swf::Button buttonWithFilters() {
    swf::Button b;
    b.id = 4;
    b.records.push_back({0x38, 5, 6, 1, swf::Matrix{}, swf::ColorTransform{.hasAlpha = true}, kBlur, 2});
    return b;
}

std::vector<Case<swf::Button>> buttonCases() {
    return {
        {"DefineButton with its actions", C::DefineButton, 3, buttonWithActions(),
         concat({0x01, 0x00, 0x0F, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00}, kStop)},
        {"DefineButton2 with two condition actions", C::DefineButton2, 6, buttonWithConditions(),
         concat({0x01, 0x00, 0x01, 0x0A, 0x00, 0x08, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,  // records
                 0x06, 0x00, 0x08, 0x00},
                kStop, Bytes{0x00, 0x00, 0x01, 0x00}, kPlay)},
        {"DefineButton2 with filters and a blend mode, without condition actions", C::DefineButton2, 8,
         buttonWithFilters(),
         concat({0x04, 0x00, 0x00, 0x00, 0x00, 0x38, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00}, kBlur, Bytes{0x02, 0x00})},
    };
}

void expectSameButton(const swf::Button& read, const swf::Button& expected) {
    EXPECT_EQ(read.id, expected.id);
    EXPECT_EQ(read.trackAsMenu, expected.trackAsMenu);
    EXPECT_EQ(read.actionOffset, expected.actionOffset);
    // Stops the comparison of this button, since the loop below indexes both lists by one size.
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
    // A different number of conditions is reported above without stopping, so the loop goes only
    // as far as both lists reach.
    for (std::size_t i = 0; i < std::min(read.conditions.size(), expected.conditions.size()); ++i)
        EXPECT_EQ(read.conditions[i].actionsAt, expected.conditions[i].actionsAt);
}

TEST(ButtonCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::Button>(
        buttonCases(),
        [](auto& r, auto& c) {
            swf::Button b = swf::readButton(r, c.code);
            // For DefineButton2 readButton stops after the records, and this second call takes the
            // rest. Without it the check for the end of the bytes would fail.
            if (c.code == C::DefineButton2) swf::readButtonConditions(r, b);
            return b;
        },
        expectSameButton);
}

TEST(ButtonCases, WriterProducesTheBytes) {
    // The writer needs one call for both tags, condition actions included.
    expectWriterProduces<swf::Button>(buttonCases(), [](auto& w, auto& c) { swf::appendButton(w, c.value, c.code); });
}

TEST(ButtonCases, ADamagedConditionActionKeepsTheWholeOnesBeforeIt) {
    Bytes body = buttonCases()[1].bytes;
    body[13] = 0x40;  // the first record's size now runs past the tag
    swf::ByteReader r(body);
    swf::Button b = swf::readButton(r, C::DefineButton2);
    EXPECT_THROW(swf::readButtonConditions(r, b), swf::SwfError);
    // The size of 64 reaches from 13 to 77 in a body of 25 bytes, so not even the first action is
    // whole.
    EXPECT_TRUE(b.conditions.empty());

    body = buttonCases()[1].bytes;
    body.resize(body.size() - 4);  // the second record loses its conditions and code
    // Leaves the second action its size of 0 and a single byte of its conditions.
    body.push_back(0x00);
    swf::ByteReader cut(body);
    b = swf::readButton(cut, C::DefineButton2);
    EXPECT_THROW(swf::readButtonConditions(cut, b), swf::SwfError);
    // The button is filled in place, so the first action outlives the exception.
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

// Frame numbers and counts take seven bits a byte, low bits first, with the high bit set when more
// follow. Frame 200 is C8 01: 0x48 + 1 * 128.
std::vector<Case<swf::ScenesAndLabels>> sceneCases() {
    return {
        {"one scene, no labels", C::DefineSceneAndFrameLabelData, 9, scenesAndLabels({{0, "Scene 1"}}, {}),
         {0x01, 0x00, 'S', 'c', 'e', 'n', 'e', ' ', '1', 0x00, 0x00}},
        {"two scenes and a label at frame 200", C::DefineSceneAndFrameLabelData, 10,
         scenesAndLabels({{0, "A"}, {10, "B"}}, {{200, "go"}}),
         {0x02, 0x00, 'A', 0x00, 0x0A, 'B', 0x00, 0x01, 0xC8, 0x01, 'g', 'o', 0x00}},
    };
}

TEST(SceneCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::ScenesAndLabels>(
        sceneCases(), [](auto& r, auto&) { return swf::readScenesAndLabels(r); },
        [](const swf::ScenesAndLabels& read, const swf::ScenesAndLabels& expected) {
            EXPECT_EQ(read.scenes.entries, expected.scenes.entries);
            EXPECT_EQ(read.labels.entries, expected.labels.entries);
            EXPECT_FALSE(read.scenes.lastNameMissing || read.labels.lastNameMissing);
        });
}

TEST(SceneCases, WriterProducesTheBytes) {
    expectWriterProduces<swf::ScenesAndLabels>(sceneCases(),
                                               [](auto& w, auto& c) { swf::appendScenesAndLabels(w, c.value); });
}

// The byte after the name is optional, and its absence is a value of its own: {} writes nothing
// while 0 writes 00. A reader that took the two as equal would lose a byte when writing back.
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

// Presence alone isn't enough, since a byte of 0 doesn't count as an anchor.
TEST(FrameLabels, OnlyTheByteOneMakesANamedAnchor) {
    EXPECT_TRUE((swf::FrameLabel{"a", 1}.namedAnchor()));
    EXPECT_FALSE((swf::FrameLabel{"a", 0}.namedAnchor()));
    EXPECT_FALSE((swf::FrameLabel{"a", {}}.namedAnchor()));
}

// ---- colours ----

// code: SetBackgroundColor for RGB, 0 for RGBA.
std::vector<Case<swf::Rgba>> colourCases() {
    return {
        {"RGB, opaque", C::SetBackgroundColor, 1, {0x11, 0x22, 0x33, 0xFF}, {0x11, 0x22, 0x33}},
        {"RGBA", 0, 8, {0x11, 0x22, 0x33, 0x80}, {0x11, 0x22, 0x33, 0x80}},
        {"RGBA, transparent black", 0, 8, {0, 0, 0, 0}, {0x00, 0x00, 0x00, 0x00}},
    };
}

TEST(ColourCases, ReaderDecodesTheBytes) {
    expectReaderDecodes<swf::Rgba>(colourCases(), [](auto& r, auto& c) {
        // Three bytes carry no alpha, so readRgb has to fill in 0xFF, and appendRgb leaves it out
        // again.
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
    // Differs in alpha alone, so a comparison that ignored alpha would fail here.
    EXPECT_NE(swf::Rgba{}, (swf::Rgba{0xFF, 0xFF, 0xFF, 0x00}));
}

// ---- truncated bodies ----

struct TruncatedCase {
    const char* name;
    Bytes body;
    std::function<void(swf::ByteReader&)> read;
};

// The cuts fall inside a field or just before one that is due. In the layout row the flag 0x20
// promises nine bytes and two follow; in the labels row a frame number has no name after it.
TEST(TruncatedBodies, ThrowInEveryStructure) {
    const TruncatedCase cases[] = {
        {"named IDs", {0x02, 0x00, 0x05, 0x00, 'B'}, [](auto& r) { swf::readNamedIds(r); }},
        {"imports", {'l', 'i', 'b', 0x00, 0x01}, [](auto& r) { swf::readImports(r, C::ImportAssets); }},
        {"imports' reserved bytes", {'l', 0x00, 0x01}, [](auto& r) { swf::readImports(r, C::ImportAssets2); }},
        {"edit text", {0x03, 0x00, 0x00, 0x81, 0x00, 0x02}, [](auto& r) { swf::readEditText(r); }},
        {"edit text layout", {0x03, 0x00, 0x00, 0x00, 0x20, 0x01, 0x02}, [](auto& r) { swf::readEditText(r); }},
        {"placement", {0x26, 0x03}, [](auto& r) { swf::readPlacement(r, C::PlaceObject2, 6); }},
        {"clip actions", {0x81, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04},
         [](auto& r) { swf::readPlacement(r, C::PlaceObject2, 6); }},
        {"button records", {0x01, 0x00, 0x0F, 0x02}, [](auto& r) { swf::readButton(r, C::DefineButton); }},
        {"button condition actions", {0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x06},
         [](auto& r) {
             // The records end properly here: offset 3 counted from position 3 leads to 6, where
             // only half of a size field is left for the second call to fail on.
             swf::Button b = swf::readButton(r, C::DefineButton2);
             swf::readButtonConditions(r, b);
         }},
        {"scenes", {0x01, 0x00, 'A'}, [](auto& r) { swf::readScenesAndLabels(r); }},
        {"labels", {0x00, 0x01, 0x05}, [](auto& r) { swf::readScenesAndLabels(r); }},
        {"frame label", {'a'}, [](auto& r) { swf::readFrameLabel(r); }},
        {"RGB", {0x11, 0x22}, [](auto& r) { swf::readRgb(r); }},
        {"RGBA", {0x11, 0x22, 0x33}, [](auto& r) { swf::readRgba(r); }},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.body);
        EXPECT_THROW(c.read(r), swf::SwfError);
    }
}

}  // namespace
