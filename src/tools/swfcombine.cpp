// SPDX-License-Identifier: GPL-3.0-or-later
#include "swfcombine.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "file/mapped_file_guard.h"
#include "file/writer.h"
#include "join/combine.h"
#include "join/invariants.h"
#include "join/write_joined.h"
#include "join_progress.h"
#include "output_file.h"
#include "output_target.h"
#include "read_limits.h"
#include "standard_input.h"
#include "tags/loaded_movie.h"
#include "vantorel_version.h"

namespace tools {

namespace {

// Joined by the compiler from neighbouring literals, so VANTOREL_VERSION must itself be a string
// literal.
constexpr const char* kVersion = "swfcombine (Vantorel) " VANTOREL_VERSION;

constexpr const char* kSynopsis = "[-o OUTPUT | -n] (-a | -t | -T | -A) [options] INPUT...";

constexpr const char* kOptions =
    "Joins SWF files into one.\n"
    "  -o OUTPUT   the file to write (default output.swf; - for standard output); a link's\n"
    "              target is replaced, a FIFO or device written in place\n"
    "  -a          concatenate (the default): the inputs play one after another, each in a clip\n"
    "              of its own named FrameNN (NN from 00), shown for exactly its frames, so\n"
    "              that its stop(), gotos, labels, _root and streaming sound stay its own;\n"
    "              an input of another stage size is scaled to fit input 1's stage, centred\n"
    "  -t          stack: frame i adds input i as a clip named FrameNN; the stage holds them all\n"
    "  -T          stack: all inputs' clips in frame 1\n"
    "  -A          concatenate the timelines themselves: input 1's frames, then input 2's, in\n"
    "              the one main timeline (code that stops or jumps acts on the whole movie)\n"
    "  -r FPS      frame rate of the output, 0.01 to 255.99 (default: see below)\n"
    "  -X WIDTH    stage width in pixels, 1 to 6553\n"
    "  -Y HEIGHT   stage height in pixels, 1 to 6553\n"
    "  -F VERSION  SWF version of the output, 1 to 50 (the versions players know)\n"
    "  -z          write a zlib-compressed file (the default when an input is compressed,\n"
    "              unless -F asks for a version below 6); version 6 at least, as players need\n"
    "  -u          write an uncompressed file (of -z and -u the last given counts)\n"
    "  -v          report on stdout what was joined and check the output\n"
    "  -q          quiet: no progress line on stderr (shown on a terminal while a join takes\n"
    "              longer than a second)\n"
    "  --progress-fd FD\n"
    "              write the join's progress to the open descriptor FD, one line per event:\n"
    "              \"read N TOTAL\" (N of TOTAL inputs read), \"joined\", \"written BYTES TOTAL\"\n"
    "              (of the output's uncompressed length), \"done\"\n"
    "  -n          dry run: join in memory and write nothing (-o and -v are ignored); print\n"
    "              on stdout a line for each note and warning the join would give, with the\n"
    "              position of the input it is about: \"note 2: ...\", \"warning 1: ...\", or\n"
    "              \"note: ...\" for one about the whole join\n"
    "  -h, --help  this help\n"
    "  -V, --version  the version\n";

constexpr const char* kAfterOptions =
    "An INPUT of - is standard input, read whole (at most once).\n"
    "In -a, -t and -T an input whose background colour differs is drawn on its own, and names\n"
    "a later input shares with an earlier one (classes, fonts, exports) are renamed in it.\n"
    "Frame rate in -a, -t and -T: the highest input's (or -r); a slower input has its frames\n"
    "repeated to keep its pace, and the constant frames its code goes to (gotos, frame\n"
    "scripts) are sent to their first showing. An input whose code counts frames itself\n"
    "(_currentframe, nextFrame(), computed gotos, enterFrame handlers) keeps its frames; if\n"
    "one plays at another rate than the highest, the output takes input 1's rate.\n"
    "Mixed ActionScript 3 and older code, or older code that a player runs otherwise under\n"
    "the output's version (versions up to 4, 5, 6 and 7 each run it alike; from 8 on only\n"
    "code using >>>, ASSetPropFlags, ASSetNative, ExternalInterface or BitmapData runs\n"
    "otherwise), that reads its own version or that names a font an earlier input embeds\n"
    "too (a rename it could not follow): in -a, -t and -T the output runs ActionScript 3\n"
    "and carries each older input whole, loaded as a movie of its own that keeps its\n"
    "version (a note says which and why); where clips take turns it ends its own turn (its\n"
    "timelines, clip events, onEnterFrame, setInterval and setTimeout stop) and each turn\n"
    "loads it afresh.\n"
    "In -a and -t an ActionScript 3 input's turn ends with its clip: its timelines, frame\n"
    "scripts, sounds, Timers and setInterval stop (enterFrame listeners run on). In older\n"
    "code _level0 paths start at the input's own root, other levels are kept.\n"
    "Limits: a joined file has one SWF version, the newest input's (older code that runs alike\n"
    "under it, and ActionScript 3 code, run under it), one frame rate, and at most 65,535\n"
    "frames and 65,535 characters; paths the player writes out (targetPath, String(clip))\n"
    "name the clip that wraps an input, or in a carried movie a level the player makes up.\n"
    "Exit code: 0 written (with -n: joined in memory), 1 an input could not be read or the output\n"
    "not written, 2 usage error.\n";

struct Request {
    std::string output = "output.swf";
    swf::CombineOptions combine;
    swf::Compression compression = swf::Compression::LikeInputs;
    bool verbose = false;
    bool dryRun = false;  // -n: plan and note, write nothing
    bool quiet = false;   // -q: no progress line on a terminal
    int progressFd = -1;  // --progress-fd: the descriptor of the progress lines; -1: none
    swf::ReadOptions read;
    char modeLetter = 0;  // the option that chose the mode, for refusing a second choice
};

// P stands for --progress-fd, which has no letter of its own.
constexpr LongOption kLongOptions[] = {{"progress-fd", 'P'}, {nullptr, 0}};
const ToolSpec kTool = {"swfcombine",  kVersion,    kSynopsis, kOptions,
                        kAfterOptions, "atTAzuvnq", "omNrXYF", kLongOptions};

std::chrono::milliseconds terminalProgressDelay(1000);

bool applyProgressFd(const ToolSpec& tool, Request& req, const char* value, std::FILE* err) {
    char* end = nullptr;
    const long fd = value ? std::strtol(value, &end, 10) : -1;
    if (!value || end == value || *end != '\0' || fd < 0 || fd > INT_MAX) {
        sayUsageError(tool, err, "--progress-fd needs a descriptor number");
        return false;
    }
    if (!JoinProgress::canWriteTo(int(fd))) {
        sayUsageError(tool, err, "--progress-fd " + std::string(value) + ": no descriptor open for writing");
        return false;
    }
    req.progressFd = int(fd);
    return true;
}

// The whole text has to be a number: end stays at text when nothing was read and stops early at
// "30fps". strtod also accepts "inf" and "nan", which isfinite turns away. Both bounds are
// included, and value is written even when the result is false.
bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

// The ranges the output can hold: a frame rate is 8.8 bits fixed point and above 0, a version one
// that players know (50 is the newest), a stage side at most 6553 pixels.
bool applyNumberOption(const ToolSpec& tool, Request& req, char letter, const char* value, std::FILE* err) {
    double n = 0;
    const double high = letter == 'r' ? 255.99 : letter == 'F' ? 50 : 6553;
    const double low = letter == 'r' ? 0.01 : 1;
    const bool whole = letter == 'F';
    if (!value || !parseNumber(value, low, high, n) || (whole && n != std::floor(n))) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "-%c needs a %s from %g to %g", letter, whole ? "whole number" : "number",
                      low, high);
        sayUsageError(tool, err, value ? std::string(reason) + ", not \"" + value + "\"" : std::string(reason));
        return false;
    }
    if (letter == 'r') req.combine.frameRate = swf::Fixed8::nearest(n);
    if (letter == 'X') req.combine.widthTwips = swf::Twips::fromPixels(n);
    if (letter == 'Y') req.combine.heightTwips = swf::Twips::fromPixels(n);
    if (letter == 'F') req.combine.version = std::uint8_t(n);
    return true;
}

