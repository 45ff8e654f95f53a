// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The style arrays of a morph shape, read into values and written from them: each fill and line
// holds its look at the start of the morph and at its end, as DefineMorphShape and
// DefineMorphShape2 lay them out. Colours always have alpha, and both counts may take 16 bits.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "tags/records.h"
#include "tags/shape_styles.h"

namespace swf {

struct MorphGradient {
    std::uint8_t head = 0;                  // spread and interpolation modes; the record count in the low 4 bits
    std::span<const std::uint8_t> records;  // each a start ratio and colour, then an end ratio and colour
    std::int16_t startFocalPoint = 0, endFocalPoint = 0;  // a focal gradient's, 8.8 fixed point
};

struct MorphFillStyle {
    std::uint8_t type = fill_type::Solid;
    Rgba startColor, endColor;      // a solid fill's
    Matrix startMatrix, endMatrix;  // a gradient's or a bitmap's
    MorphGradient gradient;
    std::uint16_t bitmap = kNoBitmap;
    std::size_t bitmapAt = 0;  // where the bitmap's ID lies, in the data read
};

struct MorphLineStyle {
    std::uint16_t startWidth = 0, endWidth = 0;  // twips
    Rgba startColor, endColor;                   // unless the line has a fill
    // DefineMorphShape2's: cap and join styles, and whether a fill takes the colours' place (0x08).
    std::uint8_t flags = 0, flags2 = 0;
    std::uint16_t miterLimit = 0;  // with a miter join, 8.8 fixed point
    std::optional<MorphFillStyle> fill;
};

struct MorphStyles {
    std::vector<MorphFillStyle> fills;
    std::vector<MorphLineStyle> lines;
    // A count of 255 or more takes 16 bits after a byte of 0xFF; a count read so keeps the form.
    bool fillCountExtended = false, lineCountExtended = false;
};

// `lineStyle2`: the line styles of DefineMorphShape2. The readers throw SwfError at a fill of a
// type they do not know, or where the data ends; each writer is the mirror of its reader.
MorphFillStyle readMorphFillStyle(ByteReader& r);
void appendMorphFillStyle(ByteWriter& w, const MorphFillStyle& f);
MorphLineStyle readMorphLineStyle(ByteReader& r, bool lineStyle2);
void appendMorphLineStyle(ByteWriter& w, const MorphLineStyle& l, bool lineStyle2);
MorphStyles readMorphStyles(ByteReader& r, bool lineStyle2);
void appendMorphStyles(ByteWriter& w, const MorphStyles& styles, bool lineStyle2);

}  // namespace swf
