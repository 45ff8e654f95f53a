// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_list_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/error_report.h"

namespace vantorel {
namespace {

// Presents a one-column tree widget as a flat list whose positions count from 1, and passes user
// input on to the callbacks in handlers_. Key, modifier and button values are first turned into
// plain numbers by three free functions; a callback that is not set is skipped. Reading or
// changing a position that does not exist throws StepFailure, as does asking for the selected
// entry when there is none. Lookups such as hitTest and positionOf answer 0 instead.
[[noreturn]] void noSuchItem() { throw StepFailure(QStringLiteral("Index out of bounds")); }
[[noreturn]] void noSelection() { throw StepFailure(QStringLiteral("Object variable or With block variable not set")); }

QPoint eventPoint(const QMouseEvent* event) { return event->position().toPoint(); }

}  // namespace

// Gives the Windows virtual-key number for a Qt key. Letters and digits have the same value in
// both, and F5 becomes 112 + 4 = 116. Keys without an entry here, punctuation among them, give 0.
int listKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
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

// Combines the held modifiers into one bit mask; modifiers other than these three are dropped.
int listShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

// mouseMoveEvent joins these results with a bitwise or, so the button constants must be separate
// bits. Other buttons give 0.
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

InputListView::InputListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderLabels({QString()});
    setRootIsDecorated(false);
    // Lets the view measure one row and take its height for all, which requires that rows do not
    // differ in height.
    setUniformRowHeights(true);
    // Positions are the order of insertion; sorting would move entries away from the positions
    // callers use.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    setToolTip(QString::fromLatin1(kInputListToolTip));
    // Files come in by drops; items never go out by a drag of their own.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Pointer moves are reported without a button too: they restore the window's pointer.
    setMouseTracking(true);
    // In a scroll area the mouse events arrive at the viewport, so tracking has to be on there as
    // well.
    viewport()->setMouseTracking(true);
}

// Turns a position into an item, or null outside 1 to count(). With three entries, 3 gives the
// item at index 2, while 0 and 4 give null. The methods that throw for a bad position mostly build
// on this check.
QTreeWidgetItem* InputListView::itemAtPosition(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return topLevelItem(position - 1);
}

QString InputListView::text(int position) const {
    const QTreeWidgetItem* item = itemAtPosition(position);
    if (item == nullptr) noSuchItem();
    return item->text(0);
}

QStringList InputListView::texts() const {
    QStringList all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i) all.append(topLevelItem(i)->text(0));
    return all;
}

void InputListView::setText(int position, const QString& text) {
    QTreeWidgetItem* item = itemAtPosition(position);
    if (item == nullptr) noSuchItem();
    item->setText(0, text);
}

// Answers a tooltip request for a row here when there is text for it; otherwise the base class
// shows the tooltip of the whole list.
bool InputListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (showRowToolTip(help->pos(), help->globalPos())) return true;
        // Forgets the row, so that refreshRowToolTip does not replace the list's general tooltip
        // with a row's text.
        toolTipRow_ = 0;
    }
    return QTreeWidget::viewportEvent(event);
}

// Returns false without touching the stored state when there is no callback, no row under the
// point or no text. On success it keeps the row and both points, which refreshRowToolTip needs to
// repeat the call.
bool InputListView::showRowToolTip(QPoint point, QPoint globalPoint) {
    if (!handlers_.rowToolTip) return false;
    const int row = hitTest(point);
    if (row == 0) return false;
    const QString text = handlers_.rowToolTip(row);
    if (text.isEmpty()) return false;
    toolTipRow_ = row;
    toolTipPoint_ = point;
    toolTipGlobalPoint_ = globalPoint;
    // The rectangle ties the tip to its row: Qt hides it once the pointer leaves that area.
    QToolTip::showText(globalPoint, text, viewport(), visualItemRect(topLevelItem(row - 1)));
    return true;
}

// Asks the callback again for the text of a tip that is still showing, so a changed text appears
// without a new pointer move.
void InputListView::refreshRowToolTip() {
    if (toolTipRow_ == 0 || !QToolTip::isVisible()) return;
    if (hitTest(toolTipPoint_) != toolTipRow_) return;  // the list moved under the pointer
    showRowToolTip(toolTipPoint_, toolTipGlobalPoint_);
}

void InputListView::append(const QString& text) { addTopLevelItem(new QTreeWidgetItem(QStringList{text})); }

// Hands over all items in one call, so the view handles one insertion and not one per entry. The
// tree owns the items afterwards.
void InputListView::appendAll(const QStringList& texts) {
    if (texts.isEmpty()) return;
    QList<QTreeWidgetItem*> items;
    items.reserve(texts.size());
    for (const QString& text : texts) items.append(new QTreeWidgetItem(QStringList{text}));
    addTopLevelItems(items);
}

void InputListView::insertAt(int position, const QString& text) {
    // One past the end is allowed and appends: with two entries, position 3 is accepted and 4
    // throws.
    if (position < 1 || position > count() + 1) noSuchItem();
    insertTopLevelItem(position - 1, new QTreeWidgetItem(QStringList{text}));
}

