// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon_push_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vantorel {

// Paints a push button in two passes: the style draws an empty button, then paintEvent places the
// icon and the wrapped caption on it. The icon size set here is read back there to position both.
IconPushButton::IconPushButton(const QIcon& icon, const QString& caption, QWidget* parent)
    : QPushButton(icon, caption, parent) {
    setIconSize(QSize(24, 24));
}

void IconPushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the option's copies are cleared. Left in, the style would draw icon and caption in its
    // own layout beneath these.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = rect().adjusted(3, 6, -3, -4);
    const QSize iconSize = this->iconSize();
    const QRect iconRect(area.center().x() - iconSize.width() / 2, area.top() + 4, iconSize.width(), iconSize.height());
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // QRect::bottom() is the last row inside the rectangle: the icon covers y = 10 to 33, so the
    // caption starts at 37.
    const QRect textRect(area.left(), iconRect.bottom() + 4, area.width(), area.bottom() - iconRect.bottom() - 4);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

}  // namespace vantorel
