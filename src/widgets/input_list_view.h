// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

class QMimeData;

namespace vantorel {

class InputListModel;

inline constexpr char kInputListToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal "
    "full names.";

// Key codes of the keys the window acts on, and the shift-state bits and button codes the list
// reports.
inline constexpr int kKeyReturn = 13, kKeyUp = 38, kKeyDown = 40, kKeyDelete = 46;
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
inline constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

// The input list's view: a report-style list of one column showing the input list's paths, in
// join order, under its title. Positions count from 1 at the top, as the model counts them. The
// operations that need a row or the selection throw StepFailure when there is none, so a
// trapped handler reports it and goes on.
class InputListView : public QTreeView {
    Q_OBJECT

public:
    // Where the list's events go. Unset ones are ignored. Points are in the coordinates of the
    // list's item area.
    struct Handlers {
        std::function<void()> dblClick;
        std::function<bool(int keyCode, int shift)> keyDown;  // true: the key is used up
        std::function<void()> itemClick;
        std::function<void(int button, int shift, int x, int y)> mouseDown;
        std::function<void(int button, int shift, int x, int y)> mouseMove;
        std::function<void(int button, int shift, int x, int y)> mouseUp;
        std::function<bool(const QMimeData*)> dragOver;  // true: the data may be dropped
        std::function<void(const QMimeData*)> dragDrop;
        // The tooltip of the row at a position; empty: the list's own tooltip.
        std::function<QString(int position)> rowToolTip;
        // The context menu is asked for over a row (0: below the rows), at a screen position.
        std::function<void(int position, QPoint globalPoint)> contextMenu;
    };

    // Shows a list of its own until it is given the one to show.
    explicit InputListView(QWidget* parent = nullptr);

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // The list shown; the view does not own it.
    void setInputList(InputListModel* inputs);
    InputListModel& inputList() const { return *inputs_; }

    bool hasSelection() const;
    int selectedPosition() const;
    void selectAt(int position);
    void scrollToPosition(int position);
    // Where the row at a position is drawn in the item area; empty for none.
    QRect rowRect(int position) const;

    // The position of the item under a point of the item area, 0 for none.
    int hitTest(QPoint point) const;
    // A reference to the item at a position that follows it while it stays in the list.
    QPersistentModelIndex referenceTo(int position) const;
    // The position of a referenced item, 0 when it is no longer in the list.
    int positionOf(const QPersistentModelIndex& reference) const;

    // Shows the hovered row's tooltip again, when one is showing, with what it says now.
    void refreshRowToolTip();

    // The list's own pointer: the arrow, or a custom image.
    void setArrowPointer();
    void setCustomPointer(const QCursor& cursor);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool showRowToolTip(QPoint point, QPoint globalPoint);

    QModelIndex indexAtPosition(int position) const;
    InputListModel* inputs_ = nullptr;
    Handlers handlers_;
    int toolTipRow_ = 0;  // the row whose tooltip shows, 0 for none
    QPoint toolTipPoint_, toolTipGlobalPoint_;
};

// The key code the list reports for a Qt key, and the shift state for modifiers.
int listKeyCode(int qtKey);
int listShiftState(Qt::KeyboardModifiers modifiers);
int listButton(Qt::MouseButton button);

}  // namespace vantorel