// Two letters that each choose the mode (-a -t) ask for two joins at once; a letter given twice
// asks once. (-z and -u are a switch, set by the last given, as a script adds one to override.)
bool chooseOnce(const ToolSpec& tool, char& chosen, char letter, const char* what, std::FILE* err) {
    if (chosen != 0 && chosen != letter) {
        sayUsageError(tool, err, std::string("-") + chosen + " and -" + letter + " both given: choose one " + what);
        return false;
    }
    chosen = letter;
    return true;
}

bool applyOption(const ToolSpec& tool, Request& req, char letter, const char* value, std::FILE* err) {
    if (std::strchr("atTA", letter) && !chooseOnce(tool, req.modeLetter, letter, "join mode", err)) return false;
    switch (letter) {
        case 'a':
            req.combine.mode = swf::JoinMode::Concatenate;
            break;
        case 't':
            req.combine.mode = swf::JoinMode::Stack;
            break;
        case 'T':
            req.combine.mode = swf::JoinMode::StackOneFrame;
            break;
        case 'A':
            req.combine.mode = swf::JoinMode::ConcatenateTimelines;
            break;
        case 'z':
            req.compression = swf::Compression::Always;
            break;
        case 'u':
            req.compression = swf::Compression::Never;
            break;
        case 'v':
            req.verbose = true;
            break;
        case 'n':
            req.dryRun = true;
            break;
        case 'q':
            req.quiet = true;
            break;
        case 'P':
            return applyProgressFd(tool, req, value, err);
        case 'o':
            if (!value || !*value) {
                sayUsageError(tool, err, "-o needs a file name");
                return false;
            }
            req.output = value;
            break;
        case 'm':
        case 'N':
            return applyLimitOption(letter, value, req.read, tool.name.c_str(), err);
        default:
            return applyNumberOption(tool, req, letter, value, err);
    }
    return true;
}

