// SPDX-License-Identifier: GPL-3.0-or-later
// The skinned window rendered under a light, a dark and a high-contrast desktop palette, at start
// and after the desktop's theme changes: its texts stand out from what they are drawn on, and the
// radio buttons sit on their frame's colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>
#include <functional>
#include <map>

#include "form_fixture.h"
#include "test_palettes.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"
#include "widgets/skin_colours.h"

namespace vantorel {
namespace {

// WCAG 2 relative luminance of an sRGB colour.
double luminance(QRgb rgb) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrastRatio(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct RenderedColours {
    QRgb background = 0;  // the most common colour of the area
    QRgb text = 0;        // the colour that stands out most from it
    double contrast() const { return contrastRatio(text, background); }
};

RenderedColours coloursIn(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    RenderedColours colours;
    int most = 0;
    for (const auto& [rgb, count] : counts)
        if (count > most) most = count, colours.background = rgb;
    double farthest = 0;
    for (const auto& [rgb, count] : counts)
        if (contrastRatio(rgb, colours.background) > farthest)
            farthest = contrastRatio(rgb, colours.background), colours.text = rgb;
    return colours;
}

QString hex(QRgb rgb) { return QColor(rgb).name(); }

struct PaletteCase {
    const char* name;
    std::function<QPalette()> palette;
};

const PaletteCase kPalettes[] = {
    {"light (the style's own)", [] { return QApplication::style()->standardPalette(); }},
    {"dark", testing::darkPalette},
    {"high contrast", testing::highContrastPalette},
};

class WindowUnderPalettes : public testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        savedPalette_ = QApplication::palette();
        QDir().mkpath(programFolder() + QStringLiteral("/x"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOREL_SKIN_SOURCE), programFolder() + QStringLiteral("/x/o.cjs")));
    }
    void TearDown() override {
        FormFixture::TearDown();
        QApplication::setPalette(savedPalette_);
    }

    // The window as a desktop with this palette starts it, with files in the list.
    Form1& start(const QPalette& palette) {
        form.reset();
        QApplication::setPalette(palette);
        Form1& window = load();
        for (const char* name : {"/home/user/intro.swf", "/home/user/banner.swf", "/home/user/outro.swf"})
            window.inputList->append(QString::fromLatin1(name));
        window.ListView1->clearSelection();
        window.ListView1->setCurrentIndex({});
        return window;
    }

    QImage picture() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect inWindow(QWidget* widget, QRect rect) const {
        return QRect(widget->mapTo(form.get(), rect.topLeft()), rect.size());
    }

    void expectReadable(const QImage& image, const char* what, const QRect& area) const {
        const RenderedColours colours = coloursIn(image, area);
        EXPECT_GE(colours.contrast(), 4.5)
            << what << ": " << hex(colours.text).toStdString() << " on " << hex(colours.background).toStdString();
    }

    // The list's rows, the output folder, a radio button's label and the progress bar's caption
    // (on the empty bar and the full one) read; the radio button sits on its frame's colour.
    void expectTheWindowReadable() {
        Form1& window = *form;
        const QImage image = picture();
        InputListView& list = *window.ListView1;
        QRadioButton& radio = *window.Option1;
        QStyleOptionButton option;
        option.initFrom(&radio);
        option.text = radio.text();
        const QRect radioLabel = radio.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &radio);
        expectReadable(image, "a row of the list", inWindow(list.viewport(), list.rowRect(1)));
        expectReadable(image, "the output folder", inWindow(window.Text2, window.Text2->rect().adjusted(4, 4, -4, -4)));
        expectReadable(image, "a radio button's label", inWindow(&radio, radioLabel));

        ProgressBar& bar = *window.ProgressBar1;
        const QRect barInside = inWindow(&bar, bar.rect().adjusted(3, 3, -3, -3));
        expectReadable(image, "the empty progress bar", barInside);
        bar.setValue(100.0);
        expectReadable(picture(), "the full progress bar", barInside);
        bar.setValue(0.0);

        // The frame's own surface between the radio button and the "?" button.
        const QRect place = radio.geometry();
        const QRect beside = inWindow(
            window.Frame3,
            QRect(place.right() + 4, place.top(), window.PushButton4->x() - place.right() - 8, place.height()));
        const QRgb frameColour = coloursIn(image, beside).background;
        const QRgb radioColour = coloursIn(image, inWindow(&radio, radio.rect())).background;
        EXPECT_LE(contrastRatio(frameColour, radioColour), 1.15)
            << "radio button on " << hex(radioColour).toStdString() << ", its frame " << hex(frameColour).toStdString();
    }

private:
    QPalette savedPalette_;
};

TEST_F(WindowUnderPalettes, TextsStandOutFromTheirBackgroundAndRadioButtonsSitOnTheirFrame) {
    for (const PaletteCase& row : kPalettes) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(start(row.palette()).SkinFramework1.applied());
        expectTheWindowReadable();
    }
}

TEST_F(WindowUnderPalettes, ADesktopThemeChangedWhileTheWindowIsOpenIsFollowed) {
    start(kPalettes[0].palette());
    for (const PaletteCase& row : {kPalettes[1], kPalettes[2], kPalettes[0]}) {
        SCOPED_TRACE(row.name);
        QApplication::setPalette(row.palette());
        expectTheWindowReadable();
    }
}

TEST(SkinColours, UnderAPaletteThatIsNotLightTheSkinsSurfaceAndInkAreThePalettesOwn) {
    const QString sheet = QStringLiteral("a { background: #eef1f5; color: #142a45; border: 1px solid palette(mid); }");
    EXPECT_EQ(styleSheetUnder(sheet, kPalettes[0].palette()), sheet);
    for (const PaletteCase& row : {kPalettes[1], kPalettes[2]}) {
        SCOPED_TRACE(row.name);
        const QPalette palette = row.palette();
        EXPECT_FALSE(isLightPalette(palette));
        EXPECT_EQ(styleSheetUnder(sheet, palette),
                  QStringLiteral("a { background: %1; color: %2; border: 1px solid palette(mid); }")
                      .arg(palette.color(QPalette::Window).name(), palette.color(QPalette::WindowText).name()));
        // What is paler than the surface (text fields, the buttons' top) lies beyond the window.
        const QColor white = skinColourUnder(Qt::white, palette);
        EXPECT_LE(relativeLuminance(white), relativeLuminance(palette.color(QPalette::Window)));
    }
}

}  // namespace
}  // namespace vantorel
