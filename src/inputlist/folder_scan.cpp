// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_scan.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>

#include "core/error_report.h"
#include "core/main_files.h"
#include "directory_entries.h"
#include "file_attributes.h"
#include "name_order.h"
#include "name_rules.h"

namespace vantorel::AddFolder {
namespace {

// Folders with these attribute values are system junctions (links that loop back up the
// tree); they are never entered.
bool isJunctionValue(int attributes) { return attributes == 22 || attributes == 1046; }

int listingError(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return kErrPermissionDenied;
        case ENOENT:
        case ENOTDIR:
            return kErrPathNotFound;
        default:
            return kErrPathFileAccess;
    }
}

// Longer paths are beyond what the platform can open.
bool tooLongForPlatform(const QString& path) { return path.toUtf8().size() >= PATH_MAX; }

// One level of the scan: lists the sub-folders of every entry of `list` into `found`, dropping
// from `list` the entries that cannot be listed for lack of permission or because they are gone.
void collectLevel(QStringList& list, QStringList& found, ScanSession& session, Trap& trap) {
    qsizetype i = 0;
    while (i < list.size()) {
        const QString folder = list[i];
        bool dropped = false;
        // Each test guards only "go to the next entry"; a test that fails to run skips too.
        const bool usable = !trap.test(102, [&] { return !Main::FolderExists(folder); }) &&
                            !trap.test(104, [&] { return tooLongForPlatform(folder); });
        if (usable) {
            trap.step(106, [&] { session.letMessagesRun(); });
            const bool junction =
                trap.test(108, [&] { return !IsRootFolder(folder) && isJunctionValue(Attributes(folder)); });
            if (!junction) {
                SubFolderListing listing;
                trap.step(110, [&] {
                    listing = session.lister(folder);
                    // By name, not in the file system's arbitrary order; so where two names lead
                    // to one folder (a link), the name it is listed under is the same every time.
                    std::sort(listing.entries.begin(), listing.entries.end(),
                              [](const SubFolderEntry& a, const SubFolderEntry& b) {
                                  return compareNames(a.rawName, b.rawName) < 0;
                              });
                });
                for (const SubFolderEntry& entry : listing.entries) {
                    trap.step(112, [&] { session.letMessagesRun(); });
                    trap.step(114, [&] {
                        const QByteArray& raw = entry.rawName;
                        if (raw.size() >= PATH_MAX || HasUnsafeChars(raw) || raw == "." || raw == "..") return;
                        if (!session.reach(entry.id)) return;  // reached already: a link back into the tree
                        found.append(folder + QString::fromUtf8(raw) + u'/');
                    });
                }
                if (listing.error == kErrPermissionDenied || listing.error == kErrPathNotFound) {
                    const qsizetype first = list.indexOf(folder);
                    if (first >= 0) list.removeAt(first);
                    dropped = true;  // the entry after it now stands at i
                }
            }
        }
        if (!dropped) ++i;
    }
}

// Window messages run at the scan's fixed points, but no more often than this: a run repaints the
// list that grew since the last one, and on a tree of many small folders repainting at every
// folder would cost more than the scan itself.
constexpr qint64 kShortestMessageGapMs = 15;

std::function<void()> pacedMessageRuns() {
    auto sinceRun = std::make_shared<QElapsedTimer>();
    return [sinceRun] {
        if (sinceRun->isValid() && sinceRun->elapsed() < kShortestMessageGapMs) return;
        QCoreApplication::processEvents();
        sinceRun->start();
    };
}

}  // namespace

ScanSession::ScanSession(Dialogs& dialogs, QWidget* owner)
    : yield(pacedMessageRuns()), dialogs_(dialogs), owner_(owner) {
    sinceYield_.start();
}

void ScanSession::letMessagesRun() {
    if (beforeMessages) beforeMessages();
    if (yield) yield();
    sinceYield_.restart();
}

