#include "swfcombine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character_table.h"
#include "combine.h"
#include "invariants.h"
#include "mapped_file_guard.h"
#include "output_file.h"
#include "read_limits.h"
#include "reader.h"
#include "writer.h"

namespace tools {

namespace {

constexpr const char* kVersion = "swfcombine (Vantorel) 0.1.0";

void usage(std::FILE* to) {
    std::fputs(
        "Usage: swfcombine [-o OUTPUT] (-a | -t | -T | -A) [options] INPUT...\n"
        "Joins SWF files into one.\n"
        "  -o OUTPUT   the file to write (default output.swf)\n"
        "  -a          concatenate (the default): the inputs play one after another, each in a clip\n"
        "              of its own named FrameNN (NN from 00), shown for exactly its frames, so\n"
        "              that its stop(), gotos, labels, _root and streaming sound stay its own;\n"
        "              an input of another stage size is scaled to fit input 1's stage, centred\n"
        "  -t          stack: frame i adds input i as a clip named FrameNN; the stage holds them all\n"
        "  -T          stack: all inputs' clips in frame 1\n"
        "  -A          concatenate the timelines themselves: input 1's frames, then input 2's, in\n"
        "              the one main timeline (code that stops or jumps acts on the whole movie)\n"
        "  -r FPS      frame rate of the output\n"
        "  -X WIDTH    stage width in pixels\n"
        "  -Y HEIGHT   stage height in pixels\n"
        "  -F VERSION  SWF version of the output\n"
        "  -z          write a zlib-compressed file (the default when an input is compressed,\n"
        "              unless -F asks for a version below 6); version 6 at least, as players need\n"
        "  -u          write an uncompressed file\n"
        "  -v          report on stdout what was joined and check the output\n"
        "  -h          this help\n"
        "  -V          version\n",
        to);
    std::fputs(kLimitUsage, to);
    std::fputs(
        "In -a, -t and -T an input whose background colour differs is drawn on its own, and names\n"
        "a later input shares with an earlier one (classes, fonts, exports) are renamed in it.\n"
        "Limits: a joined file has one SWF version, the newest input's (older code runs under it),\n"
        "one frame rate, input 1's, and at most 65,535 frames and 65,535 characters.\n"
        "Exit code: 0 written, 1 an input could not be read or the output not written, 2 usage error.\n",
        to);
}

struct Request {
    std::string output = "output.swf";
    swf::CombineOptions combine;
    swf::Compression compression = swf::Compression::LikeInputs;
    bool verbose = false, help = false, version = false;
    swf::ReadOptions read;
    std::vector<std::string> inputs;
};

bool parseNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

// Returns false on a usage error, after saying why on err.
bool parse(int argc, char** argv, Request& req, std::FILE* err) {
    bool onlyInputs = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (onlyInputs || arg[0] != '-' || arg[1] == '\0') {
            req.inputs.emplace_back(arg);
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            onlyInputs = true;
            continue;
        }
        bool valueTaken = false;
        for (const char* c = arg + 1; *c && !valueTaken; ++c) {
            const char option = *c;
            auto value = [&]() -> const char* {
                valueTaken = true;
                if (c[1]) return c + 1;
                return i + 1 < argc ? argv[++i] : nullptr;
            };
            switch (option) {
                case 'a': req.combine.mode = swf::JoinMode::Concatenate; break;
                case 't': req.combine.mode = swf::JoinMode::Stack; break;
                case 'T': req.combine.mode = swf::JoinMode::StackOneFrame; break;
                case 'A': req.combine.mode = swf::JoinMode::ConcatenateTimelines; break;
                case 'z': req.compression = swf::Compression::Always; break;
                case 'u': req.compression = swf::Compression::Never; break;
                case 'v': req.verbose = true; break;
                case 'h': req.help = true; break;
                case 'V': req.version = true; break;
                case 'o': {
                    const char* v = value();
                    if (!v || !*v) {
                        std::fprintf(err, "swfcombine: -o needs a file name\n");
                        return false;
                    }
                    req.output = v;
                    break;
                }
                case 'm':
                case 'N':
                    if (!applyLimitOption(option, value(), req.read, "swfcombine", err)) return false;
                    break;
                case 'r':
                case 'X':
                case 'Y':
                case 'F': {
                    const char* v = value();
                    double n = 0;
                    const double high = option == 'r' ? 255.99 : option == 'F' ? 255 : 6553;
                    const double low = option == 'r' ? 0.01 : 1;
                    if (!v || !parseNumber(v, low, high, n)) {
                        std::fprintf(err, "swfcombine: -%c needs a number from %g to %g\n", option, low, high);
                        return false;
                    }
                    if (option == 'r') req.combine.frameRate = std::uint16_t(std::lround(n * 256));
                    if (option == 'X') req.combine.widthTwips = std::int32_t(std::lround(n * 20));
                    if (option == 'Y') req.combine.heightTwips = std::int32_t(std::lround(n * 20));
                    if (option == 'F') req.combine.version = std::uint8_t(n);
                    break;
                }
                default:
                    std::fprintf(err, "swfcombine: unknown option -%c\n", option);
                    return false;
            }
        }
    }
    return true;
}

struct LoadedInput {
    swf::Movie movie;
    swf::CharacterTable table;
};

void report(std::FILE* out, const std::vector<swf::CombineInput>& inputs, const swf::Combined& joined,
            const std::string& output, std::uint64_t bytes) {
    for (const swf::CombineInput& in : inputs)
        std::fprintf(out, "input %s: version %u, %zu frames, %zu tags\n", in.name.c_str(),
                     unsigned(in.movie->header.version), in.movie->frameCountFromTags(), in.movie->tags.size());
    std::size_t characters = 0;
    for (const auto& map : joined.idMaps)
        for (std::uint16_t id : map) characters += id != 0;
    std::fprintf(out, "output %s: version %u, %u frames, %zu tags, %zu characters, %llu bytes\n", output.c_str(),
                 unsigned(joined.header.version), unsigned(joined.header.frameCount), joined.tags.size(), characters,
                 static_cast<unsigned long long>(bytes));
}

// Reads the written file back and checks it; returns the problems found.
std::vector<std::string> checkWritten(const std::string& output, const swf::Combined& joined) {
    try {
        swf::Movie m = swf::readMovieFile(output);
        return swf::checkInvariants(m, swf::buildCharacterTable(m, output), joined.inherited);
    } catch (const std::exception& e) {
        return {e.what()};
    }
}

}  // namespace

