#pragma once

#include <QTreeWidget>

namespace vantorel {

// The input list: a report-style list of one column whose texts are the input files.
class InputListView : public QTreeWidget {
    Q_OBJECT

  public:
    explicit InputListView(QWidget* parent = nullptr);
};

}  // namespace vantorel
