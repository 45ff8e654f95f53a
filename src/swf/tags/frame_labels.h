// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a timeline gives its frames: FrameLabel (one frame's label) and
// DefineSceneAndFrameLabelData (the scenes and labels of the main timeline, as ActionScript 3
// sees them). Read for the dump, written back by their mirrors.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace swf {

struct FrameLabel {
    std::string_view name;
    std::optional<std::uint8_t> anchor;  // the byte after the name, when the body has one
    bool namedAnchor() const { return anchor == 1; }
    bool operator==(const FrameLabel&) const = default;
};

FrameLabel readFrameLabel(ByteReader& r);
void appendFrameLabel(ByteWriter& w, const FrameLabel& label);

// A frame (counted from 0) and the name given to it.
struct FrameName {
    std::uint32_t frame = 0;
    std::string_view name;
    bool operator==(const FrameName&) const = default;
};

struct FrameNames {
    std::vector<FrameName> entries;
    // True only when reading stopped at the name of the last entry (its frame was read): a dump
    // shows that frame before saying why it stopped.
    bool lastNameMissing = false;
};

struct ScenesAndLabels {
    FrameNames scenes;  // each scene by the frame it starts at
    FrameNames labels;
};

// Reads into `into` as far as the data goes: on a damaged body it throws SwfError with what was
// read before the damage already in `into` (the labels are empty until the scenes read whole).
void readScenesAndLabels(ByteReader& r, ScenesAndLabels& into);
ScenesAndLabels readScenesAndLabels(ByteReader& r);
void appendScenesAndLabels(ByteWriter& w, const ScenesAndLabels& s);

}  // namespace swf
