// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>

namespace vantorel {

// What the input list keeps between its handlers.
struct InputListState {
    // The in-list drag: set by any press in the list, cleared by any release.
    bool dragFlag = false;
    // The entry being dragged. It follows its item while the item stays in the list and becomes
    // invalid once the item is removed, so a stale drag item is recognised instead of used.
    QPersistentModelIndex dragItem;
    // The entry under the pointer, only during one pointer move.
    QPersistentModelIndex targetItem;
};

}  // namespace vantorel
