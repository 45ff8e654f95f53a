// SPDX-License-Identifier: GPL-3.0-or-later
#include "swfdump.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/text_out.h"
#include "command_line.h"
#include "dump/dump.h"
#include "dump/facts.h"
#include "file/mapped_file_guard.h"
#include "join/loaded_files.h"
#include "json_text.h"
#include "loads_report.h"
#include "read_limits.h"
#include "standard_input.h"
#include "tags/loaded_movie.h"
#include "vantorel_version.h"

namespace tools {

namespace {

// Turns one command line into a text dump of a SWF file. runSwfdump gives runTool the tool's
// description and two callbacks: one records each option in a Request, the other does the work on
// the file list. The work loads and checks the movie, reports its warnings on err, then writes
// either a few single figures or the header with the tags. Both callbacks hold the same Request by
// reference, so the options have to be recorded before the dump starts.
constexpr const char* kVersion = "swfdump (Vantorel) " VANTOREL_VERSION;

constexpr const char* kSynopsis = "[options] FILE...";

constexpr const char* kOptions =
    "Prints what a SWF file holds.\n"
    "  -D          full dump: header, every tag with its details, actions, texts, placements\n"
    "  -a          AVM1 actions and ABC summaries\n"
    "  -t          texts of edit fields\n"
    "  -p          placements (depth, character, name, matrix)\n"
    "  -X, -Y      print \"-X width\" and \"-Y height\" of the stage in pixels\n"
    "  -r, -f      print \"-r rate\" and \"-f frames\"\n"
    "  -F          facts, a line each: version, compression, stage, rate, frames, code (as3, older, none)\n"
    "  -L, --loads  the files the movie loads (loadMovie, loadSound, URLRequest, imports, ...), a\n"
    "              line each, found or missing beside it; SWF files among them are read in turn\n"
    "  -j          with -F or -L: JSON lines, an object a file ({\"file\":NAME,\"version\":10,...}\n"
    "              under the facts' keys, {\"file\":NAME,\"loads\":[...],\"computed\":[...],...} for\n"
    "              the loads); a file that cannot be read is {\"file\":NAME,\"error\":WHY}\n"
    "  -h, --help  this help\n"
    "  -V, --version  the version\n";

constexpr const char* kAfterOptions =
    "The figures (-X, -Y, -r, -f, -F) are printed instead of a dump (-D, -a, -t, -p), and so\n"
    "are the loads (-L), for one FILE or several: a block each, after a line \"file NAME\" when\n"
    "there are several. A dump shows one FILE. A FILE of - is standard input, read whole (at most once).\n"
    "Exit code: 0 dumped, 1 a file cannot be read (the others are still printed), 2 usage error.\n";

struct Request {
    swf::DumpOptions dump;
    bool width = false, height = false, rate = false, frames = false, facts = false, json = false, loads = false;
    swf::ReadOptions read;

