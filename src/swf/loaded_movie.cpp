/*
 * Reads a movie from bytes or a path, then builds its character table.
 */
#include "loaded_movie.h"

namespace swf {

LoadedMovie loadMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    LoadedMovie loaded;
    loaded.movie = readMovie(std::move(fileBytes), options);
    loaded.table = buildCharacterTable(loaded.movie, options.fileName);
    return loaded;
}

LoadedMovie loadMovieFile(const std::string& path, const ReadOptions& options) {
    LoadedMovie loaded;
    loaded.movie = readMovieFile(path, options);
    // readMovieFile fills in an empty name only in its own copy of the options, so the path is
    // chosen again here.
    loaded.table = buildCharacterTable(loaded.movie, options.fileName.empty() ? path : options.fileName);
    return loaded;
}

}  // namespace swf
