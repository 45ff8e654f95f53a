// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers for the small records that many tags share: RECT, MATRIX, colour transforms, colours,
// filter lists, sound info, clip actions; and their writers, each the mirror of its reader.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/units.h"
#include "file/movie.h"
#include "file/rect.h"

namespace swf {

struct Matrix {
    bool hasScale = false, hasRotate = false;
    Fixed16 scaleX = Fixed16::one(), scaleY = Fixed16::one();
    Fixed16 rotateSkew0, rotateSkew1;
    Twips translateX, translateY;
    bool operator==(const Matrix&) const = default;
};

struct ColorTransform {
    bool hasMult = false, hasAdd = false, hasAlpha = false;
    std::int32_t mult[4] = {256, 256, 256, 256};  // 8.8 fixed point, R G B A
    std::int32_t add[4] = {0, 0, 0, 0};
    bool operator==(const ColorTransform&) const = default;
};

// RGB and RGBA alike; read as RGB it is opaque. White by default: what a player shows where a
// file sets no background.
struct Rgba {
    std::uint8_t r = 0xFF, g = 0xFF, b = 0xFF, a = 0xFF;
    bool operator==(const Rgba&) const = default;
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

// Clip event flags, as read in either width (the first byte's bits are the same in both).
namespace clip_event {
constexpr std::uint32_t Load = 0x01, EnterFrame = 0x02;
constexpr std::uint32_t KeyPress = 0x00020000;  // 32-bit flags only: a key code follows the size
}  // namespace clip_event

struct ClipAction {
    std::uint32_t events = 0;
    std::uint8_t keyCode = 0;
    std::span<const std::uint8_t> actions;
    std::uint64_t actionsOffset = 0;  // absolute offset of the action bytes

    // The same event and code, wherever it was read.
    bool operator==(const ClipAction& o) const {
        return events == o.events && keyCode == o.keyCode && std::ranges::equal(actions, o.actions);
    }
};
// Clip actions of PlaceObject2/3: event flags are 16 bits before SWF 6 and 32 bits from 6 on.
std::vector<ClipAction> readClipActions(ByteReader& r, std::uint8_t version);
// The list with its reserved field, the union of its events and its end marker; a key press
// event (from SWF 6 on) writes its key code before its actions.
void appendClipActions(ByteWriter& w, const std::vector<ClipAction>& actions, std::uint8_t version);

}  // namespace swf
