// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

namespace vantorel {
namespace {

// Draws the program's icon, arrows and mouse pointers with QPainter, and packs images into the
// bytes of an ICO or CUR file. The drawings start from a square premultiplied canvas that is
// cleared first, because a new QImage holds uninitialised pixels. The icon and the arrow use a
// fixed coordinate grid scaled to the requested size, while the two pointers are drawn directly in
// pixels. The encoder is independent of the drawings and takes any list of images.
QImage transparentImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Sizes every part as a fraction of strip: four holes down each edge, starting at 12, 34, 56 and
// 78 percent of the height. The painter is left with no pen and a whitish brush, so callers must
// set their own before drawing on.
void drawFilmStrip(QPainter& painter, const QRectF& strip, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(strip, strip.width() * 0.12, strip.width() * 0.12);
    painter.setBrush(QColor(255, 255, 255, 220));
    // A strip 18 wide gets holes of 2.52, each set in from its edge by half of that, 1.26.
    const qreal hole = strip.width() * 0.14;
    for (int i = 0; i < 4; ++i) {
        const qreal y = strip.top() + strip.height() * (0.12 + i * 0.22);
        painter.drawRect(QRectF(strip.left() + hole * 0.5, y, hole, hole));
        painter.drawRect(QRectF(strip.right() - hole * 1.5, y, hole, hole));
    }
}

}  // namespace

QImage drawApplicationIcon(int size) {
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates lie on a 64 by 64 grid. At size 16 the factor is 0.25, so the tile
    // of 60 units becomes 15 pixels wide.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3a, 0x5f));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    drawFilmStrip(painter, QRectF(9, 8, 18, 30), QColor(0xe8, 0x5d, 0x3a));
    drawFilmStrip(painter, QRectF(37, 8, 18, 30), QColor(0x3a, 0xb0, 0xe8));

    // The two strips flow together into one below them.
    QPainterPath merge;
    // Each curve starts one unit below the middle of a strip, at x = 9 + 9 = 18 and x = 37 + 9 =
    // 46, and both end at (32, 52).
    merge.moveTo(18, 39);
    merge.cubicTo(18, 47, 32, 44, 32, 52);
    merge.moveTo(46, 39);
    merge.cubicTo(46, 47, 32, 44, 32, 52);
    // The strips left a brush set; without this reset drawPath would also fill the areas under the
    // open curves.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xf5, 0xc5, 0x42), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(merge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf5, 0xc5, 0x42));
    painter.drawEllipse(QPointF(32, 54), 5, 5);
    return image;
}

QImage drawArrow(int size, bool up) {
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    // The path below points up. For the other direction y becomes 24 - y, which moves the tip from
    // y = 2 to y = 22. The translation has to come before the flip: in the reverse order y would
    // become -y - 24, outside the image.
    if (!up) {
        painter.translate(0, 24);
        painter.scale(1, -1);
    }
    QPainterPath arrow;
    arrow.moveTo(12, 2);
    arrow.lineTo(22, 12);
    arrow.lineTo(16, 12);
    arrow.lineTo(16, 22);
    arrow.lineTo(8, 22);
    arrow.lineTo(8, 12);
    arrow.lineTo(2, 12);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0x14, 0x2a, 0x45), 1.2));
    painter.setBrush(QColor(0x2f, 0x7d, 0xc4));
    painter.drawPath(arrow);
    return image;
}

// The finger's outline peaks near (11.5, 1.1). kHandHotSpot in the header is set to match, so
// moving the path means moving that point too.
QImage drawHandPointer() {
    QImage image = transparentImage(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // Index finger up, the other fingers curled into the palm.
    hand.moveTo(9.5, 3);
    hand.cubicTo(9.5, 0.5, 13.5, 0.5, 13.5, 3);
    hand.lineTo(13.5, 12);
    hand.cubicTo(13.5, 10, 17.5, 10, 17.5, 12.5);
    hand.cubicTo(17.5, 10.5, 21.5, 10.5, 21.5, 13.5);
    hand.cubicTo(21.5, 11.5, 25.5, 11.5, 25.5, 14.5);
    hand.lineTo(25.5, 22);
    hand.cubicTo(25.5, 27, 22, 30, 18, 30);
    hand.lineTo(14, 30);
    hand.cubicTo(11, 30, 9, 28, 7, 25);
    hand.lineTo(3, 18);
    hand.cubicTo(2, 16, 5, 14, 7, 16);
    hand.lineTo(9.5, 19);
    hand.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.3));
    painter.setBrush(Qt::white);
    painter.drawPath(hand);
    painter.setPen(QPen(Qt::black, 1));
    // These strokes part the curled fingers, starting near the points where the outline's curves
    // meet at x = 17.5 and x = 21.5.
    painter.drawLine(QPointF(17.5, 13), QPointF(17.5, 19));
    painter.drawLine(QPointF(21.5, 14), QPointF(21.5, 19));
    return image;
}

