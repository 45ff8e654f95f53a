// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/join_plan.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/byte_reader.h"
#include "base/byte_search.h"
#include "base/tag_codes.h"
#include "code/abc_strings.h"
#include "code/avm1_versions.h"
#include "join/frame_code.h"
#include "join/name_clashes.h"
#include "join/name_rewrite.h"
#include "join/turn_length.h"
#include "tags/small_tags.h"
#include "tags/sprite.h"
#include "tags/file_attributes.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::size_t kFileAttributesSize = 4;
// The clip's DoAction sets _lockroot with SetMember, an action of version 5 on.
constexpr std::uint8_t kFirstLockRootVersion = 5;
// A file runs ActionScript 3 from version 9 on.
constexpr std::uint8_t kFirstAs3Version = 9;
constexpr std::size_t kRgbSize = 3;

std::string rate(Fixed8 fixed) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", fixed.value());
    return text;
}

}  // namespace

JoinPlan::JoinPlan(const std::vector<CombineInput>& inputs, const CombineOptions& options)
    : inputs_(inputs), options_(options) {
    // Only an input slower than the joined file is retimed, so only its code is searched.
    Fixed8 fastest = options_.frameRate.value_or(Fixed8());
    for (const CombineInput& in : inputs_) fastest = std::max(fastest, in.movie->header.frameRate);
    for (const CombineInput& in : inputs_) {
        kinds_.emplace_back(*in.movie);
        const bool slower = clipModes() && in.movie->header.frameRate < fastest;
        retimingBlockers_.push_back(slower ? retimingBlocker(*in.movie, kinds_.back()) : std::string());
        // Stacked, clips stay to the end, and on the main timeline the next input's frames follow.
        const bool held = options_.mode == JoinMode::Concatenate && in.movie->frameCountFromTags() <= 1;
        heldFrames_.push_back(held ? placedClipFrames(*in.movie) : 0);
    }
    decideHeader();
    decideRetimings();
    decideHeldTurns();
    findSharedFonts();
    carriesOlderCode_ = decideCarriesOlderCode();
    decideFileAttributes();
    if (outputAs3_ && !options_.version) header_.version = std::max(header_.version, kFirstAs3Version);
    // An ActionScript 3 file runs no older code, and the player draws some of the older files'
    // pictures otherwise in it (a JPEG with shared tables comes out black): every input a player
    // runs as an older movie is carried whole and loaded as a movie of its own (see
    // keepsFirstKindOfCode).
    for (std::size_t i = 0; i < inputs_.size(); ++i) carried_.push_back(clipModes() && outputAs3_ && !kinds_[i].flaggedAs3);
    for (std::size_t i = 0; i < inputs_.size(); ++i) locksRoot_.push_back(decideLocksRoot(i));
    findBackgrounds();
}

InputRole JoinPlan::role(std::size_t i) const {
    if (carried_[i]) return InputRole::Carried;
    return clipModes() ? InputRole::Clip : InputRole::Timeline;
}

void JoinPlan::decideHeader() {
    Header& h = header_;
    const Header& first = movie(0).header;
    h.container = Container::Uncompressed;
    h.frameRate = options_.frameRate.value_or(clipModes() ? outputFrameRate() : first.frameRate);
    h.version = 0;
    for (const CombineInput& in : inputs_) h.version = std::max(h.version, in.movie->header.version);
    if (options_.version) h.version = *options_.version;
    h.stage = first.stage;
    // Stacked, every input shows its stage from the joined stage's corner, as alone it shows
    // from the window's, wherever its own stage starts: the joined one holds the largest.
    if (options_.mode == JoinMode::Stack || options_.mode == JoinMode::StackOneFrame) {
        for (const CombineInput& in : inputs_) {
            const Rect& r = in.movie->header.stage;
            h.stage.xMax = std::max(h.stage.xMax, h.stage.xMin + r.width());
            h.stage.yMax = std::max(h.stage.yMax, h.stage.yMin + r.height());
        }
    }
    h.stage.bits = 0;
    if (options_.widthTwips) h.stage.xMax = h.stage.xMin + *options_.widthTwips;
    if (options_.heightTwips) h.stage.yMax = h.stage.yMin + *options_.heightTwips;
}

