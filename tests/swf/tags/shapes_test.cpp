// SPDX-License-Identifier: GPL-3.0-or-later
// A shape's outline records and style arrays, and a morph shape's style arrays, each a table of (value, bytes) cases
// that both sides pass: the reader turns the bytes into the values and the writer turns the values into the bytes. The
// outline's bits are laid out by hand, as a string of 0s and 1s.
#include <gtest/gtest.h>

#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "file/rect.h"
#include "join/made_tags.h"
#include "tags/morph_styles.h"
#include "tags/shape_records.h"
#include "tags/shape_styles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace sc = swf::style_change;

// Bits written most significant first, spaces ignored, the last byte padded with zeros.
Bytes bits(std::string_view text) {
    Bytes out;
    int count = 0;
    for (const char c : text) {
        if (c == ' ') continue;
        // Every eighth bit opens a new zero byte, so padding needs no further step. "0 10000" has
        // six bits and gives the single byte 0x40; any character other than a space or a 1 counts
        // as a 0.
        if (count % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= std::uint8_t(0x80 >> (count % 8));
        ++count;
    }
    return out;
}

// ---- outline records ----

struct RecordsCase {
    const char* name;
    // The widths stand outside the records, because a style change does not say how many bits its
    // indexes take; reader and writer must be given the same ones.
    swf::StyleIndexBits widths;
    std::vector<swf::ShapeRecord> records;
    Bytes bytes;
};

swf::StyleChange allPicksAndAMove() {
    swf::StyleChange c;
    c.flags = sc::Move | sc::FillStyle0 | sc::FillStyle1 | sc::LineStyle;
    // Two signed bits are just enough: 1 is 01 and -2 is 10. In the bit string the flags 01111
    // come first, then this width as 00010, the move, and the picks in the order fill 0, fill 1,
    // line.
    c.moveBits = 2;
    c.moveX = 1;
    c.moveY = -2;
    c.fillStyle0 = 1;
    c.fillStyle1 = 2;
    c.lineStyle = 1;
    return c;
}

swf::StyleChange only(unsigned flags, std::uint32_t lineStyle = 0) {
    swf::StyleChange c;
    // Only the given flags are set, so the writer puts out no index for a pick that is not
    // flagged, and the other fields keep their defaults.
    c.flags = flags;
    c.lineStyle = lineStyle;
    return c;
}

// An edge stores its width less 2. Here 5 needs four signed bits (0101) and -3 is 1101, so the
// width field holds 2, written 0010.
const swf::StraightEdge kGeneralLine{.bits = 4, .general = true, .dx = 5, .dy = -3};
// With dx zero a single delta is stored: -4 is 100 in three bits, and the width field holds 3 - 2
// = 1. dx keeps its default of 0, which the comparison of whole records relies on.
const swf::StraightEdge kVerticalLine{.bits = 3, .general = false, .vertical = true, .dy = -4};
const swf::StraightEdge kHorizontalLine{.bits = 2, .general = false, .dx = 1, .dy = 0};
// The largest delta sets the width for all four: 15 needs five signed bits, 01111. The control
// deltas come before the anchor deltas, and -1 fills its five bits with ones.
const swf::CurvedEdge kCurve{.bits = 5, .cx = 10, .cy = -1, .ax = 0, .ay = 15};

const std::vector<RecordsCase>& recordsCases() {
    // Built once on first use and handed out by reference, so the reader's and the writer's tests
    // go through the very same cases. The case with new styles has no end record, because the
    // style arrays would come before any further record.
    static const std::vector<RecordsCase> cases = {
        {"a move, both fills and a line, then the end",
         {2, 1},
         {allPicksAndAMove(), swf::ShapeEnd{}},
         bits("0 01111 00010 01 10 01 10 1  0 00000")},
        {"a line style alone", {2, 1}, {only(sc::LineStyle, 1), swf::ShapeEnd{}}, bits("0 01000 1  0 00000")},
        {"new style arrays follow, from a byte boundary", {2, 1}, {only(sc::NewStyles)}, bits("0 10000")},
        {"a line of both deltas", {0, 0}, {kGeneralLine, swf::ShapeEnd{}}, bits("1 1 0010 1 0101 1101  0 00000")},
        {"a vertical line", {0, 0}, {kVerticalLine, swf::ShapeEnd{}}, bits("1 1 0001 0 1 100  0 00000")},
        {"a horizontal line", {0, 0}, {kHorizontalLine, swf::ShapeEnd{}}, bits("1 1 0000 0 0 01  0 00000")},
        {"a curve", {0, 0}, {kCurve, swf::ShapeEnd{}}, bits("1 0 0011 01010 11111 00000 01111  0 00000")},
    };
    return cases;
}

TEST(ShapeRecordCases, ReaderDecodesTheBits) {
    for (const RecordsCase& c : recordsCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.bytes);
        swf::BitReader b(r);
        // One BitReader serves all records of a case, since a record may begin in the middle of a
        // byte. The first case takes 20 bits for the style change and 6 for the end.
        for (const swf::ShapeRecord& expected : c.records) EXPECT_TRUE(swf::readShapeRecord(b, c.widths) == expected);
        // Holds although the last byte has unused bits: 26 bits fill three bytes and 2 bits of a
        // fourth, and that byte has already been taken from the ByteReader.
        EXPECT_TRUE(r.atEnd());
    }
}

