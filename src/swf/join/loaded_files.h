// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a movie loads while it plays, found in its code and its imports: a joined movie is
// written elsewhere than its inputs, so that what they load must be found, put beside it and
// their addresses rewritten. Finding (findMovieLoads) reads one movie; following (followLoads)
// looks for the files in the input's folder and through the SWF files among them in turn.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/movie.h"
#include "file/reader.h"

namespace swf {

// Where an address lies in the movie, so that it can be rewritten in place.
struct LoadAddressSite {
    enum class Form {
        PushString,   // older code: a string pushed as it stands
        PoolEntry,    // older code: a constant pool's entry, which other pushes may share
        GetUrlField,  // older code: the url field of a GetURL record
        AbcString,    // ActionScript 3: an entry of the block's string pool, pushed by pushstring
        ImportUrl,    // the url of an ImportAssets or ImportAssets2
    };
    Form form = Form::PushString;
    std::size_t tag = 0;                  // the tag's index in the movie's tags
    std::optional<std::size_t> innerTag;  // the tag's index in that clip (DefineSprite), if inside one
    std::size_t offset = 0;       // of the string's first byte (the pushstring's for AbcString), in that tag's body
    std::uint32_t abcString = 0;  // AbcString: the index in the block's string pool
};

struct FoundLoad {
    std::string address;  // as the movie gives it
    std::string call;     // "loadMovie", "loadSound", "URLRequest", "ImportAssets", ...
    std::string where;    // "frame 1 of the main timeline", "init code of clip 3", ...
    LoadAddressSite site;
};

// A loading call whose address the code computes at run time.
struct ComputedLoad {
    std::string call, where;
};

struct MovieLoads {
    std::vector<FoundLoad> constants;  // every constant address, local or not
    std::vector<ComputedLoad> computed;

    // The computed addresses counted per call.
    std::map<std::string, std::size_t> computedPerCall() const;
};

// Reads the movie's code (frame code, init code, buttons, clip events, its clips' too, and
// ActionScript 3 bytecode) and its imports.
MovieLoads findMovieLoads(const Movie& movie);

// The file an address names beside the movie, as a path relative to the movie's folder
// ("sounds/theme.mp3"); nullopt for an address that is not such a path: one with a scheme
// (http:, file:, a drive letter), one from the root (/x, \x), one that climbs above the folder
// (../x), or one naming no file. A query (?x=1) or a fragment (#a) is cut off; backslashes
// separate folders as slashes do.
std::optional<std::string> localPathOf(std::string_view address);

// How far following goes: files loaded by loaded files, up to `depth` steps from the input, and
// at most `files` SWF files read in all, the input included.
struct LoadBounds {
    std::size_t depth = 8, files = 256;
};

struct ResolvedLoad {
    enum class Status {
        Found,          // a regular file in the folder
        Missing,        // no such file
        OutsideFolder,  // a link (or a folder on the way) that leads out of the movie's folder
        NotAFile,       // a folder, a device, ...
        NotLooked,      // the movie has no folder (standard input)
    };
    FoundLoad load;
    std::string path;  // relative to the input's folder
    Status status = Status::Missing;
};

const char* statusName(ResolvedLoad::Status status);  // "found", "missing", ...

// One SWF file's loads, the input's or one it loads.
struct FileLoads {
    std::string path;      // relative to the input's folder; the input's own name for the input
    std::string loadedBy;  // the file whose code loads it; empty for the input
    std::size_t depth = 0;
    std::vector<ResolvedLoad> loads;  // the local addresses
    std::vector<ComputedLoad> computed;
    std::string error;            // why a loaded SWF file could not be read; empty when it was
    std::size_t notFollowed = 0;  // SWF files found that the bounds left unread
};

// The input's loads resolved against `folder` (none: nothing is looked for), then those of the
// SWF files it loads that are found there, in the order found, each file once: a file loaded
// again, or by itself, is not read again. Relative addresses in a loaded movie name files beside
// the input, as players resolve them against the movie they started with. Never throws: a loaded
// file that cannot be read says so in its `error`.
std::vector<FileLoads> followLoads(const Movie& input, const std::string& inputName,
                                   const std::optional<std::filesystem::path>& folder, const LoadBounds& bounds = {},
                                   const ReadOptions& read = {});

}  // namespace swf