// The highest of the inputs' rates, which every slower input is retimed to, unless an input
// whose code counts frames itself, which cannot be retimed, plays at another rate: then the
// first input's, as the user sees that first.
Fixed8 JoinPlan::outputFrameRate() const {
    Fixed8 highest;
    for (const CombineInput& in : inputs_) highest = std::max(highest, in.movie->header.frameRate);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (movie(i).header.frameRate != highest && !retimingBlockers_[i].empty()) return movie(0).header.frameRate;
    return highest;
}

FrameRetiming JoinPlan::retiming(std::size_t i) const { return retimings_[i]; }

// As long as its own frames take, repeated or not: a timeline of one frame is not repeated but
// shown for as long, a clip's and a carried movie's alike. A one-frame turn held for its clips is
// not repeated either (its frame code would run again), and their frames are retimed as any are.
std::size_t JoinPlan::shownFrames(std::size_t i) const {
    return holdsTurn(i) ? heldTurns_[i] : retimings_[i].framesFor(movie(i).frameCountFromTags());
}

bool JoinPlan::holdsTurn(std::size_t i) const { return heldTurns_[i] > 0; }

// A held turn takes its clips' frames, retimed, but never the joined file past a timeline's 65535
// frames, which would fail a join that fits unheld: each input's turn unheld is counted first,
// then each held turn, in order, takes what it needs of what is left.
void JoinPlan::decideHeldTurns() {
    const auto unheld = [&](std::size_t i) {
        return std::max<std::size_t>(1, retimings_[i].framesFor(movie(i).frameCountFromTags()));
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < inputs_.size(); ++i) total += unheld(i);
    std::size_t left = total < kMaxTimelineFrames ? kMaxTimelineFrames - total : 0;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const std::size_t wanted = retimings_[i].framesFor(heldFrames_[i]);
        const std::size_t more = wanted > unheld(i) ? std::min(wanted - unheld(i), left) : 0;
        left -= more;
        heldTurns_.push_back(more ? unheld(i) + more : 0);
    }
}

// Concatenated, each clip leaves with the next input's first frame (a file without frames
// shows for one); stacked, each clip after the first leaves when the joined file loops, the
// first one never.
std::optional<std::uint32_t> JoinPlan::turnFrames(std::size_t i) const {
    if (options_.mode == JoinMode::Concatenate) return std::uint32_t(std::max<std::size_t>(shownFrames(i), 1));
    if (options_.mode == JoinMode::Stack && i > 0) return std::uint32_t(inputs_.size() - i);
    return std::nullopt;
}

// Once the joined rate is known: each input's repeats, unless its code counts frames, it would
// need more frames than a timeline holds, or its bytecode's frame numbers outgrow their
// instructions.
void JoinPlan::decideRetimings() {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        FrameRetiming timing(movie(i).header.frameRate, header_.frameRate);
        const bool keepsFrames = !retimingBlockers_[i].empty() || !timing.fits(movie(i).frameCountFromTags());
        codeOutgrows_.push_back(!keepsFrames && !retimedCodeFits(movie(i), kinds_[i], timing));
        retimings_.push_back(keepsFrames || codeOutgrows_.back() ? FrameRetiming(Fixed8(), Fixed8()) : timing);
    }
}

// One FileAttributes, first, with the inputs' flags combined.
void JoinPlan::decideFileAttributes() {
    namespace Flag = FileAttributeFlag;
    bool any = false, metadata = false;
    std::uint32_t flags = 0;
    for (const CombineInput& in : inputs_)
        for (const Tag& t : in.movie->tags) {
            if (t.code == C::FileAttributes && t.body.size() >= kFileAttributesSize) {
                any = true;
                flags |= u32At(t.body, 0);
            }
            metadata |= t.code == C::Metadata;
        }
    if (carriesOlderCode_) {
        any = true;
        flags |= Flag::ActionScript3;
    }
    if (!any) return;
    if (keepsFirstKindOfCode() && !carriesOlderCode_) {
        flags &= ~Flag::ActionScript3;
        if (runsAnyAs3Code()) flags |= Flag::ActionScript3;
    }
    outputAs3_ = flags & Flag::ActionScript3;
    fileAttributes_ = metadata ? flags | Flag::HasMetadata : flags & ~Flag::HasMetadata;
}