TEST(ShapeRecordCases, WriterProducesTheBits) {
    for (const RecordsCase& c : recordsCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteWriter w;
        for (const swf::ShapeRecord& record : c.records) swf::appendShapeRecord(w, record, c.widths);
        // Without the flush the last, partly filled byte would not be in the buffer. It comes
        // after the loop because records follow each other without alignment.
        w.flushBits();
        EXPECT_EQ(w.buffer(), c.bytes);
    }
}

TEST(ShapeRecordCases, TheBuildersTakeTheSmallestWidths) {
    EXPECT_TRUE(swf::straightEdge(5, -3, swf::LineForm::General) == kGeneralLine);
    // With the shortest form, a zero dx gives the vertical edge and a zero dy the horizontal one;
    // the general form above keeps both deltas.
    EXPECT_TRUE(swf::straightEdge(0, -4, swf::LineForm::Shortest) == kVerticalLine);
    EXPECT_TRUE(swf::straightEdge(1, 0, swf::LineForm::Shortest) == kHorizontalLine);
    EXPECT_TRUE(swf::curvedEdge(10, -1, 0, 15) == kCurve);
    // The flags passed in leave out Move, yet the result must equal a record that has it, so the
    // builder adds that flag itself. It also works out moveBits, while the style picks are left to
    // the caller.
    swf::StyleChange move = swf::styleChangeWithMove(sc::FillStyle0 | sc::FillStyle1 | sc::LineStyle, 1, -2);
    move.fillStyle0 = 1;
    move.fillStyle1 = 2;
    move.lineStyle = 1;
    EXPECT_TRUE(move == allPicksAndAMove());
    // A move to (0, 0) can do with no bits at all. The fourth argument 0 allows that; when it is
    // left out, the width comes out as 1.
    EXPECT_EQ(swf::styleChangeWithMove(0, 0, 0, 0).moveBits, 0u);
    EXPECT_EQ(swf::styleChangeWithMove(0, 0, 0).moveBits, 1u);
}

TEST(ShapeRecordCases, StyleIndexBitsShareAByte) {
    // The fill width is in the upper four bits and the line width in the lower four: 0x21 gives 2
    // and 1.
    const Bytes byte = {0x21};
    swf::ByteReader r(byte);
    const swf::StyleIndexBits widths = swf::readStyleIndexBits(r);
    EXPECT_EQ(widths.fill, 2u);
    EXPECT_EQ(widths.line, 1u);
    swf::ByteWriter w;
    swf::appendStyleIndexBits(w, widths);
    EXPECT_EQ(w.buffer(), byte);
}

// ---- style arrays ----

struct StylesCase {
    const char* name;
    // Selects the layout of the bytes: 1 and 2 store RGB, 3 adds alpha, and 4 also gives line
    // styles their flags. The number is that of the DefineShape tag.
    swf::ShapeVersion version;
    swf::ShapeStyles styles;
    Bytes bytes;
};

