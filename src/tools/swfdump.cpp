// SPDX-License-Identifier: GPL-3.0-or-later
#include "swfdump.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text_out.h"
#include "command_line.h"
#include "dump/dump.h"
#include "dump/facts.h"
#include "file/mapped_file_guard.h"
#include "read_limits.h"
#include "tags/loaded_movie.h"
#include "vantorel_version.h"

namespace tools {

namespace {

constexpr const char* kVersion = "swfdump (Vantorel) " VANTOREL_VERSION;

constexpr const char* kOptions =
    "Usage: swfdump [options] FILE\n"
    "Prints what a SWF file holds.\n"
    "  -D          full dump: header, every tag with its details, actions, texts, placements\n"
    "  -a          AVM1 actions and ABC summaries\n"
    "  -t          texts of edit fields\n"
    "  -p          placements (depth, character, name, matrix)\n"
    "  -X, -Y      print \"-X width\" and \"-Y height\" of the stage in pixels\n"
    "  -r, -f      print \"-r rate\" and \"-f frames\"\n"
    "  -F          facts, a line each: version, compression, stage, rate, frames, code (as3, older, none)\n"
    "  -h          this help\n"
    "  -V          version\n";

constexpr const char* kAfterOptions = "Exit code: 0 dumped, 1 the file cannot be read, 2 usage error.\n";

struct Request {
    swf::DumpOptions dump;
    bool width = false, height = false, rate = false, frames = false, facts = false;
    swf::ReadOptions read;
};

const ToolSpec kTool = {"swfdump", kVersion, kOptions, kAfterOptions, "DatpXYrfF", "mN", 1};

bool applyOption(Request& req, char letter, const char* value, std::FILE* err) {
    switch (letter) {
        case 'D':
            req.dump = {true, true, true, true, true};
            break;
        case 'a':
            req.dump.actions = true;
            break;
        case 't':
            req.dump.texts = true;
            break;
        case 'p':
            req.dump.placements = true;
            break;
        case 'X':
            req.width = true;
            break;
        case 'Y':
            req.height = true;
            break;
        case 'r':
            req.rate = true;
            break;
        case 'f':
            req.frames = true;
            break;
        case 'F':
            req.facts = true;
            break;
        default:
            return applyLimitOption(letter, value, req.read, kTool.name, err);
    }
    return true;
}

int dump(const Request& req, const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    if (files.empty()) return usageError(kTool, err, "no file given");
    const std::string& file = files[0];

    // Read and check everything before the first byte goes to out: a file that cannot be read
    // leaves out empty.
    swf::LoadedMovie loaded;
    try {
        loaded = swf::loadMovieFile(file, req.read);
        swf::checkMappedFilesUnchanged();  // cut inside its last page: zeros, read as an End tag
    } catch (const std::exception& e) {
        const auto change = swf::mappedFileChange();  // the cause of a parse error, when it is one
        std::fprintf(err, "swfdump: %s\n", change ? change->what() : e.what());
        return 1;
    }
    swf::Movie& movie = loaded.movie;

    // What was tolerated or repaired goes to err as one line, never into the dump: a reader of
    // the dump takes its first line as the sign of a readable file.
    if (!movie.warnings.empty()) {
        std::string joined;
        for (const std::string& w : movie.warnings) joined += (joined.empty() ? "" : "; ") + w;
        std::fprintf(err, "swfdump: warning: %s: %s\n", file.c_str(), joined.c_str());
        movie.warnings.clear();
    }

    swf::TextOut text(out);
    const bool onlyFigures = (req.width || req.height || req.rate || req.frames || req.facts) && !req.dump.listTags &&
                             !req.dump.actions && !req.dump.texts && !req.dump.placements;
    if (onlyFigures) {
        const swf::Header& h = movie.header;
        if (req.facts) swf::dumpFacts(swf::factsOf(movie), text);
        if (req.width) text.printf("-X %g\n", h.stage.width().pixels());
        if (req.height) text.printf("-Y %g\n", h.stage.height().pixels());
        if (req.rate) text.printf("-r %.2f\n", h.frameRate.value());
        if (req.frames) text.printf("-f %u\n", unsigned(h.frameCount));
    } else {
        swf::DumpOptions options = req.dump;
        if (!options.actions && !options.texts && !options.placements) options.listTags = true;
        swf::dumpHeader(movie, file, text);
        swf::dumpTags(movie, loaded.table, options, text);
    }
    text.flush();
    if (const auto change = swf::mappedFileChange()) {  // cut while dumped: the dump is not the file's
        std::fprintf(err, "swfdump: %s\n", change->what());
        return 1;
    }
    if (text.failed() || std::fflush(out) != 0) {
        std::fprintf(err, "swfdump: cannot write the dump: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int runSwfdump(int argc, char** argv, std::FILE* out, std::FILE* err) {
    Request req;
    auto option = [&](char letter, const char* value) { return applyOption(req, letter, value, err); };
    return runTool(kTool, argc, argv, out, err, option,
                   [&](const std::vector<std::string>& files) { return dump(req, files, out, err); });
}

}  // namespace tools
