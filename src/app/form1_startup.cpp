// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>

#include "control_layout.h"
#include "core/error_report.h"
#include "core/main_files.h"
#include "core/settings_store.h"
#include "form1.h"
#include "inputlist/samples.h"
#include "widgets/app_icon.h"
#include "widgets/input_list_view.h"

namespace vantorel {
namespace {

// Reads a Windows cursor file and keeps its hot spot, which the image reader drops.
QCursor loadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw StepFailure(QStringLiteral("File not found: %1").arg(path));
    // At most 1 MiB (1 << 20 bytes) is read; anything beyond that is cut off before decoding.
    const QByteArray bytes = file.read(1 << 20);
    QImage image;
    if (!image.loadFromData(bytes, "ICO") || image.isNull())
        throw StepFailure(QStringLiteral("Invalid picture: %1").arg(path));
    // Negative coordinates make QCursor put the hot spot at the centre of the picture, which is
    // what a plain icon gets.
    int hotX = -1;
    int hotY = -1;
    // A cursor file (type 2) stores the hot spot of its first image in its directory entry.
    if (bytes.size() >= 22 && static_cast<uchar>(bytes[2]) == 2 && bytes[3] == 0) {
        // The first directory entry is 16 bytes after a 6-byte header, hence the 22-byte minimum.
        // Both coordinates are little-endian: bytes 4 and 1 give 4 + 256 = 260.
        hotX = static_cast<uchar>(bytes[10]) | (static_cast<uchar>(bytes[11]) << 8);
        hotY = static_cast<uchar>(bytes[12]) | (static_cast<uchar>(bytes[13]) << 8);
        // A hot spot outside the decoded picture is dropped as a pair, so the centre is used.
        if (hotX >= image.width() || hotY >= image.height()) hotX = hotY = -1;
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

}  // namespace

void Form1::paintSkinColours() {
    const QPalette desktop = QApplication::palette();
    skinnedPalette_ = desktop;
    // The button face comes with the button text, so a label on it reads under every palette.
    auto paint = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, desktop.color(QPalette::Button));
        palette.setColor(QPalette::WindowText, desktop.color(QPalette::ButtonText));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    paint(this);
    for (QWidget* control : {static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame4),
                             static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2)})
        paint(control);
}

void Form1::applySkin() {
    const QString skinPath = services_.programFolder + QStringLiteral("/x/o.cjs");
    if (!QFileInfo(skinPath).isFile()) return;
    paintSkinColours();
    SkinFramework1.LoadSkin(skinPath, QString());
    SkinFramework1.ApplyWindow(this);
}

void Form1::Form_Load() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load")), this);

    trap.step(100, [&] { applySkin(); });

    const QString cursorPath = services_.programFolder + QStringLiteral("/HAND-M.CUR");
    if (trap.test(104, [&] { return Main::PathExists(cursorPath); }))
        trap.step(106, [&] { mouseIcon_ = loadCursorFile(cursorPath); });

    trap.step(108, [&] {
        if (services_.drawPercent && services_.drawPercent() == 7 && services_.openUrl)
            services_.openUrl(QUrl(QString::fromLatin1(kHomePageAddress)), {});
    });
    if (trap.test(108, [&] { return SettingsStore::get(QStringLiteral("Snapshot"), QString()).isEmpty(); }))
        trap.step(108, [&] { Main::RecordSampleList(services_.programFolder); });

    trap.step(126, [&] {
        setWindowTitle(QString::fromLatin1(kProductTitle));
        setWindowIcon(applicationIcon());
        applicationTitle_ = shortenedTitle(QString::fromLatin1(kProductTitle));
    });

    trap.step(128, [&] { inputList->setTitle(QStringLiteral("SWF Files")); });
    trap.step(130, [&] { ListView1->setColumnWidth(0, twipsToPixels(6500)); });

    trap.step(132, [&] {
        const QString desktop = services_.desktopFolder ? services_.desktopFolder() : QString();
        // The default is built first: without a desktop folder the whole step fails, even
        // when a folder is stored.
        if (desktop.isEmpty()) throw StepFailure(QStringLiteral("Invalid procedure call or argument"));
        const QString defaultOutputFolder = desktop + u'/';
        Text2->setText(SettingsStore::get(QStringLiteral("Text2"), defaultOutputFolder));
    });

    if (trap.test(134, [&] { return leadingNumber(SettingsStore::get(QStringLiteral("Option"), 1)) == 1; })) {
        trap.step(136, [&] { Option1->setChecked(true); });
    } else if (trap.test(138, [&] { return leadingNumber(SettingsStore::get(QStringLiteral("Option"), 1)) == 2; })) {
        trap.step(140, [&] { Option2->setChecked(true); });
    }
}

}  // namespace vantorel