swf::FillStyle solid(swf::Rgba color) {
    swf::FillStyle f;
    f.color = color;
    return f;
}

swf::LineStyle line(std::uint16_t width, swf::Rgba color) {
    swf::LineStyle l;
    l.width = width;
    l.color = color;
    return l;
}

swf::ShapeStyles styles(std::vector<swf::FillStyle> fills, std::vector<swf::LineStyle> lines,
                        bool fillsExtended = false, bool linesExtended = false) {
    swf::ShapeStyles s;
    s.fills = std::move(fills);
    s.lines = std::move(lines);
    // Records which form a count had in the bytes. A count of 1 fits in one byte, so without this
    // flag the writer could not tell that the long form 0xFF 0x01 0x00 was used.
    s.fillCountExtended = fillsExtended;
    s.lineCountExtended = linesExtended;
    return s;
}

const Bytes kTwoStops = {0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF};  // RGB stops: red at 0, blue at 255
// With alpha a stop takes five bytes, a position and RGBA, as against four in the RGB stops above.
// Position 0x80 is about halfway along.
const Bytes kOneStopWithAlpha = {0x80, 0x11, 0x22, 0x33, 0x44};

swf::FillStyle gradient(std::uint8_t type, std::uint8_t head, const Bytes& records, std::int16_t focal = 0) {
    swf::FillStyle f;
    f.type = type;
    // The stops stay raw bytes, and head must agree with them: 0x02 goes with two RGB stops in 8
    // bytes, 0x01 with one RGBA stop in 5. Only type 0x13 has a focal point in its bytes.
    f.gradient = {head, records, focal};
    return f;
}

swf::FillStyle bitmap(std::uint16_t id, std::size_t at) {
    swf::FillStyle f;
    f.type = 0x41;  // clipped
    f.bitmap = id;
    // Position of the ID's first byte in the bytes read. In the DefineShape4 case the count takes
    // 1 byte, the gradient 10 and the type 1, so the ID is at 12.
    f.bitmapAt = at;
    return f;
}

swf::LineStyle miterLineWithFill() {
    swf::LineStyle l;
    l.width = 40;
    l.flags = 0x28;  // miter join, a fill
    // In 8.8 fixed point this is 3.0, stored low byte first as 0x00 0x03. It is in the bytes only
    // because of the miter join in the flags; likewise the fill takes the place of the line's
    // colour, which keeps its default.
    l.miterLimit = 0x0300;
    l.fill = solid({0xAA, 0xBB, 0xCC, 0xDD});
    return l;
}

swf::LineStyle lineStyle2(swf::Rgba color) {
    swf::LineStyle l = line(1, color);
    // The second flags byte is separate from the first. With flags at 0 there is neither a miter
    // limit nor a fill, so the colour follows directly.
    l.flags2 = 0x01;  // end caps
    return l;
}

const std::vector<StylesCase>& stylesCases() {
    // In the versions without alpha the expected colours end in 0xFF although no byte stands for
    // it: the reader fills it in and the writer drops it. A matrix left at its default takes the
    // single byte 0x00.
    static const std::vector<StylesCase> cases = {
        {"DefineShape: an RGB fill and line",
         {1},
         styles({solid({0x11, 0x22, 0x33, 0xFF})}, {line(20, {0x44, 0x55, 0x66, 0xFF})}),
         {0x01, 0x00, 0x11, 0x22, 0x33, 0x01, 0x14, 0x00, 0x44, 0x55, 0x66}},
        {"DefineShape3: colours with alpha",
         {3},
         styles({solid({0x11, 0x22, 0x33, 0x80})}, {line(20, {0x44, 0x55, 0x66, 0x77})}),
         {0x01, 0x00, 0x11, 0x22, 0x33, 0x80, 0x01, 0x14, 0x00, 0x44, 0x55, 0x66, 0x77}},
        {"DefineShape2: a linear gradient, no lines",
         {2},
         styles({gradient(0x10, 0x02, kTwoStops)}, {}),
         {0x01, 0x10, 0x00, 0x02, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00}},
        {"DefineShape4: a focal gradient, a bitmap, a mitered line with a fill and a plain one",
         {4},
         styles({gradient(0x13, 0x01, kOneStopWithAlpha, 0x0080), bitmap(0x0102, 12)},
                {miterLineWithFill(), lineStyle2({1, 2, 3, 4})}),
         {0x02, 0x13, 0x00, 0x01, 0x80, 0x11, 0x22, 0x33, 0x44, 0x80, 0x00,        // the gradient
          0x41, 0x02, 0x01, 0x00,                                                  // the bitmap
          0x02, 0x28, 0x00, 0x28, 0x00, 0x00, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0xDD,  // the mitered line
          0x01, 0x00, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04}},
        {"DefineShape2: counts in their extended form",
         {2},
         styles({solid({1, 2, 3, 0xFF})}, {}, true, true),
         {0xFF, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0xFF, 0x00, 0x00}},
    };
    return cases;
}

