// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The style arrays of a shape, read into values and written from them: its fill styles and line
// styles, as DefineShape to DefineShape4 lay them out (a shape's own, and those a style change
// brings). Morph shapes have styles of their own, in `tags/morph_styles.h`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "tags/records.h"

namespace swf {

// Which DefineShape, 1 to 4: from 2 on a fill count may take 16 bits, from 3 on colours have
// alpha, and 4 has line styles of joins, caps and fills.
struct ShapeVersion {
    int version = 1;
    bool extendedFillCount() const { return version >= 2; }
    bool alpha() const { return version >= 3; }
    bool lineStyle2() const { return version >= 4; }
};

namespace fill_type {
constexpr std::uint8_t Solid = 0x00, LinearGradient = 0x10, RadialGradient = 0x12, FocalGradient = 0x13;
constexpr std::uint8_t FirstBitmap = 0x40, LastBitmap = 0x43;
inline bool isGradient(std::uint8_t t) { return t == LinearGradient || t == RadialGradient || t == FocalGradient; }
inline bool isBitmap(std::uint8_t t) { return t >= FirstBitmap && t <= LastBitmap; }
}  // namespace fill_type

// A bitmap fill without a bitmap. Any other value names a character, 0 included: some producers
// define their bitmaps as character 0.
inline constexpr std::uint16_t kNoBitmap = 0xFFFF;

struct Gradient {
    std::uint8_t head = 0;                  // spread and interpolation modes; the record count in the low 4 bits
    std::span<const std::uint8_t> records;  // each a ratio and a colour, as they lie
    std::int16_t focalPoint = 0;            // a focal gradient's, 8.8 fixed point
};

struct FillStyle {
    std::uint8_t type = fill_type::Solid;
    Rgba color;     // a solid fill's
    Matrix matrix;  // a gradient's or a bitmap's
    Gradient gradient;
    std::uint16_t bitmap = kNoBitmap;
    std::size_t bitmapAt = 0;  // where the bitmap's ID lies, in the data read
};

struct LineStyle {
    std::uint16_t width = 0;  // twips
    Rgba color;               // unless the line has a fill
    // DefineShape4's: cap and join styles, and whether a fill takes the colour's place (0x08).
    std::uint8_t flags = 0, flags2 = 0;
    std::uint16_t miterLimit = 0;  // with a miter join, 8.8 fixed point
    std::optional<FillStyle> fill;
};

struct ShapeStyles {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    // A count of 255 or more takes 16 bits after a byte of 0xFF; a count read so keeps the form.
    bool fillCountExtended = false, lineCountExtended = false;
};

// The readers throw SwfError at a fill of a type they do not know, or where the data ends; each
// writer is the mirror of its reader.

// Style by style, for a walk that keeps none of them: a count (of fills where `extendable` is
// the shape's extendedFillCount(), of lines where it is true), then that many styles.
unsigned readStyleCount(ByteReader& r, bool extendable, bool& extended);
// A count too large for a byte takes the extended form where it can.
void appendStyleCount(ByteWriter& w, std::size_t count, bool extendable, bool extended);
FillStyle readFillStyle(ByteReader& r, ShapeVersion v);
void appendFillStyle(ByteWriter& w, const FillStyle& f, ShapeVersion v);
LineStyle readLineStyle(ByteReader& r, ShapeVersion v);
void appendLineStyle(ByteWriter& w, const LineStyle& l, ShapeVersion v);

// Both arrays whole.
ShapeStyles readShapeStyles(ByteReader& r, ShapeVersion v);
void appendShapeStyles(ByteWriter& w, const ShapeStyles& styles, ShapeVersion v);

}  // namespace swf
