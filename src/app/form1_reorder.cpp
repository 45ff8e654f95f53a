// SPDX-License-Identifier: GPL-3.0-or-later
// Reordering the input list: the Move Up and Move Down buttons and dragging entries in the list.
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include "app/form1.h"
#include "core/error_report.h"
#include "widgets/input_list_view.h"

namespace vantorel {
namespace {

// Screen rows above and below which an exchange scrolls the list by one row.
constexpr int kScrollUpBelowY = 305;
constexpr int kScrollDownFromY = 365;

}  // namespace

void Form1::PushButton5_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton5_Click")), this);
    int p = 0;
    if (trap.leaveIf(100, [&] { return isBusy(); })) return;
    if (trap.leaveIf(102, [&] { return inputList->count() == 0; })) return;
    trap.step(104, [&] { p = ListView1->selectedPosition(); });
    if (trap.test(106, [&] { return p < 2; })) {
        trap.step(118, [&] { ListView1->setFocus(); });
        return;
    }
    trap.step(108, [&] { inputList->insertAt(p - 1, inputList->path(ListView1->selectedPosition())); });
    trap.step(110, [&] { inputList->removeAt(p + 1); });
    trap.step(112, [&] { ListView1->selectAt(p - 1); });
    trap.step(114, [&] { ListView1->scrollToPosition(p - 1); });
    trap.step(116, [&] { ListView1->setFocus(); });
}

void Form1::PushButton6_Click() {
    Trap trap(dialogs(), procedureLocation(QStringLiteral("Form1"), QStringLiteral("PushButton6_Click")), this);
    int p = 0;
    if (trap.leaveIf(100, [&] { return isBusy(); })) return;
    if (trap.leaveIf(102, [&] { return inputList->count() == 0; })) return;
    trap.step(104, [&] { p = ListView1->selectedPosition(); });
    if (trap.test(106, [&] { return p >= inputList->count(); })) {
        trap.step(118, [&] { ListView1->setFocus(); });
        return;
    }
    trap.step(108, [&] { inputList->insertAt(p + 2, inputList->path(ListView1->selectedPosition())); });
    trap.step(110, [&] { inputList->removeAt(p); });
    trap.step(112, [&] { ListView1->selectAt(p + 1); });
    trap.step(114, [&] { ListView1->scrollToPosition(p + 1); });
    trap.step(116, [&] { ListView1->setFocus(); });
}

void Form1::ListView1_ItemClick() {
    // Read anew on every click; without a readable picture the list keeps its pointer.
    QImage picture;
    if (picture.load(services().programFolder + QStringLiteral("/drag.ico"), "ICO") && !picture.isNull())
        ListView1->setCustomPointer(QCursor(QPixmap::fromImage(picture)));
    ListView1->setDragEnabled(false);
    inputListState.dragItem =
        ListView1->hasSelection() ? ListView1->referenceTo(ListView1->selectedPosition()) : QPersistentModelIndex();
}

void Form1::ListView1_MouseDown(int, int, int, int) { inputListState.dragFlag = true; }

void Form1::ListView1_MouseMove(int /*button*/, int /*shift*/, int x, int y) {
    if (!isBusy()) setMousePointer(kPointerDefault);
    if (!inputListState.dragFlag) return;
    InputListView& list = *ListView1;
    InputListModel& inputs = *inputList;
    const int target = list.hitTest(QPoint(x, y));
    inputListState.targetItem = list.referenceTo(target);
    // A drag item that has left the list (removed, re-created by Move Up or Move Down, or
    // cleared away) has nothing to exchange.
    const int dragged = list.positionOf(inputListState.dragItem);
    if (target > 0 && dragged > 0 && inputs.path(dragged) != inputs.path(target)) {
        const QString t = inputs.path(dragged);
        inputs.setPath(dragged, inputs.path(target));
        inputs.setPath(target, t);
        list.selectAt(target);
        inputListState.dragItem = list.referenceTo(target);
        const QPoint screen = services_.screenPointer ? services_.screenPointer() : QCursor::pos();
        if (screen.y() < kScrollUpBelowY) {
            if (target >= 2) list.scrollToPosition(target - 1);
        } else if (screen.y() >= kScrollDownFromY && target + 1 <= inputs.count()) {
            list.scrollToPosition(target + 1);
        }
    }
    inputListState.targetItem = QPersistentModelIndex();
}

void Form1::ListView1_MouseUp(int, int, int, int) {
    inputListState.dragFlag = false;
    ListView1->setArrowPointer();
}

}  // namespace vantorel