void expectSameFill(const swf::FillStyle& read, const swf::FillStyle& expected) {
    EXPECT_EQ(read.type, expected.type);
    EXPECT_EQ(read.color, expected.color);
    EXPECT_TRUE(read.matrix == expected.matrix);
    EXPECT_EQ(read.gradient.head, expected.gradient.head);
    // The stops are copied into vectors on both sides so that they are compared by content.
    EXPECT_EQ(Bytes(read.gradient.records.begin(), read.gradient.records.end()),
              Bytes(expected.gradient.records.begin(), expected.gradient.records.end()));
    EXPECT_EQ(read.gradient.focalPoint, expected.gradient.focalPoint);
    EXPECT_EQ(read.bitmap, expected.bitmap);
    EXPECT_EQ(read.bitmapAt, expected.bitmapAt);
}

TEST(ShapeStyleCases, ReaderDecodesTheBytes) {
    for (const StylesCase& c : stylesCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.bytes);
        const swf::ShapeStyles read = swf::readShapeStyles(r, c.version);
        // Shows that the arrays took exactly the bytes of the case; a field read too short could
        // otherwise go unnoticed at the end.
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(read.fillCountExtended, c.styles.fillCountExtended);
        EXPECT_EQ(read.lineCountExtended, c.styles.lineCountExtended);
        // The sizes are asserted before the loop, which uses one index for both lists.
        ASSERT_EQ(read.fills.size(), c.styles.fills.size());
        for (std::size_t i = 0; i < read.fills.size(); ++i) expectSameFill(read.fills[i], c.styles.fills[i]);
        ASSERT_EQ(read.lines.size(), c.styles.lines.size());
        for (std::size_t i = 0; i < read.lines.size(); ++i) {
            const swf::LineStyle &a = read.lines[i], &b = c.styles.lines[i];
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_EQ(a.flags2, b.flags2);
            EXPECT_EQ(a.miterLimit, b.miterLimit);
            // Asserted so that both fills are present, or neither is, before the next line
            // dereferences them.
            ASSERT_EQ(a.fill.has_value(), b.fill.has_value());
            if (a.fill) expectSameFill(*a.fill, *b.fill);
        }
    }
}

TEST(ShapeStyleCases, WriterProducesTheBytes) {
    for (const StylesCase& c : stylesCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteWriter w;
        swf::appendShapeStyles(w, c.styles, c.version);
        EXPECT_EQ(w.buffer(), c.bytes);
    }
}

TEST(ShapeStyles, ALongListTakesTheExtendedCountWhereTheShapeAllowsIt) {
    // The extended flags stay false here, so it is the length of 300 that makes the writer choose
    // the long form; one byte cannot hold it.
    const swf::ShapeStyles many = styles(std::vector<swf::FillStyle>(300, solid({})), {});
    for (const int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        swf::ByteWriter w;
        swf::appendShapeStyles(w, many, {version});
        ASSERT_GE(w.buffer().size(), 3u);
        EXPECT_EQ(w.buffer()[0], 0xFF);
        // The count follows the 0xFF marker low byte first: 300 is 0x012C, so the bytes are 0x2C
        // and 0x01.
        EXPECT_EQ(w.buffer()[1] | w.buffer()[2] << 8, 300);
        swf::ByteReader r(w.buffer());
        EXPECT_EQ(swf::readShapeStyles(r, {version}).fills.size(), 300u);
    }
}

