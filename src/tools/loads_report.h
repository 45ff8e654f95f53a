// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// swfdump --loads: what a movie loads and whether it lies beside it, as lines or as JSON.
#include <string>
#include <vector>

#include "base/text_out.h"
#include "join/loaded_files.h"

namespace tools {

// A line per address: "loads level1.swf (loadMovie, frame 1 of the main timeline): found", a
// loaded file's own addresses naming it ("... of the main timeline in level1.swf"), then a line
// per address the code computes; "loads nothing" when there is neither.
void printLoads(const std::vector<swf::FileLoads>& files, swf::TextOut& text);

// The members after "file" of the JSON object of one input: "loads", "computed", "unread".
std::string loadsJsonMembers(const std::vector<swf::FileLoads>& files);

}  // namespace tools
