// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <cstring>

#include "read_limits.h"

namespace tools {

namespace {

// Parses a tool's arguments by its ToolSpec, then prints the help or version or runs the tool.
// From runTool, parse goes left to right and sends each argument to takeOperand, takeLongOption or
// its own loop over grouped letters. Options reach the tool through onOption as they are met,
// while operands are collected for run. A failure clears the ok flag, which stops the parse and
// leads to exit code 2, so onOption may already have acted on earlier options by then.
bool isOneOf(char letter, const char* letters) { return letter != '\0' && std::strchr(letters, letter) != nullptr; }

// Help and version are only noted during the parse, so a usage error later on the line still wins
// over them.
struct Parsed {
    bool ok = true, help = false, version = false;
    std::vector<std::string> operands;
};

// Only "-" is checked for repeats; a file named twice is kept twice. A "-" after "--" still counts
// as standard input.
bool takeOperand(const ToolSpec& tool, const char* arg, Parsed& parsed, std::FILE* err) {
    // Standard input can be read only once.
    if (isStandardInput(arg))
        for (const std::string& earlier : parsed.operands)
            if (isStandardInput(earlier)) {
                sayUsageError(tool, err, "- (standard input) given more than once");
                return false;
            }
    parsed.operands.emplace_back(arg);
    return true;
}

// The long option at argv[i]: --help and --version, the long forms every command-line user tries
// first, or one of the tool's own ("--name VALUE", "--name=VALUE", or a flag "--name"); i moves past
// a value that follows.
bool takeLongOption(const ToolSpec& tool, int argc, char** argv, int& i, Parsed& parsed, std::FILE* err,
                    const OnOption& onOption) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0) {
        parsed.help = true;
        return true;
    }
    if (std::strcmp(arg, "--version") == 0) {
        parsed.version = true;
        return true;
    }
    const std::string word = arg + 2;
    const std::size_t equals = word.find('=');
    // Without a "=", equals is npos and the whole word is the name. Only the first "=" splits, so
    // "--name=a=b" has the value "a=b".
    const std::string name = word.substr(0, equals);
    for (const LongOption* o = tool.longOptions; o && o->name; ++o) {
        if (name != o->name) continue;
        if (!o->takesValue) {
            if (equals == std::string::npos) return onOption(o->letter, nullptr);
            sayUsageError(tool, err, "--" + name + " takes no value");
            return false;
        }
        // Points into argv rather than into the local word, so the value outlives this call. For
        // "--out=x", equals is 3 and the value starts at offset 6. "--out=" gives an empty string,
        // not nullptr, and a following argument is taken even if it starts with "-".
        const char* value = equals != std::string::npos ? arg + 2 + equals + 1 : (i + 1 < argc ? argv[++i] : nullptr);
        return onOption(o->letter, value);
    }
    sayUsageError(tool, err, "unknown option --" + name);
    return false;
}

Parsed parse(const ToolSpec& tool, int argc, char** argv, std::FILE* err, const OnOption& onOption) {
    Parsed parsed;
    bool onlyOperands = false;
    for (int i = 1; i < argc && parsed.ok; ++i) {
        const char* arg = argv[i];
        // Tested before "--" is, so a second "--" is an ordinary operand.
        if (onlyOperands || arg[0] != '-' || arg[1] == '\0') {  // "-" alone is standard input
            parsed.ok = takeOperand(tool, arg, parsed, err);
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            onlyOperands = true;
            continue;
        }
        if (arg[1] == '-') {
            parsed.ok = takeLongOption(tool, argc, argv, i, parsed, err, onOption);
            continue;
        }
        // The letters h and V are tested first, so a tool cannot give them another meaning.
        for (const char* c = arg + 1; *c && parsed.ok; ++c) {
            const char letter = *c;
            if (letter == 'h') {
                parsed.help = true;
            } else if (letter == 'V') {
                parsed.version = true;
            } else if (isOneOf(letter, tool.flags)) {
                parsed.ok = onOption(letter, nullptr);
            } else if (isOneOf(letter, tool.valueOptions)) {
                // With o as a value option and a as a flag, "-oout.swf" gives "out.swf" and "-ao
                // x" sets a and gives "x". An "-o" at the very end gives nullptr, which onOption
                // has to deal with.
                const char* value = c[1] ? c + 1 : (i + 1 < argc ? argv[++i] : nullptr);
                parsed.ok = onOption(letter, value);
                break;  // the value took the rest of the argument, or the argument after it
            } else {
                sayUsageError(tool, err, std::string("unknown option -") + letter);
                parsed.ok = false;
            }
        }
    }
    return parsed;
}

}  // namespace

const char* invokedName(int argc, char** argv, const char* fallback) {
    if (argc < 1 || argv[0] == nullptr) return fallback;
    const char* slash = std::strrchr(argv[0], '/');
    const char* base = slash ? slash + 1 : argv[0];
    // A path that ends in a slash leaves nothing after it, hence the fallback.
    return *base ? base : fallback;
}

ToolSpec invokedAs(const ToolSpec& tool, int argc, char** argv) {
    ToolSpec invoked = tool;
    invoked.name = invokedName(argc, argv, tool.name.c_str());
    return invoked;
}

void printUsage(const ToolSpec& tool, std::FILE* to) {
    std::fprintf(to, "Usage: %s %s\n", tool.name.c_str(), tool.synopsis);
    std::fputs(tool.options, to);
    std::fputs(kLimitUsage, to);
    std::fputs(tool.afterOptions, to);
}

void sayUsageError(const ToolSpec& tool, std::FILE* err, const std::string& message) {
    std::fprintf(err, "%s: %s\n", tool.name.c_str(), message.c_str());
}

// Meant for errors found outside the parse: onOption should use sayUsageError instead, since
// runTool adds the --help line itself and it would appear twice.
int usageError(const ToolSpec& tool, std::FILE* err, const std::string& message) {
    sayUsageError(tool, err, message);
    std::fprintf(err, "Try '%s --help' for more information.\n", tool.name.c_str());
    return 2;
}

int runTool(const ToolSpec& tool, int argc, char** argv, std::FILE* out, std::FILE* err, const OnOption& onOption,
            const Run& run) {
    const Parsed parsed = parse(tool, argc, argv, err, onOption);
    // The reason has been printed by now, so only the pointer to --help is left to say.
    if (!parsed.ok) {
        std::fprintf(err, "Try '%s --help' for more information.\n", tool.name.c_str());
        return 2;
    }
    // Help wins when both help and version are asked for, and in either case run is not called.
    if (parsed.help) {
        printUsage(tool, out);
        return 0;
    }
    if (parsed.version) {
        std::fprintf(out, "%s\n", tool.version);
        return 0;
    }
    // The operands may be empty; whether that is an error is for run to decide.
    return run(parsed.operands);
}

}  // namespace tools
