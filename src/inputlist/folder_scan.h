// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class QWidget;

namespace vantorel {
class Dialogs;
}

namespace vantorel::AddFolder {

// Listing failures the scan tells apart; any other failure is some other number.
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrPathFileAccess = 75;

// A directory as the file system knows it, whatever path leads to it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};
struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const noexcept {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

struct SubFolderEntry {
    QByteArray rawName;  // as the file system stores it; not necessarily valid UTF-8
    FolderId id;
};

// The sub-folders of one folder (links that lead to folders included), in the order the file
// system lists them; the scan puts them in name order. When the listing fails part way,
// `entries` holds what was read before and `error` says why.
struct SubFolderListing {
    std::vector<SubFolderEntry> entries;
    int error = 0;
};

SubFolderListing listSubFolders(const QString& folder);

// The state of one scan: where its reports go, how it lets window messages run, and which
// directories it has already reached (so a link back up the tree cannot make it run forever).
// Found files go into the list in pieces of at most this many rows, not folder by folder: each
// insertion costs the view a pass over all its rows, and a piece this size adds little to the
// pause before the window runs again.
inline constexpr qsizetype kRowsPerInsertion = 2048;

class ScanSession {
public:
    ScanSession(Dialogs& dialogs, QWidget* owner);

    // Lets pending window messages run. Tests count or replace it.
    std::function<void()> yield;
    // Runs before every yield: what the scan has found goes into the list here, in one piece,
    // so that the window shows it and anything added during the yield lands after it.
    std::function<void()> beforeMessages;
    // Reads the sub-folders of a folder. Tests wrap it to make a listing fail.
    std::function<SubFolderListing(const QString&)> lister = listSubFolders;
    // The longest the scan works between two yields of its own accord.
    int responsiveMs = 20;

    Dialogs& dialogs() { return dialogs_; }
    QWidget* owner() const { return owner_; }

    // The yields the scan owes the window at fixed points.
    void letMessagesRun();
    // True when the scan has worked long enough without a yield that it should make one.
    bool yieldDue() const { return sinceYield_.elapsed() >= responsiveMs; }
    void keepResponsive() {
        if (yieldDue()) letMessagesRun();
    }

    // Records a directory as reached; false when this scan had already reached it.
    bool reach(const FolderId& id) { return reached_.insert(id).second; }
    bool started = false;

private:
    Dialogs& dialogs_;
    QWidget* owner_;
    QElapsedTimer sinceYield_;
    std::unordered_set<FolderId, FolderIdHash> reached_;
};

// Extends `folders` (paths each ending in "/") with all their sub-folders, level by level:
// all children of the first level, in the order of their parents and then by name
// (compareNames), before any grandchild. A folder that cannot be listed for lack of permission or because it is gone
// is dropped from `folders`. Folders whose attribute value is 22 or 1046 and folders this scan
// has already reached by another path are neither listed nor added.
void GetSubDirectories2016(QStringList& folders, bool recursive, ScanSession& session);

// The names of the files in `folder` (with or without a trailing "/") that match `pattern`
// and pass FileExists, by name (compareNames); hidden files included, folders not. A folder that cannot be read gives
// no names. With a session, long listings yield.
QStringList GetFolderFiles(const QString& folder, const QString& pattern, ScanSession* session = nullptr);

}  // namespace vantorel::AddFolder
