// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace vantorel {

// The input list: the paths of the input files, in join order, under the list's title. Positions
// count from 1 at the top, as the window's handlers count them. The edits that need a row throw
// StepFailure when there is none, so a trapped handler reports it and goes on.
class InputListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit InputListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return static_cast<int>(paths_.size()); }
    const QStringList& paths() const { return paths_; }
    QString path(int position) const;
    bool contains(const QString& path) const { return paths_.contains(path); }

    void setPath(int position, const QString& path);
    void append(const QString& path);
    // One insertion for all of them, so the view lays itself out once.
    void appendAll(const QStringList& paths);
    // Position count + 1 appends.
    void insertAt(int position, const QString& path);
    void removeAt(int position);
    void clear();

    // The index of the row at a position, invalid for none.
    QModelIndex indexAt(int position) const;
    // The position of an index of this model, 0 for none.
    int positionOf(const QModelIndex& index) const;

    QString title() const { return title_; }
    void setTitle(const QString& title);

private:
    QStringList paths_;
    // Always shown, even empty: a header without a title of its own would show its number.
    QString title_;
};

}  // namespace vantorel