void report(std::FILE* out, const std::vector<swf::CombineInput>& inputs, const swf::Combined& joined,
            const std::string& output, std::uint64_t bytes) {
    // Frames are counted from the tags here, so the number can differ from the one an input's
    // header claims.
    for (const swf::CombineInput& in : inputs)
        std::fprintf(out, "input %s: version %u, %zu frames, %zu tags\n", in.name.c_str(),
                     unsigned(in.movie->header.version), in.movie->frameCountFromTags(), in.movie->tags.size());
    // Counts the entries that are not 0 over the ID maps of the inputs: maps {0, 1, 2} and {0, 3,
    // 0} give 3 characters.
    std::size_t characters = 0;
    for (const auto& map : joined.idMaps)
        for (std::uint16_t id : map) characters += id != 0;
    std::fprintf(out, "output %s: version %u, %u frames, %zu tags, %zu characters, %llu bytes\n", output.c_str(),
                 unsigned(joined.header.version), unsigned(joined.header.frameCount), joined.tags.size(), characters,
                 static_cast<unsigned long long>(bytes));
}

// Reads the written file back (or the copy of what was sent where it cannot be read back) and
// checks it; returns the problems found.
std::vector<std::string> checkWritten(const std::string& output, std::vector<std::uint8_t> kept,
                                      const swf::Combined& joined) {
    try {
        swf::ReadOptions named;
        named.fileName = output;
        const swf::LoadedMovie written =
            kept.empty() ? swf::loadMovieFile(output) : swf::loadMovie(std::move(kept), named);
        return swf::checkInvariants(written.movie, written.table, joined.inherited);
    } catch (const std::exception& e) {
        return {e.what()};
    }
}

// How messages name an input: by its file name, or as standard input.
std::string inputName(const std::string& operand) { return isStandardInput(operand) ? kStandardInputName : operand; }

// The inputs decoded on every core, what standard input holds among them in its place; as
// loadMovieFiles, the attempts up to the first failure in the list are complete.
std::vector<swf::LoadAttempt> loadInputs(const std::vector<std::string>& operands, const swf::ReadOptions& read,
                                         const swf::ProgressCallback& progress) {
    const auto fromInput = std::find_if(operands.begin(), operands.end(), isStandardInput);
    if (fromInput == operands.end()) return swf::loadMovieFiles(operands, read, 0, progress);
    swf::LoadAttempt piped;
    try {
        swf::ReadOptions named = read;
        named.fileName = kStandardInputName;
        piped.loaded =
            std::make_unique<swf::LoadedMovie>(swf::loadMovie(readStandardInput(read.maxUncompressedSize), named));
    } catch (...) {
        piped.error = std::current_exception();
    }
    // Standard input, read first, counts as one of all the inputs read.
    const std::uint64_t total = operands.size();
    if (progress) progress({swf::Progress::Step::Read, 1, total});
    std::vector<std::string> files(operands.begin(), fromInput);
    files.insert(files.end(), fromInput + 1, operands.end());
    std::vector<swf::LoadAttempt> attempts = swf::loadMovieFiles(files, read, 0, [&](const swf::Progress& p) {
        if (progress) progress({p.step, p.done + 1, total});
    });
    attempts.insert(attempts.begin() + (fromInput - operands.begin()), std::move(piped));
    return attempts;
}

