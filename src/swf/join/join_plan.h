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
#include "tags/records.h"

namespace swf {

enum class InputRole {
    Clip,      // its timeline in a clip of its own
    Carried,   // whole, as binary data loaded as a movie of its own
    Timeline,  // its frames on the main timeline, after the previous input's
};

// What the plan decides of one input, found once before the join writes anything.
struct InputPlan {
    explicit InputPlan(const Movie& m) : kinds(m) {}

    // The kinds of code it holds and a player runs in it.
    CodeKinds kinds;
    // What in its code counts frames itself, which keeps it from being retimed; empty where none does.
    std::string retimingBlocker;
    // Its frames' repeats at the joined rate; inactive where it keeps its frames.
    FrameRetiming retiming{Fixed8(), Fixed8()};
    // Retimed, the frame numbers in its bytecode would outgrow the instructions that hold them.
    bool codeOutgrows = false;
    // Concatenated with one frame of its own: the frames of the clips it places.
    std::size_t heldFrames = 0;
    // The joined file's frames its one-frame turn is held for; 0 where it is not held.
    std::size_t heldTurn = 0;
    // The names of its embedded fonts, and those of them an earlier input embeds too.
    std::vector<std::string> fonts, sharedFonts;
    // Carried whole as binary data and loaded as a movie of its own.
    bool carried = false;
    // Its clip sets _lockroot, so that its code's _root is the clip.
    bool locksRoot = false;
    // The colour it shows under its pictures: its SetBackgroundColor, or white.
    Rgba background;
};

class JoinPlan {
public:
    // `inputs` must not be empty.
    JoinPlan(const std::vector<CombineInput>& inputs, const CombineOptions& options);

    JoinMode mode() const { return options_.mode; }
    bool clipModes() const { return options_.mode != JoinMode::ConcatenateTimelines; }
    std::size_t inputCount() const { return inputPlans_.size(); }
    InputRole role(std::size_t i) const;
    bool carried(std::size_t i) const { return inputPlans_[i].carried; }

    // The frame count is the tags' own, counted once they are written.
    const Header& header() const { return header_; }
    // The flags of the joined file's one FileAttributes; none when no input has one.
    std::optional<std::uint32_t> fileAttributes() const { return fileAttributes_; }
    // The kind of code a player runs in the output: the one its FileAttributes names, whichever
    // input comes first.
    bool outputAs3() const { return outputAs3_; }
    const CodeKinds& kinds(std::size_t i) const { return inputPlans_[i].kinds; }
    Rgba background(std::size_t i) const { return inputPlans_[i].background; }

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
    bool locksRoot(std::size_t i) const { return inputPlans_[i].locksRoot; }

    // For the user: the kinds of code that will not run, and what the output cannot keep of an
    // input or does otherwise with it (carrying it whole, and why).
    std::optional<std::string> mixedCodeNote() const;
    std::vector<std::string> limitNotes(std::size_t i) const;

private:
    // A file runs ActionScript 3 from version 9 on.
    static constexpr std::uint8_t kFirstAs3Version = 9;

    const Movie& movie(std::size_t i) const { return *inputs_[i].movie; }

    // The header, the FileAttributes, each input's background and root (join_plan.cpp).
    void decideHeader();
    void decideFileAttributes();
    bool decideLocksRoot(std::size_t i) const;
    void findBackgrounds();

    // Each input's pace at the joined rate (join_plan_retiming.cpp).
    Fixed8 outputFrameRate() const;
    void decideRetimings();
    void decideHeldTurns();
    std::string retimingLimit(std::size_t i) const;

    // Which kind of code the file runs, and which inputs are carried to keep their version
    // (join_plan_carrying.cpp).
    bool mixesKinds() const;
    bool runsAnyAs3Code() const;
    bool keepsFirstKindOfCode() const;
    bool decideCarriesOlderCode() const;
    bool codeRunsOtherwise(std::size_t i, std::uint8_t version) const;
    std::optional<std::string_view> tiedRuleCodeUses(std::size_t i, std::uint8_t version) const;
    std::string whyCarried(std::size_t i) const;

    // The fonts an earlier input embeds too, and the code that names them (join_plan_fonts.cpp).
    void findSharedFonts();
    std::optional<std::string> sharedFontOlderCodeNames(std::size_t i) const;
    std::optional<std::string> renamedFontCodeNamesUnfollowed(std::size_t i) const;

    const std::vector<CombineInput>& inputs_;
    const CombineOptions& options_;
    std::vector<InputPlan> inputPlans_;  // one per input, in input order
    Header header_;
    std::optional<std::uint32_t> fileAttributes_;
    bool outputAs3_ = false;
    bool carriesOlderCode_ = false;  // older code is carried to keep its version or its fonts' names
};

}  // namespace swf
