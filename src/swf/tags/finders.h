// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character finders that the tag table points to, grouped by the structures they decode.
#include "tags/characters.h"

namespace swf::finders {

// Simple layouts: an ID first, lists of IDs, sound references.
void definesFirst(ByteReader& r, const ScanContext& ctx);
void refersFirst(ByteReader& r, const ScanContext& ctx);
void buttonSound(ByteReader& r, const ScanContext& ctx);
void startSound(ByteReader& r, const ScanContext& ctx);
void exportAssets(ByteReader& r, const ScanContext& ctx);
void importAssets(ByteReader& r, const ScanContext& ctx);
void symbolClass(ByteReader& r, const ScanContext& ctx);

// Shapes and morph shapes: bitmap fills in every fill style.
void shape(ByteReader& r, const ScanContext& ctx);
void morphShape(ByteReader& r, const ScanContext& ctx);

// Texts: font references.
void text(ByteReader& r, const ScanContext& ctx);
void editText(ByteReader& r, const ScanContext& ctx);

// Buttons: the characters of every button record.
void button(ByteReader& r, const ScanContext& ctx);

// Placements and sprites.
void placement(ByteReader& r, const ScanContext& ctx);
void sprite(ByteReader& r, const ScanContext& ctx);

}  // namespace swf::finders
