// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window for the input list's tests, with helpers to fill and read the list.
#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "form_fixture.h"
#include "qt_print.h"
#include "widgets/input_list_view.h"

namespace vantorel::testing {

class InputListForm : public FormFixture {
protected:
    Form1& window() { return form ? *form : create(); }
    InputListView& list() { return *window().ListView1; }
    InputListModel& inputs() { return *window().inputList; }
    QStringList items() { return inputs().paths(); }
    void fill(const QStringList& texts) {
        inputs().clear();
        inputs().appendAll(texts);
    }
    void setBusy(bool busy) { window().setMousePointer(busy ? kPointerHourglass : kPointerDefault); }

    // Data as a file manager drags it: a list of addresses.
    static std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
};

}  // namespace vantorel::testing
