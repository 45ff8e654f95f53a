// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_icon.h"

#include <QPixmap>

#include "artwork.h"

namespace vantorel {

// Draws the icon anew at seven sizes, so the small ones are not shrunk from a large bitmap.
QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(drawApplicationIcon(size)));
    return icon;
}

}  // namespace vantorel