int runSwfcombine(int argc, char** argv, std::FILE* out, std::FILE* err) {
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
    if (req.inputs.empty()) {
        std::fprintf(err, "swfcombine: no input files\n");
        usage(err);
        return 2;
    }

    std::vector<std::unique_ptr<LoadedInput>> loaded;
    std::vector<swf::CombineInput> inputs;
    for (const std::string& name : req.inputs) {
        auto input = std::make_unique<LoadedInput>();
        try {
            input->movie = swf::readMovieFile(name, req.read);
            input->table = swf::buildCharacterTable(input->movie, name);
        } catch (const std::exception& e) {
            if (const auto change = swf::mappedFileChange()) {  // the cause of a parse error
                std::fprintf(err, "swfcombine: %s\n", change->what());
                return 1;
            }
            std::fprintf(err, "swfcombine: cannot join %s: %s\n", name.c_str(), e.what());
            return 1;
        }
        inputs.push_back({name, &input->movie, &input->table});
        loaded.push_back(std::move(input));
    }

    try {
        swf::Combined joined = swf::combine(inputs, req.combine);
        AtomicOutputFile file(req.output);
        swf::FileSink sink(file.file());
        swf::WriteOptions options;
        std::vector<swf::Container> containers;
        for (const swf::CombineInput& in : inputs) containers.push_back(in.movie->header.container);
        options.container = swf::chooseOutputContainer(req.compression, containers, req.combine.version);
        joined.header.version = swf::versionForContainer(options.container, joined.header.version);
        options.recomputeFrameCount = true;
        options.overwrites = {joined.sites, joined.firstSite};
        const std::uint64_t bytes = swf::writeMovie(joined.header, joined.tags, sink, options);
        swf::checkMappedFilesUnchanged();  // an input cut inside its last page faults nowhere
        file.commit();
        // What was tolerated or repaired in an input: one line each, once the join is written
        // (a failed join says only why it failed).
        for (const swf::CombineInput& in : inputs) {
            if (in.movie->warnings.empty()) continue;
            std::string joinedWarnings;
            for (const std::string& w : in.movie->warnings)
                joinedWarnings += (joinedWarnings.empty() ? "" : "; ") + w;
            std::fprintf(err, "swfcombine: warning: %s: %s\n", in.name.c_str(), joinedWarnings.c_str());
        }
        for (const std::string& note : joined.notes) std::fprintf(err, "swfcombine: note: %s\n", note.c_str());
        if (req.verbose) {
            report(out, inputs, joined, req.output, bytes);
            std::vector<std::string> problems = checkWritten(req.output, joined);
            for (const std::string& p : problems) {
                std::fprintf(out, "check: %s\n", p.c_str());
                std::fprintf(err, "swfcombine: the output fails a check: %s\n", p.c_str());
            }
            if (problems.empty()) std::fprintf(out, "check: ok\n");
        }
    } catch (const std::exception& e) {
        const auto change = swf::mappedFileChange();  // the cause of a join error, when it is one
        std::fprintf(err, "swfcombine: %s\n", change ? change->what() : e.what());
        return 1;
    }
    return 0;
}

}  // namespace tools
