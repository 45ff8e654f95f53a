// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line frame both tools share: single-letter options that group (-ap), options whose
// value is the rest of the argument or the next one (-o out.swf, -oout.swf), `--` ending the
// options, -h/--help and -V/--version, and after any usage error one line saying what is wrong,
// one line pointing at --help, and exit code 2.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// An option of a whole word, handed on as the letter given here: one that takes a value (--name
// VALUE or --name=VALUE) as a letter no short option of the tool uses, a flag (--name) as the
// letter of its short form, or one of its own.
struct LongOption {
    const char* name;  // without the leading "--"
    char letter;
    bool takesValue = true;
};

struct ToolSpec {
    std::string name;      // starts every message: "swfdump: ..."; the name it was invoked by
    const char* version;   // the line --version prints, with the tool's own name however it is invoked
    const char* synopsis;  // the usage line after "Usage: NAME "
    // The help: what the tool does and its options; the read limits' options follow, then the
    // rest (what the tool does not say with its options, its exit codes).
    const char* options;
    const char* afterOptions;
    const char* flags;                        // option letters without a value, besides h and V
    const char* valueOptions;                 // option letters that take a value
    const LongOption* longOptions = nullptr;  // ended by one with no name; nullptr: none
};

// The name the tool was invoked by: the last part of argv[0] (an installed "vantorel-swfdump" says
// so in its messages), or fallback when argv[0] is empty; points into argv[0] or at fallback.
const char* invokedName(int argc, char** argv, const char* fallback);
// The tool named so.
ToolSpec invokedAs(const ToolSpec& tool, int argc, char** argv);

// Returns false on a usage error, after saying why with sayUsageError. value: nullptr for a flag,
// and for an option whose value is missing.
using OnOption = std::function<bool(char letter, const char* value)>;
// Runs the tool on its operands (the files) once the options are taken; returns the exit code.
using Run = std::function<int(const std::vector<std::string>& operands)>;

// Parses the arguments, answers --help and --version, and otherwise returns what `run` returns.
int runTool(const ToolSpec& tool, int argc, char** argv, std::FILE* out, std::FILE* err, const OnOption& onOption,
            const Run& run);

void printUsage(const ToolSpec& tool, std::FILE* to);
// "tool: message" on err.
void sayUsageError(const ToolSpec& tool, std::FILE* err, const std::string& message);
// The same followed by the line pointing at --help; returns 2, the exit code of a usage error.
int usageError(const ToolSpec& tool, std::FILE* err, const std::string& message);

// The operand that names standard input.
inline bool isStandardInput(const std::string& operand) { return operand == "-"; }

}  // namespace tools
