#pragma once
// A read file together with its character table: what every consumer of a whole file needs
// before it can dump, join or check it.
#include <cstdint>
#include <string>
#include <vector>

#include "character_table.h"
#include "movie.h"
#include "reader.h"

namespace swf {

struct LoadedMovie {
    Movie movie;
    CharacterTable table;
};

// Throws SwfError, naming options.fileName, when the file or one of its tags cannot be read.
LoadedMovie loadMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options = {});
// The same for the file at path, named by the path unless options name it.
LoadedMovie loadMovieFile(const std::string& path, const ReadOptions& options = {});

}  // namespace swf