void InputListView::removeAt(int position) {
    if (itemAtPosition(position) == nullptr) noSuchItem();
    // takeTopLevelItem gives up the tree's ownership, so the item has to be deleted here.
    delete takeTopLevelItem(position - 1);
}

bool InputListView::hasSelection() const { return !selectedItems().isEmpty(); }

// Throws when nothing is selected, so callers that are not sure ask hasSelection first.
int InputListView::selectedPosition() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) noSelection();
    return indexOfTopLevelItem(selected.first()) + 1;
}

QString InputListView::selectedText() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) noSelection();
    return selected.first()->text(0);
}

void InputListView::selectAt(int position) {
    QTreeWidgetItem* item = itemAtPosition(position);
    if (item == nullptr) noSuchItem();
    // Also makes the row current, so that the arrow keys continue from it.
    setCurrentItem(item);
    item->setSelected(true);
}

void InputListView::scrollToPosition(int position) {
    QTreeWidgetItem* item = itemAtPosition(position);
    if (item == nullptr) noSuchItem();
    scrollToItem(item);
}

// Gives the position of the row under a point in viewport coordinates, or 0 over empty space.
int InputListView::hitTest(QPoint point) const {
    QTreeWidgetItem* item = itemAt(point);
    return item == nullptr ? 0 : indexOfTopLevelItem(item) + 1;
}

// The reference follows its entry while others come and go: taken at position 2, it reads as 3
// through positionOf after an insertion at 1. Once the entry is removed it turns invalid.
QPersistentModelIndex InputListView::referenceTo(int position) const {
    QTreeWidgetItem* item = itemAtPosition(position);
    return item == nullptr ? QPersistentModelIndex() : QPersistentModelIndex(indexFromItem(item));
}

int InputListView::positionOf(const QPersistentModelIndex& reference) const {
    // A row number from another model would mean nothing here, so such a reference counts as not
    // found, like an invalid one.
    if (!reference.isValid() || reference.model() != model()) return 0;
    return reference.row() + 1;
}

// Removes the list's own cursor, so the one of its parent applies again.
void InputListView::setArrowPointer() { unsetCursor(); }

void InputListView::setCustomPointer(const QCursor& cursor) { setCursor(cursor); }

void InputListView::keyPressEvent(QKeyEvent* event) {
    // Runs before the base class, so the callback still sees the selection as it was before an
    // arrow key moves it.
    if (handlers_.keyDown) handlers_.keyDown(listKeyCode(event->key()), listShiftState(event->modifiers()));
    QTreeWidget::keyPressEvent(event);
}

// Position 0 tells the callback that the menu was asked for outside the rows. Without a callback
// the base class handles the event.
void InputListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!handlers_.contextMenu) return QTreeWidget::contextMenuEvent(event);
    handlers_.contextMenu(hitTest(event->pos()), event->globalPos());
    event->accept();
}

void InputListView::mousePressEvent(QMouseEvent* event) {
    // The press selects the item under it first, so the item click that starts a drag finds
    // its item selected; the press itself is reported after it.
    QTreeWidget::mousePressEvent(event);
    // Looks up the item after the base class has handled the press. Any button counts, and a press
    // on empty space reports only mouseDown.
    if (itemAt(eventPoint(event)) != nullptr && handlers_.itemClick) handlers_.itemClick();
    if (handlers_.mouseDown)
        handlers_.mouseDown(listButton(event->button()), listShiftState(event->modifiers()), eventPoint(event).x(),
                            eventPoint(event).y());
}

void InputListView::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the in-list drag owns the pointer: the view's own drag-selection
    // and automatic scrolling stay out of it.
    if (event->buttons() == Qt::NoButton) QTreeWidget::mouseMoveEvent(event);
    if (handlers_.mouseMove) {
        // A move event names no single button in button(), so the held ones are gathered from
        // buttons().
        int buttons = 0;
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (event->buttons() & b) buttons |= listButton(b);
        handlers_.mouseMove(buttons, listShiftState(event->modifiers()), eventPoint(event).x(), eventPoint(event).y());
    }
}

void InputListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (handlers_.mouseUp)
        handlers_.mouseUp(listButton(event->button()), listShiftState(event->modifiers()), eventPoint(event).x(),
                          eventPoint(event).y());
}

void InputListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    // Called for a double click on empty space too, since no row is checked here.
    if (handlers_.dblClick) handlers_.dblClick();
}

// The callback decides from the dragged data alone; without one the drag is refused.
void InputListView::dragEnterEvent(QDragEnterEvent* event) {
    if (handlers_.dragOver && handlers_.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the check made on entry at every move, in place of the tree's own, which depends on the
// item under the pointer.
void InputListView::dragMoveEvent(QDragMoveEvent* event) {
    if (handlers_.dragOver && handlers_.dragOver(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void InputListView::dropEvent(QDropEvent* event) {
    // Wherever the drop lands, what it brings goes to the end of the list.
    event->acceptProposedAction();
    // The base class is not called, so the tree inserts nothing by itself; adding entries is left
    // to the callback.
    if (handlers_.dragDrop) handlers_.dragDrop(event->mimeData());
}

}  // namespace vantorel
