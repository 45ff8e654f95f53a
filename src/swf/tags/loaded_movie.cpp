#include "tags/loaded_movie.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "file/file_buffer.h"
#include "tags/repairs.h"

namespace swf {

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
    LoadedMovie loaded;
    loaded.movie = readMovie(std::move(fileBytes), options);
    loaded.table = buildCharacterTable(loaded.movie, options.fileName);
    return loaded;
}

LoadedMovie loadMovieFile(const std::string& path, const ReadOptions& options) {
    LoadedMovie loaded;
    loaded.movie = readMovieFile(path, options);
    loaded.table = buildCharacterTable(loaded.movie, options.fileName.empty() ? path : options.fileName);
    return loaded;
}

std::vector<LoadAttempt> loadMovieFiles(std::span<const std::string> paths, const ReadOptions& options,
                                        unsigned threads) {
    std::vector<LoadAttempt> attempts(paths.size());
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

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{mapped};
    auto work = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= mapped || i > firstFailure.load()) return;
            try {
                ReadOptions own = options;
                own.fileName = paths[i];
                auto loaded = std::make_unique<LoadedMovie>();
                loaded->movie = readMovieBytesAsStored(std::move(files[i].storage), files[i].bytes, own);
                repairStructures(loaded->movie, own.stats);
                loaded->table = buildCharacterTable(loaded->movie, own.fileName);
                attempts[i].loaded = std::move(loaded);
            } catch (...) {
                attempts[i].error = std::current_exception();
                std::size_t seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
            }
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
