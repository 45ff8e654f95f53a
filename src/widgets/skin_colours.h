// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace vantorel {

// The skin is drawn for a light desktop: dark ink (#142a45) on a pale surface (#eef1f5), its
// other colours tints between and beyond those two. Under a palette of that kind it is applied as
// drawn. Under any other palette (a dark one, white on black) each of its colours takes the place
// between the palette's window and window text that it has between the skin's surface and ink,
// measured in contrast (so every text keeps about the contrast the skin gives it), and so the
// skin's surface becomes the palette's window exactly.
inline constexpr QRgb kSkinSurface = 0xffeef1f5;
inline constexpr QRgb kSkinInk = 0xff142a45;

// WCAG 2 relative luminance.
double relativeLuminance(const QColor& colour);

// Dark texts on light surfaces for the window, its text fields and its buttons alike.
bool isLightPalette(const QPalette& palette);

// A colour of the skin as it shows under a palette that is not light.
QColor skinColourUnder(const QColor& skinColour, const QPalette& palette);

// The style sheet with every #rrggbb colour in it taken to the palette; unchanged under a light
// palette. palette(...) references are Qt's own and follow any palette already.
QString styleSheetUnder(const QString& styleSheet, const QPalette& palette);

}  // namespace vantorel
