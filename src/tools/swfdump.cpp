#include "swfdump.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "character_table.h"
#include "dump.h"
#include "mapped_file_guard.h"
#include "read_limits.h"
#include "reader.h"
#include "text_out.h"

namespace tools {

namespace {

constexpr const char* kVersion = "swfdump (Vantorel) 0.1.0";

void usage(std::FILE* to) {
    std::fputs(
        "Usage: swfdump [options] FILE\n"
        "Prints what a SWF file holds.\n"
        "  -D          full dump: header, every tag with its details, actions, texts, placements\n"
        "  -a          AVM1 actions and ABC summaries\n"
        "  -t          texts of edit fields\n"
        "  -p          placements (depth, character, name, matrix)\n"
        "  -X, -Y      print \"-X width\" and \"-Y height\" of the stage in pixels\n"
        "  -r, -f      print \"-r rate\" and \"-f frames\"\n"
        "  -h          this help\n"
        "  -V          version\n",
        to);
    std::fputs(kLimitUsage, to);
    std::fputs(
        "Exit code: 0 dumped, 1 the file cannot be read, 2 usage error.\n",
        to);
}

struct Request {
    swf::DumpOptions dump;
    bool width = false, height = false, rate = false, frames = false;
    swf::ReadOptions read;
    const char* file = nullptr;
    bool help = false, version = false;
};

// Returns false on a usage error (after saying why on err).
bool parse(int argc, char** argv, Request& req, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0') {
            if (req.file) {
                std::fprintf(err, "swfdump: more than one file given (\"%s\")\n", arg);
                return false;
            }
            req.file = arg;
            continue;
        }
        bool valueTaken = false;  // -m took the rest of this argument or the next one
        for (const char* c = arg + 1; *c && !valueTaken; ++c) {
            switch (*c) {
                case 'D': req.dump = {true, true, true, true, true}; break;
                case 'a': req.dump.actions = true; break;
                case 't': req.dump.texts = true; break;
                case 'p': req.dump.placements = true; break;
                case 'X': req.width = true; break;
                case 'Y': req.height = true; break;
                case 'r': req.rate = true; break;
                case 'f': req.frames = true; break;
                case 'h': req.help = true; break;
                case 'V': req.version = true; break;
                case 'm':
                case 'N': {
                    // The value is the rest of this argument or the next argument.
                    const char* value = c[1] ? c + 1 : (i + 1 < argc ? argv[++i] : nullptr);
                    if (!applyLimitOption(*c, value, req.read, "swfdump", err)) return false;
                    valueTaken = true;
                    break;
                }
                default:
                    std::fprintf(err, "swfdump: unknown option -%c\n", *c);
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

int runSwfdump(int argc, char** argv, std::FILE* out, std::FILE* err) {
    Request req;
    if (!parse(argc, argv, req, err)) {
        usage(err);
        return 2;
    }
    if (req.help) {
        usage(out);
        return 0;
    }
    if (req.version) {
        std::fprintf(out, "%s\n", kVersion);
        return 0;
    }
    if (!req.file) {
        std::fprintf(err, "swfdump: no file given\n");
        usage(err);
        return 2;
    }

    // Read and check everything before the first byte goes to out: a file that cannot be read
    // leaves out empty.
    swf::Movie movie;
    swf::CharacterTable table;
    try {
        movie = swf::readMovieFile(req.file, req.read);
        table = swf::buildCharacterTable(movie, req.file);
        swf::checkMappedFilesUnchanged();  // cut inside its last page: zeros, read as an End tag
    } catch (const std::exception& e) {
        const auto change = swf::mappedFileChange();  // the cause of a parse error, when it is one
        std::fprintf(err, "swfdump: %s\n", change ? change->what() : e.what());
        return 1;
    }

    // What was tolerated or repaired goes to err as one line, never into the dump: a reader of
    // the dump takes its first line as the sign of a readable file.
    if (!movie.warnings.empty()) {
        std::string joined;
        for (const std::string& w : movie.warnings) joined += (joined.empty() ? "" : "; ") + w;
        std::fprintf(err, "swfdump: warning: %s: %s\n", req.file, joined.c_str());
        movie.warnings.clear();
    }

    swf::TextOut text(out);
    const bool onlyFigures = (req.width || req.height || req.rate || req.frames) && !req.dump.listTags &&
                             !req.dump.actions && !req.dump.texts && !req.dump.placements;
    if (onlyFigures) {
        const swf::Header& h = movie.header;
        if (req.width) text.printf("-X %g\n", h.stage.width() / 20.0);
        if (req.height) text.printf("-Y %g\n", h.stage.height() / 20.0);
        if (req.rate) text.printf("-r %.2f\n", h.framesPerSecond());
        if (req.frames) text.printf("-f %u\n", unsigned(h.frameCount));
    } else {
        swf::DumpOptions options = req.dump;
        if (!options.actions && !options.texts && !options.placements) options.listTags = true;
        swf::dumpHeader(movie, req.file, text);
        swf::dumpTags(movie, table, options, text);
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

}  // namespace tools
