// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The addresses older (AVM1) code loads files from: each constant string that reaches the address
// of a loading call (loadMovie, loadVariables, getURL into a level, MovieClipLoader.loadClip,
// LoadVars.load, XML.load, Sound.loadSound, NetStream.play, ...) without being computed, with
// where it lies so that it can be rewritten in place, and each loading call whose address the
// code computes. A movie written elsewhere than its inputs finds its files through these.
// Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

struct Avm1LoadConstant {
    enum class Form {
        PushString,   // a string pushed as it stands
        PoolEntry,    // an entry of the constant pool, pushed by its index (other pushes may share it)
        GetUrlField,  // the url field of a GetURL record
    };
    Form form = Form::PushString;
    std::size_t offset = 0;  // of the string's first byte, in the code
    std::string_view call;   // the loading call, as its code names it: "loadMovie", "loadSound", ...
    std::string address;
};

struct Avm1Loads {
    std::vector<Avm1LoadConstant> constants;
    std::vector<std::string_view> computed;  // the call of each address the code computes
};

// Walks the code (a DoAction body, or any other site of AVM1 code) and its nested blocks. What
// cannot be read is not walked further: what it would load is not known.
Avm1Loads findAvm1Loads(std::span<const std::uint8_t> code);

}  // namespace swf