// "cannot join a.swf: why", the file named once: a reading error names its file already.
std::string cannotJoin(const std::string& name, const std::exception& e) {
    const std::string what = e.what();
    const bool named = what.compare(0, name.size() + 2, name + ": ") == 0;
    return "cannot join " + (named ? what : name + ": " + what);
}

// The inputs, each read on a core; false after saying why the first one in the list that fails
// cannot be read.
bool readInputs(const ToolSpec& tool, const std::vector<std::string>& operands,
                const std::vector<swf::LoadAttempt>& loaded, std::vector<swf::CombineInput>& inputs, std::FILE* err) {
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string name = inputName(operands[i]);
        if (loaded[i].error) {
            if (const auto change = swf::mappedFileChange()) {  // the cause of a parse error
                std::fprintf(err, "%s: %s\n", tool.name.c_str(), change->what());
                return false;
            }
            try {
                std::rethrow_exception(loaded[i].error);
            } catch (const std::exception& e) {
                std::fprintf(err, "%s: %s\n", tool.name.c_str(), cannotJoin(name, e).c_str());
            }
            return false;
        }
        inputs.push_back({name, &loaded[i].loaded->movie, &loaded[i].loaded->table});
    }
    return true;
}

// The bytes on their way to a FIFO, a device or standard output, kept for -v's check, as what
// was written there cannot be read back.
class KeepingSink : public swf::ByteSink {
public:
    KeepingSink(swf::ByteSink& next, std::vector<std::uint8_t>* kept) : next_(next), kept_(kept) {}
    void write(std::span<const std::uint8_t> bytes) override {
        next_.write(bytes);
        if (kept_) kept_->insert(kept_->end(), bytes.begin(), bytes.end());
    }
    void finish() override { next_.finish(); }

private:
    swf::ByteSink& next_;
    std::vector<std::uint8_t>* kept_;
};

// Writes the joined file to target, or in a dry run nowhere; returns its uncompressed length. kept,
// when given, receives a copy of the bytes written.
std::uint64_t writeOutput(const Request& req, const OutputTarget* target, swf::Combined& joined,
                          std::vector<std::uint8_t>* kept, JoinProgress& progress) {
    if (!target) {
        const std::uint64_t bytes = swf::writeJoined(joined, req.compression, nullptr);
        swf::checkMappedFilesUnchanged();
        return bytes;
    }
    OutputFile file(*target);
    swf::FileSink sink(file.file());
    KeepingSink keeping(sink, kept);
    const std::uint64_t bytes =
        swf::writeJoined(joined, req.compression, &keeping, [&](const swf::Progress& p) { progress.tell(p); });
    swf::checkMappedFilesUnchanged();  // an input cut inside its last page faults nowhere
    file.commit();
    return bytes;
}

// Where the join will be written, found before any input is read; none after saying why on err
// (a folder, the file of an input).
std::optional<OutputTarget> outputTargetOf(const ToolSpec& tool, const Request& req,
                                           const std::vector<std::string>& operands, std::FILE* err) {
    try {
        OutputTarget target = findOutputTarget(req.output);
        std::vector<std::string> files;  // standard input is no file the output could replace
        std::copy_if(operands.begin(), operands.end(), std::back_inserter(files),
                     [](const std::string& o) { return !isStandardInput(o); });
        if (const auto clash = outputOverwritesInput(target, files)) throw std::runtime_error(*clash);
        return target;
    } catch (const std::exception& e) {
        std::fprintf(err, "%s: %s\n", tool.name.c_str(), e.what());
        return std::nullopt;
    }
}

// What was tolerated or repaired in an input, in one line after its name; empty when nothing was.
std::string warningsOf(const swf::CombineInput& in) {
    std::string line;
    // The name is added only with the first warning, later ones follow after "; ": two warnings
    // give "a.swf: first; second".
    for (const std::string& w : in.movie->warnings) line += (line.empty() ? in.name + ": " : "; ") + w;
    return line;
}

// Once the join is written (a failed join says only why it failed): the warnings and notes, a
// line each on err.
void sayNotes(const ToolSpec& tool, const std::vector<swf::CombineInput>& inputs, const swf::Combined& joined,
              std::FILE* err) {
    for (const swf::CombineInput& in : inputs)
        if (const std::string warnings = warningsOf(in); !warnings.empty())
            std::fprintf(err, "%s: warning: %s\n", tool.name.c_str(), warnings.c_str());
    for (const swf::JoinNote& note : joined.notes)
        std::fprintf(err, "%s: note: %s\n", tool.name.c_str(), note.text.c_str());
}

