// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/frame_labels.h"

namespace swf {

FrameLabel readFrameLabel(ByteReader& r) {
    FrameLabel label;
    label.name = r.cstring();
    // Any value is kept, not just 1, so that appendFrameLabel can write the same byte back; an
    // absent byte stays absent.
    if (!r.atEnd()) label.anchor = r.u8();
    return label;
}

void appendFrameLabel(ByteWriter& w, const FrameLabel& label) {
    w.cstring(label.name);
    if (label.anchor) w.u8(*label.anchor);
}

namespace {

void readFrameNames(ByteReader& r, FrameNames& list) {
    const std::uint32_t count = r.u30();
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entry is added before its name is read. If the name then fails, the entry stays with
        // its frame and the mark set; if the frame number fails, no entry is added and the mark is
        // still false.
        list.entries.push_back({r.u30(), {}});
        list.lastNameMissing = true;
        list.entries.back().name = r.cstring();
        list.lastNameMissing = false;
    }
}

void appendFrameNames(ByteWriter& w, const FrameNames& list) {
    w.u30(std::uint32_t(list.entries.size()));
    for (const FrameName& e : list.entries) {
        w.u30(e.frame);
        w.cstring(e.name);
    }
}

}  // namespace

void readScenesAndLabels(ByteReader& r, ScenesAndLabels& into) {
    readFrameNames(r, into.scenes);
    readFrameNames(r, into.labels);
}

// On damage the exception leaves with nothing returned; a caller who wants the part already read
// must use the overload above.
ScenesAndLabels readScenesAndLabels(ByteReader& r) {
    ScenesAndLabels s;
    readScenesAndLabels(r, s);
    return s;
}

void appendScenesAndLabels(ByteWriter& w, const ScenesAndLabels& s) {
    appendFrameNames(w, s.scenes);
    appendFrameNames(w, s.labels);
}

}  // namespace swf
