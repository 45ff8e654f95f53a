// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_files_ahead.h"

#include <chrono>

#include "folder_scan.h"

namespace vantorel::AddFolder {

FolderFilesAhead::FolderFilesAhead(QStringList folders, const QString& pattern, Lister lister)
    : folders_(std::move(folders)),
      lister_(lister ? std::move(lister)
                     : Lister([pattern](const QString& folder) { return GetFolderFiles(folder, pattern); })),
      names_(std::size_t(folders_.size())),
      errors_(std::size_t(folders_.size())),
      thread_([this] { run(); }) {}

FolderFilesAhead::~FolderFilesAhead() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    taken_.notify_all();
    thread_.join();
}

void FolderFilesAhead::run() {
    for (qsizetype i = 0; i < folders_.size(); ++i) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            taken_.wait(hold, [&] { return stopping_ || i - nextTaken_ < kAhead; });
            if (stopping_) return;
        }
        QStringList names;
        std::exception_ptr error;
        try {
            names = lister_(folders_[i]);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            names_[std::size_t(i)] = std::move(names);
            errors_[std::size_t(i)] = error;
        }
        listed_.notify_all();
    }
}

QStringList FolderFilesAhead::take(qsizetype index, ScanSession& session) {
    // The listing itself runs on the other thread; the caller's loop over folders lets window
    // messages run here when they are due, as a listing on the spot would.
    session.keepResponsive();
    std::unique_lock<std::mutex> hold(lock_);
    const auto ready = [&] { return names_[std::size_t(index)].has_value(); };
    while (!listed_.wait_for(hold, std::chrono::milliseconds(session.responsiveMs), ready)) {
        // A folder that takes long to list (a slow or huge one) must not freeze the window.
        hold.unlock();
        session.letMessagesRun();
        hold.lock();
    }
    QStringList names = std::move(*names_[std::size_t(index)]);
    const std::exception_ptr error = errors_[std::size_t(index)];
    nextTaken_ = index + 1;
    hold.unlock();
    taken_.notify_all();
    if (error) std::rethrow_exception(error);
    return names;
}

}  // namespace vantorel::AddFolder
