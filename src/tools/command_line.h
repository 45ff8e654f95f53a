// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line frame both tools share: single-letter options that group (-ap), options whose
// value is the rest of the argument or the next one (-o out.swf, -oout.swf), `--` ending the
// options, -h and -V, and exit code 2 with the usage after any usage error.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// An option of a whole word that takes a value (--name VALUE or --name=VALUE), handed on as the
// letter given here, which no short option of the tool uses.
struct LongOption {
    const char* name;  // without the leading "--"
    char letter;
};

struct ToolSpec {
    const char* name;     // starts every message: "swfdump: ..."
    const char* version;  // the line -V prints
    // The usage: what the tool does and its options; the read limits' options follow, then the
    // rest (what the tool does not say with its options, its exit codes).
    const char* options;
    const char* afterOptions;
    const char* flags;                        // option letters without a value, besides h and V
    const char* valueOptions;                 // option letters that take a value
    std::size_t maxOperands = 0;              // files the tool takes; 0: any number
    const LongOption* longOptions = nullptr;  // ended by one with no name; nullptr: none
};

// Returns false on a usage error, after saying why with sayUsageError. value: nullptr for a flag,
// and for an option whose value is missing.
using OnOption = std::function<bool(char letter, const char* value)>;
// Runs the tool on its operands (the files) once the options are taken; returns the exit code.
using Run = std::function<int(const std::vector<std::string>& operands)>;

// Parses the arguments, answers -h and -V, and otherwise returns what `run` returns.
int runTool(const ToolSpec& tool, int argc, char** argv, std::FILE* out, std::FILE* err, const OnOption& onOption,
            const Run& run);

void printUsage(const ToolSpec& tool, std::FILE* to);
// "tool: message" on err.
void sayUsageError(const ToolSpec& tool, std::FILE* err, const std::string& message);
// The same followed by the usage; returns 2, the exit code of a usage error.
int usageError(const ToolSpec& tool, std::FILE* err, const std::string& message);

}  // namespace tools
