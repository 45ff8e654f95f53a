// SPDX-License-Identifier: GPL-3.0-or-later
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "form1.h"
#include "widgets/input_list_view.h"

namespace vantorel {

void Form1::setMousePointer(int value) {
    mousePointer_ = value;
    switch (value) {
        case kPointerHourglass:
            setCursor(Qt::WaitCursor);
            break;
        case kPointerCustom:
            // Without a loaded cursor file the system's pointing hand stands in.
            setCursor(mouseIcon_ ? *mouseIcon_ : QCursor(Qt::PointingHandCursor));
            break;
        default:
            unsetCursor();
            break;
    }
}

// The "hand" rule: over a push button, unless busy.
void Form1::PushButton_MouseMove() {
    if (!isBusy()) setMousePointer(kPointerCustom);
}

// The "arrow" rule: over the background and the frames, unless busy.
void Form1::Form_MouseMove() {
    if (!isBusy()) setMousePointer(kPointerDefault);
}
void Form1::Frame3_MouseMove() { Form_MouseMove(); }
void Form1::Frame4_MouseMove() { Form_MouseMove(); }

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (qobject_cast<QPushButton*>(watched) != nullptr) {
            PushButton_MouseMove();
        } else if (watched == this || watched == Frame3 || watched == Frame4) {
            // A move that a child passed up is not over the surface itself.
            auto* surface = static_cast<QWidget*>(watched);
            if (surface->childAt(mouse->position().toPoint()) == nullptr) {
                if (watched == Frame3)
                    Frame3_MouseMove();
                else if (watched == Frame4)
                    Frame4_MouseMove();
                else
                    Form_MouseMove();
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == Text2) {
        Text2_GotFocus();
    } else if (event->type() == QEvent::KeyPress && watched == Text2) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (Text2_KeyDown(listKeyCode(key->key()), listShiftState(key->modifiers()))) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vantorel