TEST(ShapeStyles, AFillOfAnUnknownTypeIsRefused) {
    const Bytes body = {0x01, 0x20};
    swf::ByteReader r(body);
    EXPECT_THROW(swf::readShapeStyles(r, {3}), swf::SwfError);
}

// ---- morph style arrays ----

struct MorphStylesCase {
    const char* name;
    // Changes only the lines: when true, two bytes of flags follow the widths, with a miter limit
    // and a fill if the flags ask for them. The fills have one layout for both tags.
    bool lineStyle2;  // DefineMorphShape2
    swf::MorphStyles styles;
    Bytes bytes;
};

swf::MorphFillStyle morphSolid(swf::Rgba start, swf::Rgba end) {
    swf::MorphFillStyle f;
    f.startColor = start;
    // Both colours carry alpha in either morph tag, so a solid fill is one type byte and eight
    // colour bytes.
    f.endColor = end;
    return f;
}

swf::MorphLineStyle morphLine(std::uint16_t startWidth, std::uint16_t endWidth, swf::Rgba start, swf::Rgba end) {
    swf::MorphLineStyle l;
    l.startWidth = startWidth;
    l.endWidth = endWidth;
    l.startColor = start;
    l.endColor = end;
    return l;
}

// One morph stop takes ten bytes: position and RGBA at the start, then position and RGBA at the
// end.
const Bytes kMorphStop = {0x00, 0x11, 0x22, 0x33, 0x44, 0xFF, 0x55, 0x66, 0x77, 0x88};  // from 0 to 255

const std::vector<MorphStylesCase>& morphStylesCases() {
    static const std::vector<MorphStylesCase> cases = [] {
        swf::MorphFillStyle focal;
        focal.type = 0x13;
        // The last two values are the start and end focal points, written low byte first as 0x80
        // 0x00 and 0x00 0x01.
        focal.gradient = {0x01, kMorphStop, 0x0080, 0x0100};
        swf::MorphFillStyle bitmap;
        bitmap.type = 0x41;
        bitmap.bitmap = 0x0102;
        // One count byte, 18 bytes of gradient (type, two matrices, head, ten for the stop, four
        // for the focal points) and the bitmap's type byte come before the ID: 1 + 18 + 1 = 20.
        bitmap.bitmapAt = 20;
        swf::MorphLineStyle mitered = morphLine(20, 40, {}, {});
        // In this line's bytes 0x28 appears twice: first as the low byte of the end width 40, then
        // as these flags. The colours keep their defaults, because the fill is stored in their
        // place.
        mitered.flags = 0x28;  // miter join, a fill
        mitered.miterLimit = 0x0300;
        mitered.fill = morphSolid({0xAA, 0xBB, 0xCC, 0xDD}, {0x11, 0x22, 0x33, 0x44});
        swf::MorphLineStyle capped = morphLine(1, 2, {1, 2, 3, 4}, {5, 6, 7, 8});
        capped.flags2 = 0x01;
        swf::MorphStyles extended;
        extended.fills = {morphSolid({1, 2, 3, 4}, {5, 6, 7, 8})};
        // Both counts are short enough for one byte, so these flags alone call for the long form.
        // The empty line list then takes three bytes, 0xFF 0x00 0x00.
        extended.fillCountExtended = extended.lineCountExtended = true;
        return std::vector<MorphStylesCase>{
            {"DefineMorphShape: a fill and a line, each from one colour to another",
             false,
             {{morphSolid({0x11, 0x22, 0x33, 0x44}, {0x55, 0x66, 0x77, 0x88})},
              {morphLine(20, 40, {0xAA, 0xBB, 0xCC, 0xDD}, {1, 2, 3, 4})}},
             {0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,  // the fill
              0x01, 0x14, 0x00, 0x28, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01, 0x02, 0x03, 0x04}},
            {"DefineMorphShape: a focal gradient and a bitmap, no lines",
             false,
             {{focal, bitmap}, {}},
             {0x02, 0x13, 0x00, 0x00, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0xFF, 0x55, 0x66, 0x77, 0x88,  // the gradient
              0x80, 0x00, 0x00, 0x01,        // the focal points
              0x41, 0x02, 0x01, 0x00, 0x00,  // the bitmap
              0x00}},
            {"DefineMorphShape2: a mitered line with a fill and a capped one",
             true,
             {{}, {mitered, capped}},
             {0x00, 0x02, 0x14, 0x00, 0x28, 0x00, 0x28, 0x00, 0x00, 0x03,              // the mitered line
              0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x11, 0x22, 0x33, 0x44,                    // its fill
              0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,  // the capped one
              0x07, 0x08}},
            {"DefineMorphShape: counts in their extended form",
             false,
             extended,
             {0xFF, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF, 0x00, 0x00}},
        };
    }();
    return cases;
}

