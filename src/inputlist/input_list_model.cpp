// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_list_model.h"

#include "core/error_report.h"

namespace vantorel {
namespace {

// Presents a string list to Qt views as a flat table of one column, translating between positions
// that count from 1 and rows that count from 0. Reading or editing at a position outside the list
// throws StepFailure before anything changes, while lookups that start from a model index answer a
// bad one with an empty value, no flags or 0. Changes to the paths are announced through the base
// class, so attached views and persistent indexes stay in step.
[[noreturn]] void noSuchItem() { throw StepFailure(QStringLiteral("Index out of bounds")); }

}  // namespace

InputListModel::InputListModel(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent is a row of this list, and rows have no children; only the invalid root index
// gets the count.
int InputListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant InputListModel::data(const QModelIndex& index, int role) const {
    if (positionOf(index) == 0) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return paths_[index.row()];
    return {};
}

QVariant InputListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section != 0) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return title_;
    return {};
}

Qt::ItemFlags InputListModel::flags(const QModelIndex& index) const {
    if (positionOf(index) == 0) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QString InputListModel::path(int position) const {
    if (position < 1 || position > count()) noSuchItem();
    return paths_[position - 1];
}

void InputListModel::setPath(int position, const QString& path) {
    if (position < 1 || position > count()) noSuchItem();
    if (paths_[position - 1] == path) return;
    paths_[position - 1] = path;
    const QModelIndex changed = index(position - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void InputListModel::append(const QString& path) { insertAt(count() + 1, path); }

void InputListModel::appendAll(const QStringList& paths) {
    // An empty batch would give beginInsertRows a last row before its first. Both ends are
    // inclusive: with 3 paths present, adding 2 announces rows 3 to 4.
    if (paths.isEmpty()) return;
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(paths.size()) - 1);
    paths_.append(paths);
    endInsertRows();
}

void InputListModel::insertAt(int position, const QString& path) {
    if (position < 1 || position > count() + 1) noSuchItem();
    beginInsertRows(QModelIndex(), position - 1, position - 1);
    paths_.insert(position - 1, path);
    endInsertRows();
}

void InputListModel::removeAt(int position) {
    if (position < 1 || position > count()) noSuchItem();
    beginRemoveRows(QModelIndex(), position - 1, position - 1);
    paths_.removeAt(position - 1);
    endRemoveRows();
}

void InputListModel::clear() {
    // A reset also invalidates persistent indexes, so one held across it no longer names a row.
    beginResetModel();
    paths_.clear();
    endResetModel();
}

QModelIndex InputListModel::indexAt(int position) const {
    if (position < 1 || position > count()) return {};
    return index(position - 1);
}

int InputListModel::positionOf(const QModelIndex& index) const {
    // An index from another model, such as a proxy, could carry a row number that happens to fit
    // here.
    if (!index.isValid() || index.model() != this || index.parent().isValid() || index.column() != 0) return 0;
    if (index.row() < 0 || index.row() >= count()) return 0;
    return index.row() + 1;
}

void InputListModel::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

}  // namespace vantorel
