// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of a list of folders, listed ahead on a thread of their own while the window's thread
// adds the folders before to the list: the scan's two halves then run on two cores. Each folder is
// listed as GetFolderFiles lists it, in the order of the list, a bounded number of folders ahead.
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vantorel::AddFolder {

class ScanSession;

class FolderFilesAhead {
public:
    using Lister = std::function<QStringList(const QString& folder)>;

    // Starts listing `folders` with `lister` (by default GetFolderFiles with `pattern`).
    FolderFilesAhead(QStringList folders, const QString& pattern, Lister lister = {});
    // Stops listing and waits for the thread.
    ~FolderFilesAhead();
    FolderFilesAhead(const FolderFilesAhead&) = delete;
    FolderFilesAhead& operator=(const FolderFilesAhead&) = delete;

    // The names in folders[index]; indexes are taken in increasing order. Window messages run
    // through the session when due, and every session.responsiveMs while the names are not there yet.
    QStringList take(qsizetype index, ScanSession& session);

    // At most this many folders are listed ahead of the last one taken.
    static constexpr qsizetype kAhead = 256;

private:
    void run();

    const QStringList folders_;
    const Lister lister_;
    std::mutex lock_;
    std::condition_variable listed_, taken_;
    std::vector<std::optional<QStringList>> names_;
    std::vector<std::exception_ptr> errors_;
    qsizetype nextTaken_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace vantorel::AddFolder
