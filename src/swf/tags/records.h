#pragma once
// Readers for the small records that many tags share: RECT, MATRIX, colour transforms, colours,
// filter lists, sound info, clip actions; and their writers, each the mirror of its reader.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "file/movie.h"
#include "file/rect.h"

namespace swf {

struct Matrix {
    bool hasScale = false, hasRotate = false;
    std::int32_t scaleX = 1 << 16, scaleY = 1 << 16;  // 16.16 fixed point
    std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;    // 16.16 fixed point
    std::int32_t translateX = 0, translateY = 0;      // twips
};

struct ColorTransform {
    bool hasMult = false, hasAdd = false, hasAlpha = false;
    std::int32_t mult[4] = {256, 256, 256, 256};  // 8.8 fixed point, R G B A
    std::int32_t add[4] = {0, 0, 0, 0};
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Matrix readMatrix(ByteReader& r);
ColorTransform readColorTransform(ByteReader& r, bool withAlpha);
Rgba readRgb(ByteReader& r);
Rgba readRgba(ByteReader& r);

// Each writes the smallest field widths that hold the values and ends on a byte boundary.
void appendMatrix(ByteWriter& w, const Matrix& m);
void appendColorTransform(ByteWriter& w, const ColorTransform& cx);  // with alpha when cx.hasAlpha
void appendRgb(ByteWriter& w, const Rgba& c);
void appendRgba(ByteWriter& w, const Rgba& c);

void skipFilterList(ByteReader& r);
void skipSoundInfo(ByteReader& r);

struct ClipAction {
    std::uint32_t events = 0;
    std::uint8_t keyCode = 0;
    std::span<const std::uint8_t> actions;
    std::uint64_t actionsOffset = 0;  // absolute offset of the action bytes
};
// Clip actions of PlaceObject2/3: event flags are 16 bits before SWF 6 and 32 bits from 6 on.
std::vector<ClipAction> readClipActions(ByteReader& r, std::uint8_t version);

}  // namespace swf
