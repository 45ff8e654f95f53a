// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_list_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "core/error_report.h"
#include "inputlist/input_list_model.h"

namespace vantorel {
namespace {

// Both helpers throw and never return, so a caller that gets past its check may rely on a valid
// index or a non-empty selection.
[[noreturn]] void noSuchItem() { throw StepFailure(QStringLiteral("Index out of bounds")); }
[[noreturn]] void noSelection() { throw StepFailure(QStringLiteral("Object variable or With block variable not set")); }

QPoint eventPoint(const QMouseEvent* event) { return event->position().toPoint(); }

}  // namespace

// Letters and digits pass through because Qt numbers them by their upper-case character codes:
// Key_A is 65 and Key_0 is 48. Keys without an entry give 0, which the handler still receives.
int listKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    // Function keys run on from 112, so F5 becomes 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return kKeyDelete;
        default:
            return 0;
    }
}

// The masks are separate bits, so Ctrl with Shift gives 2 | 1 = 3; other modifiers are dropped.
int listShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

// Translates one button at a time. The codes are distinct bits, which lets mouseMoveEvent combine
// several held buttons into one number.
int listButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

InputListView::InputListView(QWidget* parent) : QTreeView(parent) {
    // Comes first so that inputs_ is set before anything reads it. The view as parent is what
    // marks this model as the view's own in setInputList.
    setInputList(new InputListModel(this));
    setRootIsDecorated(false);
    // The view measures one row and uses that height for all, which keeps long lists quick but
    // requires rows of equal height.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The title is a caption, not a button: the rows keep the order the user gave them.
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    setToolTip(QString::fromLatin1(kInputListToolTip));
    // Files come in by drops; items never go out by a drag of their own.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Pointer moves are reported without a button too: they restore the window's pointer.
    setMouseTracking(true);
    // Mouse events of a scroll area arise on its viewport, so tracking has to be on there for
    // button-less moves to reach mouseMoveEvent.
    viewport()->setMouseTracking(true);
}

void InputListView::setInputList(InputListModel* inputs) {
    Q_ASSERT(inputs != nullptr);
    // Has to be worked out before inputs_ is overwritten. Only a model parented to this view
    // counts as its own; one handed in from elsewhere is never deleted here.
    InputListModel* own = inputs_ != nullptr && inputs_->parent() == this ? inputs_ : nullptr;
    inputs_ = inputs;
    setModel(inputs);
    // Deleted only after setModel has detached the view from it. Passing the current list again
    // leaves it alive.
    if (own != inputs) delete own;
}

QModelIndex InputListView::indexAtPosition(int position) const { return inputs_->indexAt(position); }

bool InputListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (showRowToolTip(help->pos(), help->globalPos())) return true;
        // No row tooltip came up, so refreshRowToolTip must not replace the list's own tooltip
        // with a row's.
        toolTipRow_ = 0;
    }
    return QTreeView::viewportEvent(event);
}

// Returns false, leaving the remembered row and points untouched, when there is no handler, no row
// under the point or no text for it.
bool InputListView::showRowToolTip(QPoint point, QPoint globalPoint) {
    if (!handlers_.rowToolTip) return false;
    const int row = hitTest(point);
    if (row == 0) return false;
    const QString text = handlers_.rowToolTip(row);
    if (text.isEmpty()) return false;
    toolTipRow_ = row;
    toolTipPoint_ = point;
    toolTipGlobalPoint_ = globalPoint;
    // The row's rectangle bounds the tooltip: Qt hides it once the pointer leaves that area.
    QToolTip::showText(globalPoint, text, viewport(), rowRect(row));
    return true;
}

void InputListView::refreshRowToolTip() {
    if (toolTipRow_ == 0 || !QToolTip::isVisible()) return;
    // If row 3's tooltip shows and scrolling brings row 4 under the remembered point, 4 != 3 and
    // nothing is redrawn.
    if (hitTest(toolTipPoint_) != toolTipRow_) return;  // the list moved under the pointer
    showRowToolTip(toolTipPoint_, toolTipGlobalPoint_);
}

bool InputListView::hasSelection() const { return !selectionModel()->selectedIndexes().isEmpty(); }