// Older code beside a file a player runs as ActionScript 3 (with code of that kind or not).
bool JoinPlan::mixesKinds() const {
    bool as3 = false, older = false;
    for (const CodeKinds& k : kinds_) {
        as3 |= k.flaggedAs3;
        older |= k.runsOlderCode();
    }
    return as3 && older;
}

// Older code runs in the clip modes as a movie of its own where a player would run it otherwise
// under the joined file's version (see code/avm1_versions.h), which keeps its version, or where
// it names a font an earlier input embeds too: the join renames the font in the later input,
// which its code cannot follow (a style sheet, a TextFormat, HTML it puts together), while a movie
// of its own keeps its fonts' names. The file then runs ActionScript 3 to load it, so every older
// input is carried. Not where the user asked for a version before ActionScript 3.
bool JoinPlan::decideCarriesOlderCode() const {
    if (!clipModes()) return false;
    if (options_.version && *options_.version < kFirstAs3Version) return false;
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        if (codeRunsOtherwise(i, header_.version) || sharedFontOlderCodeNames(i)) return true;
    return false;
}

// A player tells fonts apart by their names in lower case, so "Face" and "face" are one font.
void JoinPlan::findSharedFonts() {
    std::set<std::string> earlier;
    for (const CombineInput& in : inputs_) {
        std::vector<std::string> shared;
        const std::vector<std::string>& own = fonts_.emplace_back(embeddedFontNames(*in.movie));
        for (const std::string& name : own)
            if (earlier.count(fontNameKey(name)) && std::ranges::find(shared, name) == shared.end()) shared.push_back(name);
        for (const std::string& name : own) earlier.insert(fontNameKey(name));
        sharedFonts_.push_back(std::move(shared));
    }
}

// The first of the input's fonts shared with an earlier input that its older code names.
std::optional<std::string> JoinPlan::sharedFontOlderCodeNames(std::size_t i) const {
    if (!kinds_[i].runsOlderCode()) return std::nullopt;
    for (const std::string& name : sharedFonts_[i])
        if (olderCodeNames(movie(i), name)) return name;
    return std::nullopt;
}

// The first of the input's fonts that the join renames (an earlier input that stays in the file
// embeds one of that name) and that its code names where the rename does not reach: older code
// anywhere (its texts are not rewritten), ActionScript 3 in a text other than the name itself, a
// style sheet's font-family or an HTML face (a sentence, a name put together at run time). The
// first fonts only are looked for, so that a file of many fonts and much code costs no more
// than a few passes over its code.
std::optional<std::string> JoinPlan::renamedFontCodeNamesUnfollowed(std::size_t i) const {
    constexpr std::size_t kFontsLookedFor = 64;
    if (!clipModes() || carried_[i] || sharedFonts_[i].empty()) return std::nullopt;
    std::set<std::string> kept;
    for (std::size_t j = 0; j < i; ++j)
        if (!carried_[j])
            for (const std::string& name : fonts_[j]) kept.insert(fontNameKey(name));
    std::vector<std::string> renamed;  // the shared fonts the join renames, the first ones only
    for (const std::string& name : sharedFonts_[i])
        if (kept.count(fontNameKey(name)) && renamed.size() < kFontsLookedFor) renamed.push_back(name);
    if (renamed.empty()) return std::nullopt;  // its code need not be read
    // Bodies and texts point into the movie's image; a clip's tags are read into a list that
    // lasts only while it is looked through, so none of them is kept.
    std::vector<std::span<const std::uint8_t>> olderCode, unreadableAs3;
    std::vector<std::string_view> as3Texts;
    // A clip that cannot be read may hold code naming any of them.
    const bool unreadableClip = anyTagDeep(movie(i), [&](const Tag& t) {
        if (isOlderCode(t)) olderCode.push_back(t.body);
        if (isAs3Code(t) &&
            !forEachAbcString(t.body.subspan(abcBlockStart(t.code, t.body)), [&](std::string_view s) { as3Texts.push_back(s); }))
            unreadableAs3.push_back(t.body);
        return false;
    });
    if (unreadableClip) return renamed.front();
    const std::set<std::string, std::less<>> definitions = as3DefinitionTexts(movie(i));
    for (const std::string& name : renamed) {
        // Shaped as the join's own new names are: the name, a space and a number.
        const FontRenames renames(std::map<std::string, std::string>{{name, name + " " + std::to_string(i + 1)}});
        const auto holdsName = [&](std::span<const std::uint8_t> body) { return containsIgnoringCase(body, name); };
        if (std::ranges::any_of(olderCode, holdsName) || std::ranges::any_of(unreadableAs3, holdsName) ||
            std::ranges::any_of(as3Texts, [&](std::string_view text) {
                return mentionsFontName(text, name) && !withCodeTextFontsRenamed(text, renames, definitions);
            }))
            return name;
    }
    return std::nullopt;
}

