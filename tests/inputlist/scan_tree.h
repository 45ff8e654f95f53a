// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small folder trees built by the tests themselves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>

#include "inputlist/folder_scan.h"

namespace vantorel::testing {

// Creates folders, files and links below `base`; names may hold any bytes but "/" and NUL.
class ScanTree {
public:
    explicit ScanTree(QString base) : base_(std::move(base)) { ::mkdir(base_.toUtf8().constData(), 0755); }

    QString path(const QString& relative) const { return relative.isEmpty() ? base_ : base_ + u'/' + relative; }
    QByteArray rawPath(const QByteArray& relative) const { return base_.toUtf8() + '/' + relative; }

    void folder(const QByteArray& relative) const {
        QByteArray at;
        for (const QByteArray& part : relative.split('/')) {
            at += (at.isEmpty() ? "" : "/") + part;
            ::mkdir(rawPath(at).constData(), 0755);
        }
        struct stat info {};
        ASSERT_EQ(::stat(rawPath(relative).constData(), &info), 0) << relative.constData();
    }
    void file(const QByteArray& relative, mode_t mode = 0644) const {
        const qsizetype slash = relative.lastIndexOf('/');
        if (slash > 0) folder(relative.left(slash));
        FILE* f = std::fopen(rawPath(relative).constData(), "w");
        ASSERT_NE(f, nullptr) << relative.constData();
        std::fputs("FWS", f);
        std::fclose(f);
        ASSERT_EQ(::chmod(rawPath(relative).constData(), mode), 0);
    }
    void link(const QByteArray& relative, const QByteArray& target) const {
        ASSERT_EQ(::symlink(target.constData(), rawPath(relative).constData()), 0) << relative.constData();
    }

private:
    QString base_;
};

// Sorts each run of entries of one folder, keeping the runs in their order.
inline QStringList sortedWithinFolders(QStringList paths) {
    auto folderOf = [](const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); };
    qsizetype start = 0;
    for (qsizetype i = 1; i <= paths.size(); ++i) {
        if (i < paths.size() && folderOf(paths[i]) == folderOf(paths[start])) continue;
        std::sort(paths.begin() + start, paths.begin() + i);
        start = i;
    }
    return paths;
}

// The list's texts below the tree, relative to it, in list order; within one folder in name
// order, since the order of a folder's listing is the file system's.
inline QStringList relativeToTree(const QStringList& items, const ScanTree& tree) {
    QStringList relative;
    for (const QString& item : items)
        relative.append(item.startsWith(tree.path({})) ? item.mid(tree.path({}).size() + 1) : item);
    return sortedWithinFolders(relative);
}

// A lister that gives sub-folders in name order (or its reverse), so tests can fix the order
// the file system would otherwise choose.
inline AddFolder::SubFolderListing sortedListing(const QString& folder, bool descending) {
    AddFolder::SubFolderListing listing = AddFolder::listSubFolders(folder);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&](const AddFolder::SubFolderEntry& a, const AddFolder::SubFolderEntry& b) {
                  return descending ? b.rawName < a.rawName : a.rawName < b.rawName;
              });
    return listing;
}

}  // namespace vantorel::testing