QImage drawDragPointer() {
    QImage image = transparentImage(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small list entry with a double arrow: "move this line".
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xff, 0xff, 0xe0));
    // With edges on half pixels the 1-pixel pen covers whole pixels, so the border stays sharp
    // despite antialiasing.
    painter.drawRect(QRectF(10.5, 12.5, 19, 9));
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.drawLine(QPointF(13, 17), QPointF(27, 17));
    QPainterPath arrows;
    arrows.moveTo(5, 2);
    arrows.lineTo(9, 7);
    arrows.lineTo(6.2, 7);
    arrows.lineTo(6.2, 25);
    arrows.lineTo(9, 25);
    arrows.lineTo(5, 30);
    arrows.lineTo(1, 25);
    arrows.lineTo(3.8, 25);
    arrows.lineTo(3.8, 7);
    arrows.lineTo(1, 7);
    arrows.closeSubpath();
    // The white outline keeps the black arrows visible over dark backgrounds.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(arrows);
    return image;
}

// Encodes the bitmaps first, because the directory that precedes them in the file needs their
// sizes and offsets. The same hot spot is written for each image, without scaling it to the
// image's size. An empty list gives just the 6-byte header with a count of 0.
QByteArray encodeIconFile(const std::vector<QImage>& images, const QPoint* hotSpot) {
    auto put16 = [](QByteArray& out, quint16 v) {
        const quint16 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 2);
    };
    auto put32 = [](QByteArray& out, quint32 v) {
        const quint32 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 4);
    };

    std::vector<QByteArray> bitmaps;
    for (const QImage& source : images) {
        // The drawings above are premultiplied, but the file stores plain colour values beside
        // alpha, so the pixels are converted before they are read.
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width();
        const int h = image.height();
        QByteArray bitmap;
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        put32(bitmap, 40);
        put32(bitmap, quint32(w));
        put32(bitmap, quint32(h * 2));
        put16(bitmap, 1);
        put16(bitmap, 32);
        put32(bitmap, 0);
        // The mask has one bit per pixel, and its rows are padded to 4 bytes: a width of 32 gives
        // 4 bytes, a width of 48 gives (79 / 32) * 4 = 8.
        const int maskStride = ((w + 31) / 32) * 4;
        put32(bitmap, quint32(w * h * 4 + maskStride * h));
        put32(bitmap, 0);
        put32(bitmap, 0);
        put32(bitmap, 0);
        put32(bitmap, 0);
        // A positive height in the header means that rows are stored from the bottom up; the mask
        // below follows the same order.
        for (int y = h - 1; y >= 0; --y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb p = row[x];
                bitmap.append(char(qBlue(p)));
                bitmap.append(char(qGreen(p)));
                bitmap.append(char(qRed(p)));
                bitmap.append(char(qAlpha(p)));
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray maskRow(maskStride, '\0');
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // A set bit marks a fully transparent pixel, with the leftmost pixel in the highest
            // bit: x = 10 sets 0x20 in byte 1. Partly transparent pixels keep a 0 and rely on
            // their alpha.
            for (int x = 0; x < w; ++x)
                if (qAlpha(row[x]) == 0) maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
            bitmap.append(maskRow);
        }
        bitmaps.push_back(bitmap);
    }

    QByteArray file;
    put16(file, 0);
    put16(file, hotSpot ? 2 : 1);
    put16(file, quint16(images.size()));
    // Bitmaps start after the 6-byte header and one 16-byte entry per image: with seven images the
    // first is at 6 + 112 = 118.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        const int h = images[i].height();
        // One byte cannot hold 256, so the format writes that size as 0.
        file.append(char(w >= 256 ? 0 : w));
        file.append(char(h >= 256 ? 0 : h));
        file.append('\0');
        file.append('\0');
        // A cursor entry keeps its hot spot in the two fields where an icon entry has the colour
        // planes and the bits per pixel.
        put16(file, hotSpot ? quint16(hotSpot->x()) : 1);
        put16(file, hotSpot ? quint16(hotSpot->y()) : 32);
        put32(file, quint32(bitmaps[i].size()));
        put32(file, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray& bitmap : bitmaps) file.append(bitmap);
    return file;
}

}  // namespace vantorel
