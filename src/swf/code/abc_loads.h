// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The addresses ActionScript 3 bytecode loads files from, found by a plain rule rather than by
// following values: a string pushed right before the instruction that takes it as an address.
//   new URLRequest("x")       pushstring, then constructprop URLRequest with one argument;
//   request.url = "x"         pushstring, then setproperty or initproperty url;
//   stream.play("x")          pushstring, then callproperty or callpropvoid play, one argument.
// A URLRequest is what Loader.load, URLLoader.load and Sound.load take; one handed straight to
// navigateToURL or sendToURL opens a page or sends, and loads nothing. The same calls with
// anything but a pushed string before them give an address computed at run time (a number
// before play is a Sound's start time, not an address). Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

struct AbcLoadConstant {
    std::uint32_t stringIndex = 0;  // in the block's string pool; other code may share the entry
    std::size_t pushAt = 0;         // the pushstring instruction, in the block
    std::string_view call;          // "URLRequest", "URLRequest.url", "NetStream.play"
    std::string address;
};

struct AbcLoads {
    std::vector<AbcLoadConstant> constants;
    std::vector<std::string_view> computed;  // the call of each address the code computes
};

// Reads the block (the bytecode of a DoABC tag) and walks every method body it can read.
AbcLoads findAbcLoads(std::span<const std::uint8_t> abc);

}  // namespace swf