SubFolderListing listSubFolders(const QString& folder) {
    SubFolderListing listing;
    const OpenDirectory dir(folder.toUtf8().constData());
    if (dir.fd() < 0) {
        listing.error = listingError(dir.error());
        return listing;
    }
    const int failure = forEachEntry(dir.fd(), [&](const DirectoryEntry& entry) {
        if (entry.type == EntryType::Regular || entry.type == EntryType::Other) return;
        struct stat target {};
        // Following links: a link that leads to a folder is a sub-folder, one that leads
        // nowhere is not. A folder's identity comes from the stat too, as the entry's own
        // number is the covered one where another file system is mounted on it.
        if (::fstatat(dir.fd(), entry.name, &target, 0) != 0 || !S_ISDIR(target.st_mode)) return;
        listing.entries.push_back(
            {QByteArray(entry.name, qsizetype(entry.nameSize)),
             {static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino)}});
    });
    if (failure != 0) listing.error = listingError(failure);
    return listing;
}

void GetSubDirectories2016(QStringList& folders, bool recursive, ScanSession& session) {
    Trap trap(session.dialogs(),
              procedureLocation(QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"),
                                QStringLiteral("BrisolmTitle2021/08/31")),
              session.owner());

    trap.step(100, [&] {
        if (session.started) return;
        session.started = true;
        for (const QString& folder : folders) {
            struct stat info {};
            if (::stat(folder.toUtf8().constData(), &info) == 0)
                session.reach({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
        }
    });

    // The levels below `folders`, each collected from the one above it. Keeping them apart
    // and merging at the end gives the breadth-first order without recursing once per level,
    // so a very deep tree cannot exhaust the stack.
    std::deque<QStringList> levels;
    levels.emplace_back();
    collectLevel(folders, levels.back(), session, trap);
    if (recursive) {
        while (!levels.back().isEmpty()) {
            QStringList& above = levels.back();
            QStringList below;
            trap.step(116, [&] { collectLevel(above, below, session, trap); });
            levels.push_back(std::move(below));
        }
    }

    for (const QStringList& level : levels) {
        for (const QString& folder : level) {
            if (!trap.test(118, [&] { return Main::FolderExists(folder); })) continue;
            trap.step(120, [&] { session.letMessagesRun(); });
            if (trap.test(122, [&] { return IsRootFolder(folder) || !isJunctionValue(Attributes(folder)); }))
                trap.step(124, [&] { folders.append(folder); });
        }
    }
}

QStringList GetFolderFiles(const QString& folder, const QString& pattern, ScanSession* session) {
    QString base = folder;
    if (!base.endsWith(u'/')) base += u'/';
    QStringList names;
    const QByteArray baseBytes = base.toUtf8();
    const OpenDirectory dir(baseBytes.constData());
    if (dir.fd() < 0) return names;
    forEachEntry(dir.fd(), [&](const DirectoryEntry& entry) {
        if (session != nullptr) session->keepResponsive();
        if (entry.type == EntryType::Directory || entry.type == EntryType::Other) return;
        const auto rawSize = static_cast<qsizetype>(entry.nameSize);
        // A name that is not valid UTF-8 cannot be named as text, so it cannot be opened.
        if (!isValidUtf8(entry.name, rawSize)) return;
        const QString name = QString::fromUtf8(entry.name, rawSize);
        if (!MatchesPattern(name, pattern)) return;
        // FileExists(base + name): beyond the platform's length no path opens; a regular file
        // is one by its entry's type, and a link (or an entry of unknown type) by what it
        // leads to, asked of the open folder rather than by the whole path.
        if (baseBytes.size() + rawSize >= PATH_MAX) return;
        if (entry.type != EntryType::Regular) {
            struct stat target {};
            if (::fstatat(dir.fd(), entry.name, &target, 0) != 0 || !S_ISREG(target.st_mode)) return;
        }
        names.append(name);
    });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    return names;
}

}  // namespace vantorel::AddFolder
