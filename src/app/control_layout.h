#pragma once

#include <QRect>

namespace vantorel {

// The design places controls in twips; 15 twips make one pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
inline constexpr QRect twipRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The client area: 8040 x 7290 twips.
inline constexpr int kClientWidth = 536;
inline constexpr int kClientHeight = 486;

}  // namespace vantorel
