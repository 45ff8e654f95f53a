/*
 * Sets up the input list as a flat, unsorted tree of one column whose rows share one height.
 */
#include "input_list_view.h"

#include <QHeaderView>

namespace vantorel {

InputListView::InputListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderLabels({QString()});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
}

}  // namespace vantorel
