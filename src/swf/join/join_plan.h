// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the join makes of its inputs, decided before the first tag is written: what each input
// becomes, the joined file's header and FileAttributes, the kind of code it runs, each input's
// background and pace, and what the user is told the output cannot keep.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "join/code_kinds.h"
#include "join/combine.h"
#include "join/made_tags.h"
#include "join/retime.h"

namespace swf {

enum class InputRole {
    Clip,      // its timeline in a clip of its own
    Carried,   // whole, as binary data loaded as a movie of its own
    Timeline,  // its frames on the main timeline, after the previous input's
};

class JoinPlan {
public:
    // `inputs` must not be empty.
    JoinPlan(const std::vector<CombineInput>& inputs, const CombineOptions& options);

    JoinMode mode() const { return options_.mode; }
    bool clipModes() const { return options_.mode != JoinMode::ConcatenateTimelines; }
    InputRole role(std::size_t i) const;
    const std::vector<bool>& carried() const { return carried_; }

    // The frame count is the tags' own, counted once they are written.
    const Header& header() const { return header_; }
    // The flags of the joined file's one FileAttributes; none when no input has one.
    std::optional<std::uint32_t> fileAttributes() const { return fileAttributes_; }
    // The kind of code a player runs in the output: the one its FileAttributes names, whichever
    // input comes first.
    bool outputAs3() const { return outputAs3_; }
    const CodeKinds& kinds(std::size_t i) const { return kinds_[i]; }
    Rgba background(std::size_t i) const { return backgrounds_[i]; }

    // Clips leave the stage of an ActionScript 3 file, where the player lets them run on: the
    // main timeline gets a class that ends each clip's turn.
    bool endsClipTurns() const {
        return outputAs3_ && (options_.mode == JoinMode::Concatenate || options_.mode == JoinMode::Stack);
    }

    FrameRetiming retiming(std::size_t i) const;
    // The frames an input's timeline takes once retimed; a timeline of one frame is shown for as long
    // as that frame lasts at its own rate, and concatenated for as long as the clips it places take
    // to play once through (join/turn_length.h).
    std::size_t shownFrames(std::size_t i) const;
    // How many frames of the joined file a carried input's clip stays on the stage; none where it
    // stays to the end.
    std::optional<std::uint32_t> turnFrames(std::size_t i) const;
    // Whether a concatenated input of one frame is held for the clips it places.
    bool holdsTurn(std::size_t i) const;
    bool locksRoot(std::size_t i) const { return locksRoot_[i]; }

    // For the user: the kinds of code that will not run, and what the output cannot keep of an
    // input or does otherwise with it (carrying it whole, and why).
    std::optional<std::string> mixedCodeNote() const;
    std::vector<std::string> limitNotes(std::size_t i) const;

private:
    const Movie& movie(std::size_t i) const { return *inputs_[i].movie; }
    void decideHeader();
    Fixed8 outputFrameRate() const;
    void decideRetimings();
    void decideHeldTurns();
    std::string retimingLimit(std::size_t i) const;
    void decideFileAttributes();
    bool decideLocksRoot(std::size_t i) const;
    bool mixesKinds() const;
    bool runsAnyAs3Code() const;
    void findSharedFonts();
    bool decideCarriesOlderCode() const;
    bool codeRunsOtherwise(std::size_t i, std::uint8_t version) const;
    std::optional<std::string_view> tiedRuleCodeUses(std::size_t i, std::uint8_t version) const;
    std::optional<std::string> sharedFontOlderCodeNames(std::size_t i) const;
    std::optional<std::string> renamedFontCodeNamesUnfollowed(std::size_t i) const;
    std::string whyCarried(std::size_t i) const;
    bool keepsFirstKindOfCode() const;
    void findBackgrounds();

    const std::vector<CombineInput>& inputs_;
    const CombineOptions& options_;
    std::vector<CodeKinds> kinds_;  // per input
    std::vector<std::string> retimingBlockers_;  // per input: empty where it can be retimed
    std::vector<FrameRetiming> retimings_;       // per input, at the joined rate
    std::vector<bool> codeOutgrows_;             // per input: its bytecode's frames would not fit
    std::vector<std::size_t> heldFrames_;        // per input: own frames a one-frame turn is held for
    std::vector<std::size_t> heldTurns_;         // per input: joined frames of its held turn, 0 unheld
    Header header_;
    std::optional<std::uint32_t> fileAttributes_;
    bool outputAs3_ = false;
    // Per input: the names of its embedded fonts, and those of them an earlier input embeds too.
    std::vector<std::vector<std::string>> fonts_, sharedFonts_;
    bool carriesOlderCode_ = false;  // older code is carried to keep its version or its fonts' names
    std::vector<bool> carried_;     // per input
    std::vector<bool> locksRoot_;   // per input
    std::vector<Rgba> backgrounds_;  // per input
};

}  // namespace swf
