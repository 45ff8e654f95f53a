// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each input as a clip of the main timeline: its own timeline in a DefineSprite, or the whole
// file carried and loaded as a movie of its own, then shown over its background, in the frames
// the mode gives it.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "join/join_parts.h"
#include "join/made_tags.h"
#include "join/name_clashes.h"

namespace swf {

class ClipBuilder {
public:
    explicit ClipBuilder(JoinParts parts) : parts_(parts) {}

    void clip(std::size_t i);   // clip_builder.cpp
    void carry(std::size_t i);  // clip_builder_carried.cpp

private:
    // The clip's timeline, its ID and frame count still to come, and the input's tags that go
    // after it.
    struct ClipTimeline {
        ByteWriter sprite;
        std::size_t frames = 0;  // in the clip
        std::size_t shown = 0;   // of the joined timeline that show it
        std::vector<std::size_t> afterClip;
    };
    ClipTimeline clipTimeline(std::size_t i);
    void defineClip(std::size_t i, ClipTimeline& timeline, std::uint16_t clip);
    void emitAfterClip(std::size_t i, const std::vector<std::size_t>& afterClip, std::uint16_t clip);
    Tag withDocumentClassOn(const Tag& tag, std::uint16_t clip);
    // A retimed input's tag with its clips' frames repeated and its code's frames sent to them.
    void retimeCode(std::size_t i, Relocated& r, const FrameRetiming& timing, bool mainRepeats);
    void recordWhatTurnsStart(std::size_t i, Relocated& r);
    void level0AsClip(std::size_t i, Relocated& r);
    void initCodeRootAsClip(std::size_t i, Relocated& r);

    // clip_builder_carried.cpp
    std::uint16_t carriedData(std::size_t i);

    // clip_builder_shown.cpp
    void show(std::size_t i, std::uint16_t clip, std::size_t frames);
    void removeShown();
    std::size_t concatenatedBand(std::size_t i) const;
    std::optional<Matrix> fitOf(std::size_t i) const;
    bool showsAs3Root(std::size_t i) const;
    std::uint16_t holderOf(std::uint16_t clip);

    JoinParts parts_;
    std::vector<std::uint16_t> shownDepths_;  // what the main timeline shows of the input before
    bool holderClassDefined_ = false;         // the class of the clips that hold roots (holderOf)
    // Where clips take turns (concatenated), each input starts with the player's focus settings as alone.
    const std::vector<std::uint8_t> ownRoot_ =
        ownRootAction(parts_.plan.header().version, parts_.plan.mode() == JoinMode::Concatenate);
    // Carried movies share the player's _global among themselves only: every older input is
    // carried once one is.
    NameClashes carriedNames_;
    std::set<std::size_t> longInitCodeNoted_;  // inputs told their initialisation code is too long
};

}  // namespace swf
