// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

namespace vantorel {

// The program's own pictures, drawn in code so the build needs no image editor.

// The application icon: two film strips merging into one, at the given square size.
QImage drawApplicationIcon(int size);
// The arrows of "Move Up" and "Move Down".
QImage drawArrow(int size, bool up);
// The hand pointer shown over push buttons (32 x 32); its hot spot is the fingertip.
QImage drawHandPointer();
inline constexpr QPoint kHandHotSpot{11, 1};
// The pointer shown while an entry of the list is dragged (32 x 32).
QImage drawDragPointer();

// An ICO file (hotSpot unset) or a CUR file (hotSpot set) holding the given 32-bit images.
QByteArray encodeIconFile(const std::vector<QImage>& images, const QPoint* hotSpot = nullptr);

}  // namespace vantorel
