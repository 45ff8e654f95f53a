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

// The list's texts below the tree, relative to it, in list order.
inline QStringList relativeToTree(const QStringList& items, const ScanTree& tree) {
    QStringList relative;
    for (const QString& item : items)
        relative.append(item.startsWith(tree.path({})) ? item.mid(tree.path({}).size() + 1) : item);
    return relative;
}

// A tree under `top` whose folders and files are made in an order that is neither their names'
// order nor its reverse, so that a scan in the file system's order (creation order on some, hash
// order on others) shows them otherwise than by name. Names with numbers of several widths, in
// mixed case, beyond ASCII, and two that are not UTF-8 (which the scan leaves out).
inline void makeShuffledTree(const ScanTree& tree, const QByteArray& top) {
    for (const char* file : {"disc10/track.swf",
                             "Bonus/B10/deep/last.swf",
                             "part10.swf",
                             "disc1/side2/a.swf",
                             "\xc3\x89mile.swf",
                             "Disc2/track2.swf",
                             "alpha.swf",
                             "bad\xff/lost.swf",
                             "extras/z.swf",
                             "part2.swf",
                             "Bonus/b2/in.swf",
                             "Disc2/Track10.swf",
                             "part002.swf",
                             "disc1/Side1/a.swf",
                             "Zeta.swf",
                             "part1.swf",
                             "raw\xfe.swf",
                             "Bonus/B10/in.swf",
                             "Disc2/track1.swf",
                             "Part2.swf",
                             "\xc3\xa9"
                             "clair.swf",
                             "Bonus/b.swf",
                             "part100.swf",
                             "Beta.swf",
                             "part9.swf",
                             "disc1/x.swf"})
        tree.file(top + '/' + file);
}

// The folders of makeShuffledTree as the scan lists them, relative to the tree: level by level,
// each level in the order of the parents and then by name.
inline QStringList shuffledTreeFolders(const QString& top) {
    QStringList folders;
    for (const char* folder : {"", "Bonus/", "disc1/", "Disc2/", "disc10/", "extras/", "Bonus/b2/", "Bonus/B10/",
                               "disc1/Side1/", "disc1/side2/", "Bonus/B10/deep/"})
        folders.append(top + u'/' + QString::fromUtf8(folder));
    return folders;
}

// The files of makeShuffledTree as a scan adds them, relative to the tree: folder by folder in
// the order above, by name within each folder.
inline QStringList shuffledTreeFiles(const QString& top) {
    QStringList files;
    for (const char* file : {"alpha.swf",
                             "Beta.swf",
                             "part1.swf",
                             "Part2.swf",
                             "part002.swf",
                             "part2.swf",
                             "part9.swf",
                             "part10.swf",
                             "part100.swf",
                             "Zeta.swf",
                             "\xc3\xa9"
                             "clair.swf",
                             "\xc3\x89mile.swf",
                             "Bonus/b.swf",
                             "disc1/x.swf",
                             "Disc2/track1.swf",
                             "Disc2/track2.swf",
                             "Disc2/Track10.swf",
                             "disc10/track.swf",
                             "extras/z.swf",
                             "Bonus/b2/in.swf",
                             "Bonus/B10/in.swf",
                             "disc1/Side1/a.swf",
                             "disc1/side2/a.swf",
                             "Bonus/B10/deep/last.swf"})
        files.append(top + u'/' + QString::fromUtf8(file));
    return files;
}

}  // namespace vantorel::testing