// Before version 8 the band decides for all code; from 8 on only code that holds what a rule that
// differs is tied to runs otherwise, so that a version 8 movie beside a newer one is carried, with
// what a carried movie loses, only where its code would meet such a rule.
bool JoinPlan::codeRunsOtherwise(std::size_t i, std::uint8_t version) const {
    const std::uint8_t own = movie(i).header.version;
    if (!kinds_[i].runsOlderCode() || own == version) return false;
    if (olderCodeNames(movie(i), kAvm1VersionReader)) return true;
    if (own < kAvm1TiedRulesFrom || version < kAvm1TiedRulesFrom) return !avm1RunsAlike(own, version);
    return tiedRuleCodeUses(i, version).has_value();
}

// The first rule of version 8 on that runs otherwise under `version` and that the input's code uses.
std::optional<std::string_view> JoinPlan::tiedRuleCodeUses(std::size_t i, std::uint8_t version) const {
    for (const Avm1TiedRule& rule : avm1TiedRulesThatDiffer(movie(i).header.version, version))
        if (rule.action ? olderCodeHoldsAction(movie(i), *rule.action) : olderCodeNames(movie(i), rule.name))
            return rule.what;
    return std::nullopt;
}

bool JoinPlan::runsAnyAs3Code() const {
    return std::ranges::any_of(kinds_, [](const CodeKinds& k) { return k.runsAs3Code(); });
}

// A file runs one kind of ActionScript. Where any input runs ActionScript 3 code, the joined
// file runs it, and in the clip modes older code is carried whole and loaded as a movie of its
// own, which ends its own turn where clips take turns (join/turn_end.h), so both kinds run.
// Where the ActionScript 3 inputs hold no code, the file runs the older code. The plain
// timeline concatenation keeps its flags as they were.
bool JoinPlan::keepsFirstKindOfCode() const {
    return (options_.mode == JoinMode::Concatenate || options_.mode == JoinMode::Stack) && mixesKinds();
}

// The colour each input shows under its pictures: its SetBackgroundColor, or white.
void JoinPlan::findBackgrounds() {
    for (const CombineInput& in : inputs_) {
        Rgba color;
        for (const Tag& t : in.movie->tags)
            if (t.code == C::SetBackgroundColor && t.body.size() >= kRgbSize) {
                color = {t.body[0], t.body[1], t.body[2]};
                break;
            }
        backgrounds_.push_back(color);
    }
}

// Code that names _root reaches the input's clip only where the player runs the older
// ActionScript the clip's code is written in and the clip can set _lockroot, which the player
// honours under every version it can be set in (version 6 movies, common as they are, included).
bool JoinPlan::decideLocksRoot(std::size_t i) const {
    return !outputAs3_ && header_.version >= kFirstLockRootVersion && !isAs3(movie(i)) && mayRunAvm1Code(movie(i));
}