int InputListView::selectedPosition() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Checked first because first() on an empty list is invalid. With single selection the first
    // index stands for the whole selection.
    if (selected.isEmpty()) noSelection();
    return inputs_->positionOf(selected.first());
}

void InputListView::selectAt(int position) {
    const QModelIndex index = indexAtPosition(position);
    // Checked before anything changes, so a bad position throws with the current selection intact.
    if (!index.isValid()) noSuchItem();
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void InputListView::scrollToPosition(int position) {
    const QModelIndex index = indexAtPosition(position);
    if (!index.isValid()) noSuchItem();
    scrollTo(index);
}

QRect InputListView::rowRect(int position) const {
    const QModelIndex index = indexAtPosition(position);
    return index.isValid() ? visualRect(index) : QRect();
}

int InputListView::hitTest(QPoint point) const { return inputs_->positionOf(indexAt(point)); }

// A plain position goes stale when rows above it are inserted or removed; the persistent index is
// kept up to date by the model.
QPersistentModelIndex InputListView::referenceTo(int position) const {
    return QPersistentModelIndex(indexAtPosition(position));
}

int InputListView::positionOf(const QPersistentModelIndex& reference) const {
    // The model check rejects references taken from a list shown earlier, whose row numbers mean
    // nothing in this one.
    if (!reference.isValid() || reference.model() != model()) return 0;
    return reference.row() + 1;
}

void InputListView::setArrowPointer() { unsetCursor(); }

void InputListView::setCustomPointer(const QCursor& cursor) { setCursor(cursor); }

void InputListView::keyPressEvent(QKeyEvent* event) {
    // A true answer keeps the key from the view, so a used-up arrow key does not also move the
    // current row.
    if (handlers_.keyDown && handlers_.keyDown(listKeyCode(event->key()), listShiftState(event->modifiers()))) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void InputListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!handlers_.contextMenu) return QTreeView::contextMenuEvent(event);
    handlers_.contextMenu(hitTest(event->pos()), event->globalPos());
    event->accept();
}

void InputListView::mousePressEvent(QMouseEvent* event) {
    // The press selects the item under it first, so the item click that starts a drag finds
    // its item selected; the press itself is reported after it.
    QTreeView::mousePressEvent(event);
    // Reported on the press, not the release, and only over an item; mouseDown below also reports
    // presses on the empty area.
    if (indexAt(eventPoint(event)).isValid() && handlers_.itemClick) handlers_.itemClick();
    if (handlers_.mouseDown)
        handlers_.mouseDown(listButton(event->button()), listShiftState(event->modifiers()), eventPoint(event).x(),
                            eventPoint(event).y());
}

void InputListView::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the in-list drag owns the pointer: the view's own drag-selection
    // and automatic scrolling stay out of it.
    if (event->buttons() == Qt::NoButton) QTreeView::mouseMoveEvent(event);
    if (handlers_.mouseMove) {
        // For a move event button() is always NoButton, so the held buttons come from buttons():
        // left and right together give 1 | 2 = 3, none gives 0.
        int buttons = 0;
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (event->buttons() & b) buttons |= listButton(b);
        handlers_.mouseMove(buttons, listShiftState(event->modifiers()), eventPoint(event).x(), eventPoint(event).y());
    }
}

void InputListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (handlers_.mouseUp)
        handlers_.mouseUp(listButton(event->button()), listShiftState(event->modifiers()), eventPoint(event).x(),
                          eventPoint(event).y());
}

void InputListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    // Carries no position and is sent for the empty area too, so the receiver has to find the item
    // itself.
    if (handlers_.dblClick) handlers_.dblClick();
}

// Without a handler every drag is refused. The base class is not called, as it would let the model
// and the row under the pointer decide.
void InputListView::dragEnterEvent(QDragEnterEvent* event) {
    if (handlers_.dragOver && handlers_.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asked again on each move, so the handler should answer quickly.
void InputListView::dragMoveEvent(QDragMoveEvent* event) {
    if (handlers_.dragOver && handlers_.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void InputListView::dropEvent(QDropEvent* event) {
    // Wherever the drop lands, what it brings goes to the end of the list.
    event->acceptProposedAction();
    // The MIME data belongs to the drag, so the handler must copy what it needs before it returns.
    if (handlers_.dragDrop) handlers_.dragDrop(event->mimeData());
}

}  // namespace vantorel