    bool figures() const { return width || height || rate || frames || facts; }
    bool sections() const { return dump.listTags || dump.actions || dump.texts || dump.placements; }
};

constexpr LongOption kLongOptions[] = {{"loads", 'L', false}, {nullptr, 0}};

const ToolSpec kTool = {"swfdump", kVersion, kSynopsis, kOptions, kAfterOptions, "DatpXYrfFjL", "mN", kLongOptions};

bool applyOption(const ToolSpec& tool, Request& req, char letter, const char* value, std::FILE* err) {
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
        case 'j':
            req.json = true;
            break;
        case 'L':
            req.loads = true;
            break;
        default:
            return applyLimitOption(letter, value, req.read, tool.name.c_str(), err);
    }
    return true;
}

// What the options ask for at once that cannot be given together; empty when nothing.
std::string conflictOf(const Request& req, std::size_t files) {
    if (req.loads && (req.figures() || req.sections()))
        return "--loads lists the files a movie loads alone: the figures and a dump are not among them";
    if (req.json && !req.facts && !req.loads) return "-j prints the facts or the loads: give it with -F or --loads";
    if (req.json && (req.width || req.height || req.rate || req.frames))
        return "-j prints the facts alone: -X, -Y, -r and -f are not among them";
    if (req.figures() && req.sections())
        return "the figures (-X, -Y, -r, -f, -F) and a dump (-D, -a, -t, -p) exclude each other";
    if (files > 1 && !req.figures() && !req.loads)
        return "more than one file given: a dump shows one file, the figures several";
    return {};
}

// How messages name a file: by its name, or as standard input.
std::string fileName(const std::string& operand) { return isStandardInput(operand) ? kStandardInputName : operand; }

// Reads the file named by operand, or standard input for "-", and checks its mapping still holds
// (a file cut inside its last page reads zeros there, as an End tag).
swf::LoadedMovie load(const std::string& operand, const swf::ReadOptions& read) {
    if (!isStandardInput(operand)) {
        swf::LoadedMovie loaded = swf::loadMovieFile(operand, read);
        swf::checkMappedFilesUnchanged();
        return loaded;
    }
    swf::ReadOptions named = read;
    named.fileName = kStandardInputName;
    return swf::loadMovie(readStandardInput(read.maxUncompressedSize), named);
}

// What was tolerated or repaired goes to err as one line, never into the dump: a reader of the
// dump takes its first line as the sign of a readable file.
void sayWarnings(const ToolSpec& tool, swf::Movie& movie, const std::string& name, std::FILE* err) {
    if (movie.warnings.empty()) return;
    std::string joined;
    for (const std::string& w : movie.warnings) joined += (joined.empty() ? "" : "; ") + w;
    std::fprintf(err, "%s: warning: %s: %s\n", tool.name.c_str(), name.c_str(), joined.c_str());
    movie.warnings.clear();
}

void printFigures(const Request& req, const swf::Movie& movie, swf::TextOut& text) {
    const swf::Header& h = movie.header;
    if (req.facts) swf::dumpFacts(swf::factsOf(movie), text);
    if (req.width) text.printf("-X %g\n", h.stage.width().pixels());
    if (req.height) text.printf("-Y %g\n", h.stage.height().pixels());
    if (req.rate) text.printf("-r %.2f\n", h.frameRate.value());
    if (req.frames) text.printf("-f %u\n", unsigned(h.frameCount));
}

// What the movie loads, looked for beside the file (standard input has no folder to look in).
std::vector<swf::FileLoads> loadsOf(const swf::Movie& movie, const std::string& operand, const swf::ReadOptions& read) {
    std::optional<std::filesystem::path> folder;
    if (!isStandardInput(operand)) {
        folder = std::filesystem::path(operand).parent_path();
        if (folder->empty()) folder = ".";
    }
    return swf::followLoads(movie, fileName(operand), folder, {}, read);
}

// The reason alone, when the message begins with the file's name.
std::string withoutName(const std::string& message, const std::string& name) {
    const std::string prefix = name + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

// Prints what one file holds; false after saying on err why it cannot be read (as a JSON line's
// error too, with -j). With several files each figures' block follows a line naming its file.
bool dumpOne(const ToolSpec& tool, const Request& req, const std::string& operand, bool several, bool first,
             swf::TextOut& text, std::FILE* err) {
    const std::string name = fileName(operand);
    // Read and check everything before the first byte of the file's block goes out: a file that
    // cannot be read adds nothing but its error.
    swf::LoadedMovie loaded;
    try {
        loaded = load(operand, req.read);
    } catch (const std::exception& e) {
        const auto change = swf::mappedFileChange();  // the cause of a parse error, when it is one
        const std::string why = change ? change->what() : e.what();
        std::fprintf(err, "%s: %s\n", tool.name.c_str(), why.c_str());
        if (req.json)
            text.printf("{\"file\":%s,\"error\":%s}\n", jsonString(operand).c_str(),
                        jsonString(withoutName(why, name)).c_str());
        return false;
    }
    swf::Movie& movie = loaded.movie;
    sayWarnings(tool, movie, name, err);

    if (req.loads) {
        const std::vector<swf::FileLoads> loads = loadsOf(movie, operand, req.read);
        if (req.json) {
            text.printf("{\"file\":%s,%s}\n", jsonString(operand).c_str(), loadsJsonMembers(loads).c_str());
        } else {
            if (several) text.printf("%sfile %s\n", first ? "" : "\n", name.c_str());
            printLoads(loads, text);
        }
    } else if (req.json) {
        text.printf("{\"file\":%s,%s}\n", jsonString(operand).c_str(),
                    swf::factsJsonMembers(swf::factsOf(movie)).c_str());
    } else if (req.figures()) {
        if (several) text.printf("%sfile %s\n", first ? "" : "\n", name.c_str());
        printFigures(req, movie, text);
    } else {
        swf::DumpOptions options = req.dump;
        if (!req.sections()) options.listTags = true;
        swf::dumpHeader(movie, name, text);
        swf::dumpTags(movie, loaded.table, options, text);
    }
    return true;
}

int dump(const ToolSpec& tool, const Request& req, const std::vector<std::string>& files, std::FILE* out,
         std::FILE* err) {
    if (files.empty()) return usageError(tool, err, "no file given");
    if (const std::string conflict = conflictOf(req, files.size()); !conflict.empty())
        return usageError(tool, err, conflict);

    swf::TextOut text(out);
    bool allRead = true, first = true;
    for (const std::string& file : files) {
        const bool read = dumpOne(tool, req, file, files.size() > 1, first, text, err);
        first = first && !read;
        allRead = allRead && read;
        text.flush();
        if (const auto change = swf::mappedFileChange()) {  // cut while dumped: the dump is not the file's
            std::fprintf(err, "%s: %s\n", tool.name.c_str(), change->what());
            return 1;
        }
    }
    if (text.failed() || std::fflush(out) != 0) {
        std::fprintf(err, "%s: cannot write the dump: %s\n", tool.name.c_str(), std::strerror(errno));
        return 1;
    }
    return allRead ? 0 : 1;
}

}  // namespace

int runSwfdump(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const ToolSpec tool = invokedAs(kTool, argc, argv);
    Request req;
    auto option = [&](char letter, const char* value) { return applyOption(tool, req, letter, value, err); };
    return runTool(tool, argc, argv, out, err, option,
                   [&](const std::vector<std::string>& files) { return dump(tool, req, files, out, err); });
}

}  // namespace tools
