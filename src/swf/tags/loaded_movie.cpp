// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/loaded_movie.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "file/decode_budget.h"
#include "file/file_buffer.h"
#include "tags/repairs.h"

namespace swf {
namespace {

// What every load does once the file is read: the repairs players make, then the character table.
LoadedMovie completed(Movie movie, const ReadOptions& options, const std::string& name) {
    // The repairs must come first, since the character table is built from the tags as they stand
    // after them.
    repairStructures(movie, options.stats);
    LoadedMovie loaded;
    loaded.movie = std::move(movie);
    loaded.table = buildCharacterTable(loaded.movie, name);
    return loaded;
}

}  // namespace

Movie readMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    Movie movie = readMovieAsStored(std::move(fileBytes), options);
    repairStructures(movie, options.stats);
    return movie;
}

Movie readMovieFile(const std::string& path, const ReadOptions& options) {
    Movie movie = readMovieFileAsStored(path, options);
    repairStructures(movie, options.stats);
    return movie;
}

LoadedMovie loadMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    return completed(readMovieAsStored(std::move(fileBytes), options), options, options.fileName);
}

LoadedMovie loadMovieFile(const std::string& path, const ReadOptions& options) {
    return completed(readMovieFileAsStored(path, options), options, options.fileName.empty() ? path : options.fileName);
}

std::vector<LoadAttempt> loadMovieFiles(std::span<const std::string> paths, const ReadOptions& options,
                                        unsigned threads, const ProgressCallback& progress) {
    std::vector<LoadAttempt> attempts(paths.size());
    std::mutex progressLock;  // the count and its callback, one thread at a time
    std::uint64_t read = 0;
    auto tellRead = [&] {
        if (!progress) return;
        const std::lock_guard hold(progressLock);
        progress({Progress::Step::Read, ++read, paths.size()});
    };
    // Mapped in order: a file that changes while it is read is then always one whose mapping
    // the guard knows, whichever thread happens to decode it.
    std::vector<FileBytes> files(paths.size());
    std::size_t mapped = 0;
    for (; mapped < paths.size(); ++mapped) {
        try {
            files[mapped] = readWholeFile(paths[mapped], options.maxUncompressedSize);
        } catch (...) {
            attempts[mapped].error = std::current_exception();
            break;
        }
    }

    // The images being decoded hold one file's limit together, however many threads decode.
    const std::uint64_t limit = options.maxUncompressedSize;
    DecodeBudget budget(limit < UINT64_MAX ? limit + 1 : limit, mapped);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{mapped};
    auto decode = [&](std::size_t i) {
        for (;;) {
            try {
                DecodeClaim claim(budget, i);
                ReadOptions own = options;
                own.fileName = paths[i];
                own.claim = &claim;
                // The file's bytes stay here until it is read: a decode that yields starts again from them.
                attempts[i].loaded = std::make_unique<LoadedMovie>(
                    completed(readMovieBytesAsStored(files[i].storage, files[i].bytes, own), own, own.fileName));
                tellRead();
            } catch (const DecodeYielded&) {
                if (budget.waitForTurn(i)) continue;
            } catch (...) {
                attempts[i].error = std::current_exception();
                std::size_t seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
                budget.stopAfter(firstFailure.load());
            }
            break;
        }
        files[i] = {};
        budget.finished(i);
    };
    auto work = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= mapped || i > firstFailure.load()) return;
            decode(i);
        }
    };
    unsigned count = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    if (options.stats != nullptr) count = 1;  // its counts are no atomics
    count = unsigned(std::min<std::size_t>(count, mapped));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < count; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return attempts;
}

}  // namespace swf
