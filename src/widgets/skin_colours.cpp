// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin_colours.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vantorel {
namespace {

// Contrast ratios multiply, so places between two colours are measured on this scale: equal
// steps on it are equal ratios.
double contrastScale(const QColor& colour) { return std::log(relativeLuminance(colour) + 0.05); }

QColor mix(const QColor& from, const QColor& to, double share) {
    auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

// The colour on the line from `from` to `to` (sRGB) whose luminance is nearest `luminance`.
QColor colourOfLuminance(const QColor& from, const QColor& to, double luminance) {
    const bool rising = relativeLuminance(to) > relativeLuminance(from);
    double low = 0;
    double high = 1;
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        const bool short_ = (relativeLuminance(mix(from, to, middle)) < luminance) == rising;
        (short_ ? low : high) = middle;
    }
    return mix(from, to, (low + high) / 2);
}

}  // namespace

double relativeLuminance(const QColor& colour) {
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

bool isLightPalette(const QPalette& palette) {
    auto darkOnLight = [&](QPalette::ColorRole surface, QPalette::ColorRole text) {
        return relativeLuminance(palette.color(surface)) > relativeLuminance(palette.color(text));
    };
    return darkOnLight(QPalette::Window, QPalette::WindowText) && darkOnLight(QPalette::Base, QPalette::Text) &&
           darkOnLight(QPalette::Button, QPalette::ButtonText);
}

QColor skinColourUnder(const QColor& skinColour, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    const double surface = contrastScale(QColor::fromRgb(kSkinSurface));
    const double ink = contrastScale(QColor::fromRgb(kSkinInk));
    // 0 at the skin's surface, 1 at its ink; below 0 for what is paler than the surface.
    const double place = std::min(1.0, (surface - contrastScale(skinColour)) / (surface - ink));
    if (place == 0) return window;  // the surface itself, without a rounding step beside the window
    const double scale = contrastScale(window) + place * (contrastScale(text) - contrastScale(window));
    const double luminance = std::clamp(std::exp(scale) - 0.05, 0.0, 1.0);
    // Paler than the surface lies beyond the window, away from the text.
    const bool textIsLighter = relativeLuminance(text) > relativeLuminance(window);
    const QColor end = place >= 0 ? text : (textIsLighter ? QColor(Qt::black) : QColor(Qt::white));
    return colourOfLuminance(window, end, luminance);
}

QString styleSheetUnder(const QString& styleSheet, const QPalette& palette) {
    if (isLightPalette(palette)) return styleSheet;
    static const QRegularExpression colour(QStringLiteral("#([0-9a-fA-F]{6})\\b"));
    QString resolved;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : colour.globalMatch(styleSheet)) {
        resolved += QStringView(styleSheet).mid(done, match.capturedStart() - done);
        resolved += skinColourUnder(QColor(match.captured(0)), palette).name();
        done = match.capturedEnd();
    }
    resolved += QStringView(styleSheet).mid(done);
    return resolved;
}

}  // namespace vantorel
