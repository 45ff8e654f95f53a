#include "tags/loaded_movie.h"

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

}  // namespace swf
