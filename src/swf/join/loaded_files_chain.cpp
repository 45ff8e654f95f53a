// SPDX-License-Identifier: GPL-3.0-or-later
// Following what a movie loads through its folder: the files named there, and the SWF files
// among them read in turn.
#include <deque>
#include <set>
#include <system_error>

#include "join/loaded_files.h"
#include "tags/loaded_movie.h"

namespace swf {

namespace fs = std::filesystem;

namespace {

bool isSwfName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return ext == ".swf";
}

// Whether `inner` (made canonical) lies in `folder` (canonical too).
bool liesIn(const fs::path& inner, const fs::path& folder) {
    auto f = folder.begin(), i = inner.begin();
    for (; f != folder.end(); ++f, ++i)
        if (i == inner.end() || *i != *f) return false;
    return true;
}

struct Looked {
    ResolvedLoad::Status status = ResolvedLoad::Status::Missing;
    fs::path file;  // canonical, when found
};

// The file a path names in the folder (canonical), not following a link out of it: a user's
// folder may link to anywhere, and what lies outside it is not the movie's to carry.
Looked look(const fs::path& folder, const std::string& path) {
    std::error_code ec;
    const fs::path named = folder / fs::path(path);
    const fs::file_status status = fs::symlink_status(named, ec);
    if (ec || !fs::exists(status)) return {ResolvedLoad::Status::Missing, {}};
    const fs::path real = fs::canonical(named, ec);
    if (ec) return {ResolvedLoad::Status::Missing, {}};  // a link to nothing
    if (!liesIn(real, folder)) return {ResolvedLoad::Status::OutsideFolder, {}};
    if (!fs::is_regular_file(real, ec)) return {ResolvedLoad::Status::NotAFile, {}};
    return {ResolvedLoad::Status::Found, real};
}

FileLoads resolved(const Movie& movie, const std::optional<fs::path>& folder) {
    FileLoads file;
    MovieLoads loads = findMovieLoads(movie);
    file.computed = std::move(loads.computed);
    for (FoundLoad& found : loads.constants) {
        const std::optional<std::string> path = localPathOf(found.address);
        if (!path) continue;  // on the web, or outside the folder: not the movie's own file
        ResolvedLoad r;
        r.path = *path;
        r.load = std::move(found);
        r.status = folder ? look(*folder, *path).status : ResolvedLoad::Status::NotLooked;
        file.loads.push_back(std::move(r));
    }
    return file;
}

}  // namespace

const char* statusName(ResolvedLoad::Status status) {
    switch (status) {
        case ResolvedLoad::Status::Found:
            return "found";
        case ResolvedLoad::Status::Missing:
            return "missing";
        case ResolvedLoad::Status::OutsideFolder:
            return "outside the movie's folder";
        case ResolvedLoad::Status::NotAFile:
            return "not a file";
        case ResolvedLoad::Status::NotLooked:
            return "not looked for";
    }
    return "missing";
}

std::vector<FileLoads> followLoads(const Movie& input, const std::string& inputName,
                                   const std::optional<fs::path>& folder, const LoadBounds& bounds,
                                   const ReadOptions& read) {
    std::optional<fs::path> root;
    std::error_code ec;
    if (folder) {
        root = fs::canonical(*folder, ec);
        if (ec) root.reset();
    }
    std::vector<FileLoads> files;
    files.push_back(resolved(input, root));
    files.back().path = inputName;
    if (!root) return files;

    std::set<fs::path> seen;
    if (const fs::path self = fs::weakly_canonical(*root / fs::path(inputName).filename(), ec); !ec) seen.insert(self);
    std::size_t readCount = 1;
    for (std::size_t next = 0; next < files.size(); ++next) {
        // Copied: reading on adds to `files`.
        const std::vector<ResolvedLoad> loads = files[next].loads;
        const std::string by = files[next].path;
        const std::size_t depth = files[next].depth;
        for (const ResolvedLoad& load : loads) {
            if (load.status != ResolvedLoad::Status::Found || !isSwfName(load.path)) continue;
            const Looked found = look(*root, load.path);
            if (!seen.insert(found.file).second) continue;  // read already, or the input itself
            if (depth + 1 > bounds.depth || readCount >= bounds.files) {
                ++files[next].notFollowed;
                continue;
            }
            ++readCount;
            FileLoads loaded;
            try {
                ReadOptions options = read;
                options.fileName = load.path;
                const LoadedMovie movie = loadMovieFile(found.file.string(), options);
                loaded = resolved(movie.movie, root);
            } catch (const std::exception& e) {
                loaded.error = e.what();
            }
            loaded.path = load.path;
            loaded.loadedBy = by;
            loaded.depth = depth + 1;
            files.push_back(std::move(loaded));
        }
    }
    return files;
}

}  // namespace swf