void expectSameMorphFill(const swf::MorphFillStyle& read, const swf::MorphFillStyle& expected) {
    EXPECT_EQ(read.type, expected.type);
    EXPECT_EQ(read.startColor, expected.startColor);
    EXPECT_EQ(read.endColor, expected.endColor);
    // Start and end are checked one by one, so that a reader which swaps the two halves of a pair
    // fails here.
    EXPECT_TRUE(read.startMatrix == expected.startMatrix);
    EXPECT_TRUE(read.endMatrix == expected.endMatrix);
    EXPECT_EQ(read.gradient.head, expected.gradient.head);
    EXPECT_EQ(Bytes(read.gradient.records.begin(), read.gradient.records.end()),
              Bytes(expected.gradient.records.begin(), expected.gradient.records.end()));
    EXPECT_EQ(read.gradient.startFocalPoint, expected.gradient.startFocalPoint);
    EXPECT_EQ(read.gradient.endFocalPoint, expected.gradient.endFocalPoint);
    EXPECT_EQ(read.bitmap, expected.bitmap);
    EXPECT_EQ(read.bitmapAt, expected.bitmapAt);
}

TEST(MorphStyleCases, ReaderDecodesTheBytes) {
    for (const MorphStylesCase& c : morphStylesCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.bytes);
        const swf::MorphStyles read = swf::readMorphStyles(r, c.lineStyle2);
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(read.fillCountExtended, c.styles.fillCountExtended);
        EXPECT_EQ(read.lineCountExtended, c.styles.lineCountExtended);
        ASSERT_EQ(read.fills.size(), c.styles.fills.size());
        for (std::size_t i = 0; i < read.fills.size(); ++i) expectSameMorphFill(read.fills[i], c.styles.fills[i]);
        ASSERT_EQ(read.lines.size(), c.styles.lines.size());
        for (std::size_t i = 0; i < read.lines.size(); ++i) {
            const swf::MorphLineStyle &a = read.lines[i], &b = c.styles.lines[i];
            EXPECT_EQ(a.startWidth, b.startWidth);
            EXPECT_EQ(a.endWidth, b.endWidth);
            EXPECT_EQ(a.startColor, b.startColor);
            EXPECT_EQ(a.endColor, b.endColor);
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_EQ(a.flags2, b.flags2);
            EXPECT_EQ(a.miterLimit, b.miterLimit);
            ASSERT_EQ(a.fill.has_value(), b.fill.has_value());
            if (a.fill) expectSameMorphFill(*a.fill, *b.fill);
        }
    }
}

TEST(MorphStyleCases, WriterProducesTheBytes) {
    for (const MorphStylesCase& c : morphStylesCases()) {
        SCOPED_TRACE(c.name);
        swf::ByteWriter w;
        swf::appendMorphStyles(w, c.styles, c.lineStyle2);
        EXPECT_EQ(w.buffer(), c.bytes);
    }
}