// The dry run's answer on out: the same warnings and notes, each with the 1-based position of the
// input it is about ("note 2: ...") or none for the whole join ("note: ..."), so that a program
// can tell which input each is about without reading its text.
void printPlan(const std::vector<swf::CombineInput>& inputs, const swf::Combined& joined, std::FILE* out) {
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (const std::string warnings = warningsOf(inputs[i]); !warnings.empty())
            std::fprintf(out, "warning %zu: %s\n", i + 1, warnings.c_str());
    for (const swf::JoinNote& note : joined.notes) {
        // Tests whether a position is present, not its value: input 0 is the first file and prints
        // as "note 1".
        if (note.input)
            std::fprintf(out, "note %zu: %s\n", *note.input + 1, note.text.c_str());
        else
            std::fprintf(out, "note: %s\n", note.text.c_str());
    }
}

int join(const ToolSpec& tool, const Request& req, const std::vector<std::string>& operands, std::FILE* out,
         std::FILE* err) {
    if (operands.empty()) return usageError(tool, err, "no input files");
    std::optional<OutputTarget> target;  // none in a dry run, which writes nothing
    if (!req.dryRun && !(target = outputTargetOf(tool, req, operands, err))) return 1;
    if (req.progressFd == STDOUT_FILENO && target && target->kind == OutputTarget::Kind::StandardOutput)
        return usageError(tool, err, "--progress-fd 1 would mix the progress into the output on standard output");

    const int errFd = ::fileno(err);
    const bool onTerminal = !req.quiet && errFd >= 0 && ::isatty(errFd);
    JoinProgress progress(req.progressFd, onTerminal ? err : nullptr, terminalProgressDelay);
    // Decoded on every core; a failure is told as the first failing input in the list.
    const std::vector<swf::LoadAttempt> loaded =
        loadInputs(operands, req.read, [&](const swf::Progress& p) { progress.tell(p); });
    // A message that an input cannot be read takes a line of its own.
    if (std::any_of(loaded.begin(), loaded.end(), [](const swf::LoadAttempt& a) { return bool(a.error); }))
        progress.clearLine();
    std::vector<swf::CombineInput> inputs;
    if (!readInputs(tool, operands, loaded, inputs, err)) return 1;

    try {
        swf::Combined joined = swf::combine(inputs, req.combine);
        progress.joined();
        // What -v checks of a streamed output is a copy kept on the way, as it cannot be read back.
        const bool keepCopy = req.verbose && target && target->streamed();
        std::vector<std::uint8_t> kept;
        const std::uint64_t bytes =
            writeOutput(req, target ? &*target : nullptr, joined, keepCopy ? &kept : nullptr, progress);
        progress.clearLine();
        if (req.dryRun) {
            printPlan(inputs, joined, out);
            progress.done();
            return 0;
        }
        sayNotes(tool, inputs, joined, err);
        if (req.verbose) {
            // Standard output carries the file itself then.
            std::FILE* said = target->kind == OutputTarget::Kind::StandardOutput ? err : out;
            report(said, inputs, joined, req.output, bytes);
            std::vector<std::string> problems = checkWritten(req.output, std::move(kept), joined);
            for (const std::string& p : problems) {
                std::fprintf(said, "check: %s\n", p.c_str());
                std::fprintf(err, "%s: the output fails a check: %s\n", tool.name.c_str(), p.c_str());
            }
            if (problems.empty()) std::fprintf(said, "check: ok\n");
        }
        progress.done();
    } catch (const std::exception& e) {
        progress.clearLine();
        const auto change = swf::mappedFileChange();  // the cause of a join error, when it is one
        std::fprintf(err, "%s: %s\n", tool.name.c_str(), change ? change->what() : e.what());
        return 1;
    }
    return 0;
}

}  // namespace

void setTerminalProgressDelay(std::chrono::milliseconds delay) { terminalProgressDelay = delay; }

int runSwfcombine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const ToolSpec tool = invokedAs(kTool, argc, argv);
    Request req;
    return runTool(
        tool, argc, argv, out, err,
        [&](char letter, const char* value) { return applyOption(tool, req, letter, value, err); },
        [&](const std::vector<std::string>& inputs) { return join(tool, req, inputs, out, err); });
}

}  // namespace tools
