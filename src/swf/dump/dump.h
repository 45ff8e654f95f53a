// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text dump of a read file, written as it goes.
#include <string>

#include "base/text_out.h"
#include "file/movie.h"
#include "tags/character_table.h"

namespace swf {

struct DumpOptions {
    bool listTags = false;    // a line for every tag
    bool tagDetails = false;  // everything each tag holds (the full dump)
    bool actions = false;     // AVM1 disassembly and ABC summaries
    bool texts = false;       // the texts of edit fields
    bool placements = false;  // placements with depth, character, name and matrix
};

// The header line: never empty. The file name is shown as given.
void dumpHeader(const Movie& movie, const std::string& fileName, TextOut& out);
void dumpTags(const Movie& movie, const CharacterTable& table, const DumpOptions& options, TextOut& out);

}  // namespace swf