// A pair is read as a unit: two colours need 8 bytes and 5 are there, and the error gives offset
// 2, where the pair begins, not 7, where the data ends. The unknown type is at 1, and its error is
// placed just past it.
TEST(MorphStyles, AnUnknownFillOrAPairCutShortIsRefusedWhereItBegins) {
    const struct {
        const char* name;
        Bytes bytes;
        std::uint64_t offset;
    } cases[] = {
        {"a fill of an unknown type", {0x01, 0x20}, 2},
        {"two colours cut short", {0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 2},
        {"two widths cut short", {0x00, 0x01, 0x14, 0x00, 0x28}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        swf::ByteReader r(c.bytes);
        try {
            swf::readMorphStyles(r, false);
            ADD_FAILURE() << "read";
        } catch (const swf::SwfError& error) {
            // An error without an offset turns into the largest 64-bit value, which no case
            // expects, so it fails the comparison.
            EXPECT_EQ(error.place().offset.value_or(~0ULL), c.offset) << error.what();
        }
    }
}

// ---- a whole shape ----

// The join's rectangle, read back by the readers: its styles, then its outline around the area.
TEST(ShapeCases, TheJoinsRectangleReadsBackAsDrawn) {
    // The width is 70000 + 20 = 70020 twips, more than the 65535 that a signed delta of 17 bits,
    // the widest an edge can have, is able to hold.
    const swf::Rect area{swf::Twips(-20), swf::Twips(70000), swf::Twips(40), swf::Twips(100)};
    // The alpha has to be 0xFF: the shape is read as version 1, which stores RGB alone, so another
    // value would not come back.
    const swf::Rgba colour{0x10, 0x20, 0x30, 0xFF};
    const Bytes body = swf::rectangleShape(7, area, colour);
    swf::ByteReader r(body);
    EXPECT_EQ(r.u16(), 7);
    const swf::Rect bounds = swf::readRect(r);
    EXPECT_EQ(std::tie(bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax),
              std::tie(area.xMin, area.xMax, area.yMin, area.yMax));
    const swf::ShapeStyles styles = swf::readShapeStyles(r, {1});
    ASSERT_EQ(styles.fills.size(), 1u);
    EXPECT_EQ(styles.fills[0].type, swf::fill_type::Solid);
    EXPECT_EQ(styles.fills[0].color, colour);
    EXPECT_TRUE(styles.lines.empty());
    const swf::StyleIndexBits widths = swf::readStyleIndexBits(r);
    // Starts on the byte after the index widths. The records that follow must all go through this
    // one reader, as it keeps the bits left over from the last byte.
    swf::BitReader bits(r);
    const swf::ShapeRecord first = swf::readShapeRecord(bits, widths);
    const auto* start = std::get_if<swf::StyleChange>(&first);
    ASSERT_TRUE(start);
    // Exactly these two flags: one fill side and no line style, so the rectangle is drawn without
    // an outline.
    EXPECT_EQ(start->flags, sc::Move | sc::FillStyle1);
    EXPECT_EQ(std::tie(start->moveX, start->moveY, start->fillStyle1),
              std::tuple(area.xMin.count(), area.yMin.count(), 1u));
    // Around the area and back, the width longer than an edge holds split in two.
    std::int64_t x = 0, y = 0;
    int edges = 0;
    // Any record other than a straight edge ends the test at the assertion below, so only the end
    // record leaves the loop normally. No new styles occur, so the widths stay valid throughout.
    for (swf::ShapeRecord record = swf::readShapeRecord(bits, widths); !std::holds_alternative<swf::ShapeEnd>(record);
         record = swf::readShapeRecord(bits, widths)) {
        const auto* line = std::get_if<swf::StraightEdge>(&record);
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->general);
        x += line->dx;
        y += line->dy;
        // The first two edges are the halves of one side. Their sum must be the full width, with
        // no vertical movement yet.
        if (++edges == 2) {
            EXPECT_EQ(std::tuple(x, y), std::tuple(std::int64_t(area.width().count()), std::int64_t(0)));
        }
    }
    // Two edges for each of the long sides and one for each of the short ones: 2 + 1 + 2 + 1.
    EXPECT_EQ(edges, 6);
    // The sums count from the starting point, so zero in both means that the outline is closed.
    EXPECT_EQ(std::tuple(x, y), std::tuple(std::int64_t(0), std::int64_t(0)));
    EXPECT_TRUE(r.atEnd());
}

}  // namespace