std::optional<std::string> JoinPlan::mixedCodeNote() const {
    if (std::find(carried_.begin(), carried_.end(), true) != carried_.end()) return std::nullopt;
    std::vector<std::string> as3, avm1;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (kinds_[i].as3Code)
            as3.push_back(inputs_[i].name);
        else if (hasAvm1Code(movie(i)))
            avm1.push_back(inputs_[i].name);
    }
    if (as3.empty() || avm1.empty()) return std::nullopt;
    return "the inputs mix ActionScript 3 (" + as3.front() + ") with older ActionScript (" + avm1.front() +
           "); a player runs only one kind in a file, so the " + (outputAs3_ ? "older" : "ActionScript 3") +
           " code will not run";
}

// Why an input plays at another rate than its own.
std::string JoinPlan::retimingLimit(std::size_t i) const {
    if (!retimingBlockers_[i].empty()) return "its code counts frames itself (" + retimingBlockers_[i] + "), so it keeps its frames";
    if (movie(i).header.frameRate > header_.frameRate) return "frames are repeated, never dropped";
    if (codeOutgrows_[i]) return "the frame numbers in its bytecode would outgrow the instructions that hold them";
    return "repeating its frames would make more than 65535";
}

std::string JoinPlan::whyCarried(std::size_t i) const {
    const std::string own = std::to_string(movie(i).header.version), out = std::to_string(header_.version);
    if (carriesOlderCode_ && codeRunsOtherwise(i, header_.version)) {
        const std::uint8_t written = movie(i).header.version;
        if ((written < kAvm1TiedRulesFrom || header_.version < kAvm1TiedRulesFrom) &&
            !avm1RunsAlike(written, header_.version))
            return "its code is written for SWF version " + own + ", and a player runs it otherwise under the joined file's version " + out;
        if (const std::optional<std::string_view> rule = tiedRuleCodeUses(i, header_.version))
            return "its code is written for SWF version " + own + " and uses " + std::string(*rule) +
                   ", which a player runs otherwise under the joined file's version " + out;
        return "its code reads its own SWF version, " + own + ", which would read as the joined file's " + out;
    }
    if (carriesOlderCode_)
        if (const std::optional<std::string> font = sharedFontOlderCodeNames(i))
            return "its code names the font \"" + *font + "\", which an earlier input embeds too: in a movie of its own " +
                   "the font keeps its name";
    if (kinds_[i].olderCode) return "the joined file runs ActionScript 3, and older code runs only in a movie of its own";
    return "the joined file runs ActionScript 3, where a player draws some older files' pictures otherwise";
}

// What the output cannot keep of an input, said once per input.
std::vector<std::string> JoinPlan::limitNotes(std::size_t i) const {
    std::vector<std::string> notes;
    const Header& own = movie(i).header;
    const Header& out = header_;
    if (carried_[i]) notes.push_back(inputs_[i].name + " plays as a movie of its own, carried whole: " + whyCarried(i));
    // Its own frame count, which the user sees, no longer says how long its turn lasts.
    if (holdsTurn(i)) {
        std::string held =
            inputs_[i].name + "'s one frame is held for its clip's " + std::to_string(heldFrames_[i]) + " frames";
        if (heldTurns_[i] < retiming(i).framesFor(heldFrames_[i]))
            held +=
                ", cut to " + std::to_string(heldTurns_[i]) + " frames of the joined file: a file holds at most 65535";
        notes.push_back(std::move(held));
    }
    if (own.frameRate != out.frameRate && !retiming(i).active())
        notes.push_back(inputs_[i].name + " plays at " + rate(out.frameRate) +
                        " frames per second in the joined file, not at its own " + rate(own.frameRate) +
                        ": a file has one frame rate, and " +
                        retimingLimit(i));
    if (const std::optional<std::string> font = renamedFontCodeNamesUnfollowed(i))
        notes.push_back(inputs_[i].name + "'s code names the font \"" + *font +
                        "\", which an earlier input embeds too and the join renames in it, in a way the join cannot " +
                        "follow: text its code styles with that name may draw in the earlier input's font");
    if (own.version < out.version && !carried_[i] && (hasAvm1Code(movie(i)) || isAs3(movie(i))))
        notes.push_back(inputs_[i].name + " is a version " + std::to_string(own.version) +
                        " file; its code runs under version " + std::to_string(out.version) +
                        ", the joined file's one version");
    return notes;
}

}  // namespace swf
