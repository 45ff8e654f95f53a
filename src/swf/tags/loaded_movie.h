// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file as players read it: its tags repaired where players read past a fault, and
// with its character table, what every consumer of a whole file needs before it can dump, join
// or check it.
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/progress.h"
#include "file/movie.h"
#include "file/reader.h"
#include "tags/character_table.h"

namespace swf {

// Reads a whole file image as readMovieAsStored does, then repairs what players read past
// (tags/repairs.h), saying each repair in the movie's warnings.
Movie readMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options = {});

// Reads the file at path (the file name in messages is the path unless options name one).
Movie readMovieFile(const std::string& path, const ReadOptions& options = {});

struct LoadedMovie {
    Movie movie;
    CharacterTable table;
};

// Throws SwfError, naming options.fileName, when the file or one of its tags cannot be read.
LoadedMovie loadMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options = {});
// The same for the file at path, named by the path unless options name it.
LoadedMovie loadMovieFile(const std::string& path, const ReadOptions& options = {});

// What loading one of several files gave: the movie, or why it could not be loaded.
struct LoadAttempt {
    std::unique_ptr<LoadedMovie> loaded;
    std::exception_ptr error;
};

// Loads the files at paths (each named by its path) on up to `threads` threads (0: one per core;
// options.stats, when set, makes it one). The files are opened and mapped one after another in
// their order, then decoded in parallel. After a file fails no further file is started: the
// attempts up to the first failure are complete, the later ones may be empty. progress, when
// given, hears Progress::Step::Read each time a file has been read whole, with the count read so
// far of all the paths.
std::vector<LoadAttempt> loadMovieFiles(std::span<const std::string> paths, const ReadOptions& options = {},
                                        unsigned threads = 0, const ProgressCallback& progress = {});

}  // namespace swf
