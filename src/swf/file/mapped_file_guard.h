// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program that maps its input files dies of SIGBUS when another program cuts one short while it
// is being read: every later access past the new end faults, wherever in the parsing, joining or
// writing it happens. With the guard installed, such a fault inside a registered mapping becomes
// one line on stderr naming the file, the removal of the program's unfinished output, and exit
// code 1. Faults anywhere else stay fatal as before.
#include <cstddef>
#include <optional>
#include <string>

#include "base/error.h"

namespace swf {

// Installs the process-wide SIGBUS handler; programName starts the message ("swfdump"). Call once,
// early in main(), before any file is read. Without it, files are read into memory, never mapped.
void guardMappedFiles(const char* programName);
bool mappedFilesGuarded();

// A file the handler removes before exiting (the temporary output that would otherwise be left
// half written); an empty path clears it. One at a time: a later call replaces the earlier path.
void removeOnMappedFileFault(const std::string& path);

// A file cut inside its last page does not fault: the rest of that page reads as zeros, which parse
// as an End tag. So a tool also compares each mapped file's size with the size it was mapped with
// before it commits to a result (and, in an error, to tell the real cause).
// Returns the first mapped file of another size now, as an error naming it ("FILE: the file changed
// size while it was read").
std::optional<SwfError> mappedFileChange();
void checkMappedFilesUnchanged();  // throws mappedFileChange() when there is one

// Used by readWholeFile: registers [begin, begin + length) as the bytes of the named file, open as
// fd (which the registration does not own). Returns the registration, or -1 when none is free (the
// caller then reads the file instead of mapping it).
int registerMappedFile(const void* begin, std::size_t length, const std::string& path, int fd);
void unregisterMappedFile(int registration);
SwfError changedSizeError(const std::string& path);

}  // namespace swf
