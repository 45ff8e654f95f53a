#include "join/combine.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <memory>
#include <set>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "join/jpeg_tables.h"
#include "join/made_tags.h"
#include "code/movie_host.h"
#include "join/name_clashes.h"
#include "tags/file_attributes.h"
#include "tags/place_object.h"
#include "tags/sprite.h"
#include "join/retime.h"
#include "file/tag_stream.h"
#include "file/writer.h"
#include "tags/tag_facts.h"

namespace swf {

namespace {

namespace C = TagCode;

constexpr std::uint32_t kMaxCharacters = 65535;
constexpr std::uint32_t kFileAttributesAs3 = FileAttributeFlag::ActionScript3,
                        kFileAttributesMetadata = FileAttributeFlag::HasMetadata;

// Older code sits in frame code, and also on buttons and in the clip events of placements,
// where it names _root as often as frame code does.
bool isOlderCode(const Tag& t) {
    switch (t.code) {
        case C::DoAction: case C::DoInitAction: case C::DefineButton: case C::DefineButton2:
            return true;
        case C::PlaceObject2: case C::PlaceObject3:
            return !t.body.empty() && (t.body[0] & 0x80);  // clip actions
        default:
            return false;
    }
}

bool isAs3Code(const Tag& t) { return t.code == C::DoABC || t.code == C::DoABCDefine; }

bool isAs3(const Movie& m) {
    for (const Tag& t : m.tags) {
        if (t.code == C::FileAttributes && t.body.size() >= 1 && (t.body[0] & kFileAttributesAs3)) return true;
        if (isAs3Code(t)) return true;
    }
    return false;
}

// Bytecode, whether a player runs it in this file or not.
bool hasAs3Code(const Movie& m) { return std::any_of(m.tags.begin(), m.tags.end(), isAs3Code); }

bool hasAvm1Code(const Movie& m) {
    for (const Tag& t : m.tags)
        if (t.code == C::DoAction || t.code == C::DoInitAction) return true;
    return false;
}

bool mayRunAvm1Code(const Movie& m) { return std::any_of(m.tags.begin(), m.tags.end(), isOlderCode); }

bool flaggedAs3(const Movie& m) {
    for (const Tag& t : m.tags)
        if (t.code == C::FileAttributes) return !t.body.empty() && (t.body[0] & kFileAttributesAs3);
    return false;
}

// What kind of code an input holds, found once: finding code in clips reads every clip.
struct CodeKinds {
    bool flaggedAs3 = false;  // a player runs the movie as ActionScript 3
    bool as3Code = false;     // it has bytecode, whether a player runs it or not
    bool olderCode = false;   // older code anywhere, in its clips too
    bool anyCode = false;     // code of either kind anywhere

    explicit CodeKinds(const Movie& m) : flaggedAs3(swf::flaggedAs3(m)), as3Code(hasAs3Code(m)) {
        const auto see = [this](const Tag& t) {
            olderCode |= isOlderCode(t);
            anyCode |= olderCode || isAs3Code(t);
            return olderCode;  // nothing more to find
        };
        for (const Tag& t : m.tags) {
            if (see(t)) return;
            if (t.code != C::DefineSprite || t.body.size() < 4) continue;
            try {
                for (const Tag& inner : readSpriteTags(t.body))
                    if (see(inner)) return;
            } catch (const SwfError&) {
                olderCode = anyCode = true;  // nothing is assumed of what a clip that cannot be read holds
                return;
            }
        }
    }

    // A movie without code anywhere can be shown at another frame rate with its frames
    // repeated: nothing in it counts frames or runs once per frame.
    bool retimable() const { return !anyCode; }
    bool runsAs3Code() const { return flaggedAs3 && as3Code; }
    bool runsOlderCode() const { return !flaggedAs3 && olderCode; }
};

// A sprite body whose placements carry clip actions with 32-bit event flags, or nothing
// when none of them carries clip actions.
std::optional<std::vector<std::uint8_t>> widenSpriteClipEventFlags(std::span<const std::uint8_t> body) {
    SpriteRewriter sprite(body);
    for (const Tag& t : sprite.innerTags()) {
        std::optional<std::vector<std::uint8_t>> wide;
        if (mayCarryClipActions(t.code)) wide = widenClipEventFlags(t.body, t.code);
        if (wide)
            sprite.replace(t, *wide);
        else
            sprite.keep(t);
    }
    std::vector<std::uint8_t> widened = sprite.finish(SpriteClose::WithEnd);
    if (!sprite.changed()) return std::nullopt;
    return widened;
}

// Which depths of the root timeline hold an object, so that nothing of one input stays on
// the stage of the next.
class DepthTracker {
public:
    void apply(const Tag& t) {
        const DisplayList change = displayListOf(t.code);
        if (change == DisplayList::None) return;
        ByteReader r(t.body, 0, ShortData::ReadsZero);
        if (change == DisplayList::Remove) {
            occupied_.erase(readRemoval(r, t.code).depth);
            return;
        }
        const Placement p = readPlacementHead(r, t.code);
        if (!p.move || p.character) occupied_.insert(p.depth);
    }
    std::vector<std::uint16_t> takeAll() {
        std::vector<std::uint16_t> depths(occupied_.begin(), occupied_.end());
        occupied_.clear();
        return depths;
    }

private:
    std::set<std::uint16_t> occupied_;
};

class Joiner {
public:
    Joiner(const std::vector<CombineInput>& inputs, const CombineOptions& options)
        : inputs_(inputs), options_(options) {}

    Combined run() {
        if (inputs_.empty()) throw SwfError("no input files");
        for (const CombineInput& in : inputs_) kinds_.emplace_back(*in.movie);
        out_.idMaps.assign(inputs_.size(), {});
        std::size_t tags = 0, sites = 0;
        for (const CombineInput& in : inputs_) {
            tags += in.movie->tags.size();
            sites += in.table->siteCount();
        }
        tags += 8 + inputs_.size() * 4;  // made by the join: attributes, clips, placements, frames
        out_.tags.reserve(tags);
        out_.sources.reserve(tags);
        out_.firstSite.reserve(tags + 1);
        out_.sites.reserve(sites);
        out_.firstSite.push_back(0);
        buildHeader();
        emitFileAttributes();
        // An ActionScript 3 file runs no older code; with every clip in one frame, a movie with
        // such code is carried whole and loaded as a movie of its own (see keepsFirstKindOfCode).
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            out_.carried.push_back(options_.mode == JoinMode::StackOneFrame && outputAs3_ && kinds_[i].runsOlderCode());
        noteMixedCode();
        findBackgrounds();
        if (clipModes())
            for (const Tag& t : movie(0).tags)
                if (t.code == C::SetBackgroundColor) {
                    emit(t, -1, 0);  // ahead of every input: made by the join, not in input order
                    break;
                }
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            if (out_.carried[i]) {
                noteLimits(i);
                carry(i);
                continue;
            }
            mapCharacters(i);
            noteUndefinedReferences(i);
            if (clipModes()) {
                noteLimits(i);
                clashes_.startInput(movie(i), !outputAs3_);
                clip(i);
                if (std::string renamed = clashes_.summary(); !renamed.empty())
                    out_.notes.push_back(inputs_[i].name + ": " + renamed);
            } else {
                concatenateTimeline(i);
            }
        }
        if (options_.mode == JoinMode::StackOneFrame) emitMade(C::ShowFrame, {});
        const std::size_t frames = countFrames(out_.tags);
        if (frames > 0xFFFF) throw SwfError("the joined file would have more than 65535 frames");
        out_.header.frameCount = std::uint16_t(frames);
        return std::move(out_);
    }

private:
    const Movie& movie(std::size_t i) const { return *inputs_[i].movie; }

    void buildHeader() {
        Header& h = out_.header;
        const Header& first = movie(0).header;
        h.container = Container::Uncompressed;
        h.frameRate = options_.frameRate.value_or(clipModes() ? outputFrameRate() : first.frameRate);
        h.version = 0;
        for (const CombineInput& in : inputs_) h.version = std::max(h.version, in.movie->header.version);
        if (options_.version) h.version = *options_.version;
        h.stage = first.stage;
        if (options_.mode == JoinMode::Stack || options_.mode == JoinMode::StackOneFrame) {
            for (const CombineInput& in : inputs_) {
                const Rect& r = in.movie->header.stage;
                h.stage.xMin = std::min(h.stage.xMin, r.xMin);
                h.stage.yMin = std::min(h.stage.yMin, r.yMin);
                h.stage.xMax = std::max(h.stage.xMax, r.xMax);
                h.stage.yMax = std::max(h.stage.yMax, r.yMax);
            }
        }
        h.stage.bits = 0;
        if (options_.widthTwips) h.stage.xMax = h.stage.xMin + *options_.widthTwips;
        if (options_.heightTwips) h.stage.yMax = h.stage.yMin + *options_.heightTwips;
    }

    // The highest of the inputs' rates, which every slower input without code is retimed to,
    // unless an input with code, which cannot be retimed, plays at another rate: then the first
    // input's, as the user sees that first.
    std::uint16_t outputFrameRate() const {
        std::uint16_t highest = 0;
        for (const CombineInput& in : inputs_) highest = std::max(highest, in.movie->header.frameRate);
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            if (movie(i).header.frameRate != highest && !kinds_[i].retimable()) return movie(0).header.frameRate;
        return highest;
    }

    FrameRetiming retiming(std::size_t i) const {
        if (!kinds_[i].retimable()) return FrameRetiming(0, 0);
        FrameRetiming timing(movie(i).header.frameRate, out_.header.frameRate);
        // A very slow input beside a fast one would need more frames than a timeline holds.
        if (!timing.fits(movie(i).frameCountFromTags())) return FrameRetiming(0, 0);
        return timing;
    }

    // One FileAttributes, first, with the inputs' flags combined.
    void emitFileAttributes() {
        bool any = false, metadata = false;
        std::uint32_t flags = 0;
        for (const CombineInput& in : inputs_)
            for (const Tag& t : in.movie->tags) {
                if (t.code == C::FileAttributes && t.body.size() >= 4) {
                    any = true;
                    flags |= u32At(t.body, 0);
                }
                metadata |= t.code == C::Metadata;
            }
        if (!any) return;
        if (keepsFirstKindOfCode()) {
            flags &= ~kFileAttributesAs3;
            if (firstKindOfCodeIsAs3()) flags |= kFileAttributesAs3;
        }
        outputAs3_ = flags & kFileAttributesAs3;
        flags = metadata ? flags | kFileAttributesMetadata : flags & ~kFileAttributesMetadata;
        ByteWriter w;
        w.u32(flags);
        emitMade(C::FileAttributes, std::move(w.buffer()));
    }

    // Older code beside a file a player runs as ActionScript 3 (with code of that kind or not).
    bool mixesKinds() const {
        bool as3 = false, older = false;
        for (const CodeKinds& k : kinds_) {
            as3 |= k.flaggedAs3;
            older |= k.runsOlderCode();
        }
        return as3 && older;
    }

    bool firstKindOfCodeIsAs3() const {
        for (const CodeKinds& k : kinds_) {
            if (k.runsAs3Code()) return true;
            if (k.runsOlderCode()) return false;
        }
        return false;
    }

    // A file runs one kind of ActionScript. With all clips in one frame (StackOneFrame), older
    // code is carried whole and loaded as a movie of its own, so both kinds run. Where clips take
    // turns, a loaded movie would go on running once its clip has left the stage (the player
    // neither stops nor unloads it), so there the file runs the kind of the first input with code,
    // the one the user sees first. The plain timeline concatenation keeps its flags as they were.
    bool keepsFirstKindOfCode() const {
        return (options_.mode == JoinMode::Concatenate || options_.mode == JoinMode::Stack) && mixesKinds();
    }

    void noteMixedCode() {
        if (std::find(out_.carried.begin(), out_.carried.end(), true) != out_.carried.end()) return;
        std::vector<std::string> as3, avm1;
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            if (kinds_[i].as3Code)
                as3.push_back(inputs_[i].name);
            else if (hasAvm1Code(movie(i)))
                avm1.push_back(inputs_[i].name);
        }
        if (!as3.empty() && !avm1.empty())
            out_.notes.push_back("the inputs mix ActionScript 3 (" + as3.front() + ") with older ActionScript (" +
                                 avm1.front() + "); a player runs only one kind in a file, so the " +
                                 (outputAs3_ ? "older" : "ActionScript 3") + " code will not run" +
                                 (keepsFirstKindOfCode() ? " (the joined file runs the kind of the first input with code; "
                                                           "-T runs both)"
                                                         : ""));
    }

    std::uint16_t allocate() {
        if (nextId_ > kMaxCharacters)
            throw SwfError("the inputs hold more than " + std::to_string(kMaxCharacters) +
                           " characters together, more than one file can hold");
        return std::uint16_t(nextId_++);
    }

    // One new ID for every ID the input defines, in the order it first defines them: a file
    // that defines an ID again (after freeing it, or by mistake) refers to one character by it,
    // and a player uses the first definition, so the joined file does the same. ID 0 is an
    // ordinary character ID here.
    void mapCharacters(std::size_t i) {
        std::uint16_t highest = 0;
        const CharacterTable& table = *inputs_[i].table;
        for (std::size_t k = 0; k < table.size(); ++k)
            for (std::span<const IdSite> list : {table[k].defines, table[k].refers})
                for (const IdSite& s : list) highest = std::max(highest, s.id);
        auto& map = out_.idMaps[i];
        map.assign(std::size_t(highest) + 1, 0);
        for (std::size_t k = 0; k < table.size(); ++k)
            for (const IdSite& d : table[k].defines)
                if (map[d.id] == 0) map[d.id] = allocate();
    }

    std::uint16_t defined(std::size_t i, std::uint16_t old) { return out_.idMaps[i][old]; }

    // Problems the input itself has are carried over as they are; the checks of the output are
    // told which, so that they still catch every problem the join would make.
    void noteUndefinedReferences(std::size_t i) {
        std::set<std::uint16_t> ids;
        const auto& map = out_.idMaps[i];
        for (const ReferenceProblem& p : findReferenceProblems(movie(i), *inputs_[i].table)) {
            const bool definedLater = p.id < map.size() && map[p.id] != 0;
            if (!p.undefinedReference) {
                out_.inherited.redefined.push_back(map[p.id]);
            } else if (ids.insert(p.id).second) {
                (definedLater ? out_.inherited.forward : out_.inherited.undefined).push_back(mapped(i, p.id));
            }
        }
        if (ids.empty()) return;
        out_.notes.push_back(inputs_[i].name + " refers to " + std::to_string(ids.size()) +
                             " character(s) it does not define before use; the joined file keeps those references "
                             "as they are");
    }

    std::uint16_t mapped(std::size_t i, std::uint16_t old) {
        auto& map = out_.idMaps[i];
        if (map[old] == 0) map[old] = allocate();  // referred to but never defined: kept apart
        return map[old];
    }

    // The tag with the new IDs its body must carry. The body is not copied: the writer puts the
    // new IDs in as it writes. Tags the join must change further are made whole (materialize).
    struct Relocated {
        Tag tag;
        std::vector<IdSite> sites;  // sorted by offset: where to write which new ID
    };

    Relocated relocated(std::size_t i, std::size_t index) {
        Relocated r{movie(i).tags[index], {}};
        const TagSites chars = (*inputs_[i].table)[index];
        r.sites.reserve(chars.defines.size() + chars.refers.size());
        // A tag's references see the definitions before it, not its own.
        for (const IdSite& s : chars.refers) r.sites.push_back({s.offset, mapped(i, s.id)});
        for (const IdSite& s : chars.defines) r.sites.push_back({s.offset, defined(i, s.id)});
        std::sort(r.sites.begin(), r.sites.end(), [](const IdSite& a, const IdSite& b) { return a.offset < b.offset; });
        if (r.tag.code == C::DefineBits && jpegTables_[i]) {
            // The ID stays first, so the sites keep their offsets.
            r.tag.body = out_.storage.emplace_back(mergeJpegTables(r.tag.body, *jpegTables_[i]));
            r.tag.code = C::DefineBitsJPEG2;
            r.tag.longHeader = true;
        }
        if (movie(i).header.version < 6 && out_.header.version >= 6 &&
            (mayCarryClipActions(r.tag.code) || r.tag.code == C::DefineSprite))
            widenClipEvents(r);
        // Names may sit between IDs, so a renamed body is made from the one with its IDs in place.
        if (clipModes() && clashes_.rewrite(r.tag.code, r.tag.body)) {
            materialize(r);
            if (auto renamed = clashes_.rewrite(r.tag.code, r.tag.body)) r.tag.body = out_.storage.emplace_back(std::move(*renamed));
        }
        return r;
    }

    // The body with its new IDs written in, owned by the result.
    void materialize(Relocated& r) {
        if (r.sites.empty()) return;
        std::vector<std::uint8_t>& body = out_.storage.emplace_back(r.tag.body.begin(), r.tag.body.end());
        for (const IdSite& s : r.sites) putU16At(body, s.offset, s.id);
        r.tag.body = body;
        r.sites.clear();
    }

    // Clip actions of a file before version 6 keep their meaning in a later version only with
    // their event flags widened to 32 bits.
    void widenClipEvents(Relocated& r) {
        materialize(r);
        std::optional<std::vector<std::uint8_t>> wide;
        if (mayCarryClipActions(r.tag.code)) wide = widenClipEventFlags(r.tag.body, r.tag.code);
        if (r.tag.code == C::DefineSprite) wide = widenSpriteClipEventFlags(r.tag.body);
        if (wide) r.tag.body = out_.storage.emplace_back(std::move(*wide));
    }

    void emit(const Tag& tag, int input, std::size_t index, std::span<const IdSite> sites = {}) {
        out_.tags.push_back(tag);
        out_.sources.push_back({input, index});
        out_.sites.insert(out_.sites.end(), sites.begin(), sites.end());
        out_.firstSite.push_back(std::uint32_t(out_.sites.size()));
    }

    void emit(const Relocated& r, int input, std::size_t index) { emit(r.tag, input, index, r.sites); }

    void emitMade(std::uint16_t code, std::vector<std::uint8_t> body) {
        Tag t;
        t.code = code;
        t.body = out_.storage.emplace_back(std::move(body));
        emit(t, -1, 0);
    }

    // Decides for tags that a joined file holds once or not at all. True: leave this tag out.
    bool dropped(std::size_t i, const Tag& t) {
        // Older code in a file a player runs as ActionScript 3 never ran; in a joined file that
        // runs older code it would start to.
        if (clipModes() && !outputAs3_ && (t.code == C::DoAction || t.code == C::DoInitAction) && kinds_[i].flaggedAs3)
            return true;
        const TagFacts* facts = tagFacts(t.code);
        switch (facts ? facts->inJoin : InJoin::Copied) {
            case InJoin::Copied: return false;
            case InJoin::Merged: return true;  // FileAttributes, JPEGTables (into the DefineBits images)
            // Scenes and labels of the main timeline: clips have none of their own.
            case InJoin::FirstMainTimeline: return i > 0 || clipModes();
            // Each clip shows its own background, over the first input's.
            case InJoin::OnceUnlessClips:
                if (clipModes()) return true;
                break;
            case InJoin::Once: break;
        }
        return !seenOnce_.insert(t.code).second;
    }

    void findJpegTables(std::size_t i) {
        jpegTables_.resize(inputs_.size());
        for (const Tag& t : movie(i).tags)
            if (t.code == C::JPEGTables) {
                jpegTables_[i] = t.body;
                break;
            }
    }

    // A later ActionScript 3 input cannot bind its document class to the main timeline, which
    // the first input's class already owns; the entry is left out and the user told.
    Tag withoutDocumentClass(std::size_t i, const Tag& tag) {
        ByteReader r(tag.body);
        ByteWriter kept;
        std::uint16_t count = r.u16(), keptCount = 0;
        kept.u16(0);
        for (std::uint16_t k = 0; k < count; ++k) {
            std::uint16_t id = u16At(tag.body, r.pos());
            const std::size_t entry = r.pos();
            r.u16();
            std::string_view name = r.cstring();
            if (id == 0) {
                out_.notes.push_back(inputs_[i].name + ": its document class " + std::string(name) +
                                     " cannot take over the main timeline after " + inputs_[0].name +
                                     "; its code is kept but will not run as the document class");
                continue;
            }
            kept.bytes(tag.body.subspan(entry, r.pos() - entry));
            ++keptCount;
        }
        putU16At(kept.buffer(), 0, keptCount);
        Tag t = tag;
        t.body = out_.storage.emplace_back(std::move(kept.buffer()));
        return t;
    }

    void concatenateTimeline(std::size_t i) {
        findJpegTables(i);
        if (i > 0)
            for (std::uint16_t depth : depths_.takeAll()) emitMade(C::RemoveObject2, removeObject2(depth));
        const Movie& m = movie(i);
        for (std::size_t k = 0; k < m.tags.size(); ++k) {
            if (dropped(i, m.tags[k])) continue;
            Relocated r = relocated(i, k);
            if (r.tag.code == C::SymbolClass && i > 0) {
                materialize(r);
                r.tag = withoutDocumentClass(i, r.tag);
            }
            depths_.apply(r.tag);
            emit(r, int(i), k);
        }
    }

    // Binds the input's document class (the entry for ID 0) to the input's own clip.
    Tag withDocumentClassOn(const Tag& tag, std::uint16_t clip) {
        ByteReader r(tag.body);
        std::vector<std::uint8_t>* body = nullptr;
        std::uint16_t count = r.u16();
        for (std::uint16_t k = 0; k < count; ++k) {
            const std::size_t at = r.pos();
            if (r.u16() == 0) {
                if (!body) body = &out_.storage.emplace_back(tag.body.begin(), tag.body.end());
                putU16At(*body, at, clip);
            }
            r.cstring();
        }
        Tag t = tag;
        if (body) t.body = *body;
        return t;
    }

    bool clipModes() const { return options_.mode != JoinMode::ConcatenateTimelines; }

    // Code that names _root reaches the input's clip only where the player knows _lockroot
    // (version 7 on) and runs the older ActionScript the clip's code is written in.
    bool locksRoot(std::size_t i) const {
        return !outputAs3_ && out_.header.version >= 7 && !isAs3(movie(i)) && mayRunAvm1Code(movie(i));
    }

    // Definitions leave the clip for the main timeline, where they come before all of its frames;
    // a FreeCharacter that went with them would end its character before the frames that use it.
    // One whose ID the input never defines again goes after the clip instead. (One followed by a
    // new definition of the ID stays in order: the new definition takes the same new ID.)
    // Returns, for each tag, whether it is such a FreeCharacter.
    std::vector<bool> freedForGood(std::size_t i) const {
        const CharacterTable& table = *inputs_[i].table;
        std::vector<bool> result(table.size(), false);
        std::vector<bool> definedAfter(0x10000, false);
        for (std::size_t k = table.size(); k-- > 0;) {
            if (movie(i).tags[k].code == C::FreeCharacter && !table[k].refers.empty())
                result[k] = !definedAfter[table[k].refers.front().id];
            for (const IdSite& d : table[k].defines) definedAfter[d.id] = true;
        }
        return result;
    }

    // The input's timeline as a clip of its own, shown on the main timeline as the mode says.
    void clip(std::size_t i) {
        findJpegTables(i);
        const Movie& m = movie(i);
        ByteWriter sprite;
        sprite.u16(0);  // the clip's ID, known once the input's characters have theirs
        sprite.u16(0);  // frame count
        if (locksRoot(i)) appendTagRecord(sprite, C::DoAction, lockRoot_);
        std::size_t frames = 0;
        // ActionScript 3 tags that may name the clip, and FreeCharacter tags that would otherwise
        // end a character before the clip's own frames use it (see freedForGood).
        std::vector<std::size_t> afterClip;
        const std::vector<bool> freedAfterClip = freedForGood(i);
        const FrameRetiming timing = retiming(i);
        std::size_t ownFrames = 0;
        for (std::size_t k = 0; k < m.tags.size(); ++k) {
            const Tag& source = m.tags[k];
            if (dropped(i, source)) continue;
            const TagFacts* facts = tagFacts(source.code);
            if (isAs3Code(source) || source.code == C::SymbolClass || freedAfterClip[k]) {
                afterClip.push_back(k);
                continue;
            }
            Relocated r = relocated(i, k);
            if (timing.active() && (r.tag.code == C::DefineSprite || r.tag.code == C::SoundStreamHead ||
                                    r.tag.code == C::SoundStreamHead2)) {
                materialize(r);
                r.tag.body = out_.storage.emplace_back(r.tag.code == C::DefineSprite ? timing.sprite(r.tag.body)
                                                                                     : timing.streamHead(r.tag.body));
            }
            if (facts && facts->timeline) {
                materialize(r);
                const std::size_t copies = r.tag.code == C::ShowFrame ? timing.copies(ownFrames++) : 1;
                for (std::size_t c = 0; c < copies; ++c) appendTagRecord(sprite, r.tag.code, r.tag.body, r.tag.longHeader);
                frames += r.tag.code == C::ShowFrame ? copies : 0;
            } else {
                emit(r, int(i), k);
            }
        }
        sprite.u16(0);  // End
        const std::uint16_t clip = allocate();
        if (frames > 0xFFFF) throw SwfError(inputs_[i].name + ": more than 65535 frames");
        std::vector<std::uint8_t>& body = sprite.buffer();
        putU16At(body, 0, clip);
        putU16At(body, 2, std::uint16_t(frames));
        emitMade(C::DefineSprite, std::move(body));
        for (std::size_t k : afterClip) {
            Relocated r = relocated(i, k);
            if (r.tag.code == C::SymbolClass) {
                materialize(r);
                r.tag = withDocumentClassOn(r.tag, clip);
            }
            emit(r, int(i), k);
        }
        show(i, clip, frames);
    }

    // The input whole, as binary data, and a clip whose class loads it as a movie of its own.
    void carry(std::size_t i) {
        const Movie& m = movie(i);
        ByteWriter data;
        const std::uint16_t dataId = allocate();
        data.u16(dataId);
        data.u32(0);  // reserved
        data.bytes(writeMovieToBytes(m.header, m.tags));
        emitMade(C::DefineBinaryData, std::move(data.buffer()));

        const std::uint16_t clip = allocate();
        ByteWriter sprite;
        sprite.u16(clip);
        sprite.u16(1);  // frames: the loaded movie keeps its own
        appendTagRecord(sprite, C::ShowFrame, {});
        sprite.u16(0);  // End
        emitMade(C::DefineSprite, std::move(sprite.buffer()));

        emitMade(C::DoABC, movieHostCode(i));
        const MovieHostClasses classes = movieHostClasses(i);
        ByteWriter symbols;
        symbols.u16(2);
        symbols.u16(clip);
        symbols.cstring(classes.host);
        symbols.u16(dataId);
        symbols.cstring(classes.movie);
        emitMade(C::SymbolClass, std::move(symbols.buffer()));
        show(i, clip, m.frameCountFromTags());
    }

    // Places the clip over what the input needs under it: a rectangle of its own background
    // where that differs from the joined file's, and, where the clip is scaled to another stage,
    // a mask that hides what lies outside its own stage, as a player hides it when the input
    // plays alone.
    void show(std::size_t i, std::uint16_t clip, std::size_t frames) {
        const bool concatenate = options_.mode == JoinMode::Concatenate;
        // Concatenated clips take turns, so two bands of depths serve them all and a clip never
        // takes the depth of the one it replaces in the same frame.
        const std::size_t band = 3 * (concatenate ? i % 2 : i);
        if (band + 3 > 0xFFFF) throw SwfError("more inputs than the stack's depths can hold");
        const std::uint16_t background = std::uint16_t(band + 1), mask = std::uint16_t(band + 2),
                            top = std::uint16_t(band + 3);
        if (concatenate)
            for (std::uint16_t depth : shownDepths_) emitMade(C::RemoveObject2, removeObject2(depth));
        shownDepths_.clear();

        const Rect& stage = movie(i).header.stage;
        std::optional<Matrix> fit;
        // A stage of another size or place: alone, the player showed it at the window's corner.
        if (concatenate && !(stage == out_.header.stage)) fit = fitInside(stage, out_.header.stage);
        std::optional<std::uint16_t> rectangle;
        auto rectangleId = [&] {
            if (!rectangle) {
                rectangle = allocate();
                emitMade(C::DefineShape, rectangleShape(*rectangle, stage, backgrounds_[i]));
            }
            return *rectangle;
        };
        if (backgrounds_[i] != backgrounds_[0]) {
            NewPlacement p{background, rectangleId(), fit, {}, {}};
            emitMade(C::PlaceObject2, placeObject2(p));
            shownDepths_.push_back(background);
        }
        if (fit) {
            NewPlacement p{mask, rectangleId(), fit, {}, top};
            emitMade(C::PlaceObject2, placeObject2(p));
            shownDepths_.push_back(mask);
        }
        char name[32];
        std::snprintf(name, sizeof name, "Frame%02zu", i);
        emitMade(C::PlaceObject2, placeObject2({top, clip, fit, name, {}}));
        shownDepths_.push_back(top);

        if (options_.mode == JoinMode::Stack) emitMade(C::ShowFrame, {});
        if (concatenate)  // a player shows a file without frames for one
            for (std::size_t f = 0; f < std::max<std::size_t>(frames, 1); ++f) emitMade(C::ShowFrame, {});
    }

    // The colour each input shows under its pictures: its SetBackgroundColor, or white.
    void findBackgrounds() {
        for (const CombineInput& in : inputs_) {
            Rgb color;
            for (const Tag& t : in.movie->tags)
                if (t.code == C::SetBackgroundColor && t.body.size() >= 3) {
                    color = {t.body[0], t.body[1], t.body[2]};
                    break;
                }
            backgrounds_.push_back(color);
        }
    }

    // What the output cannot keep of an input, said once per input.
    void noteLimits(std::size_t i) {
        const Header& own = movie(i).header;
        const Header& out = out_.header;
        if (own.frameRate != out.frameRate && !retiming(i).active())
            out_.notes.push_back(inputs_[i].name + " plays at " + rate(out.frameRate) +
                                 " frames per second in the joined file, not at its own " + rate(own.frameRate) +
                                 ": a file has one frame rate, and " +
                                 (!kinds_[i].retimable()      ? "a movie with code keeps its frames, as its code counts them"
                                  : own.frameRate < out.frameRate ? "repeating its frames would make more than 65535"
                                                                  : "frames are repeated, never dropped"));
        if (own.version < out.version && !out_.carried[i] && (hasAvm1Code(movie(i)) || isAs3(movie(i))))
            out_.notes.push_back(inputs_[i].name + " is a version " + std::to_string(own.version) +
                                 " file; its code runs under version " + std::to_string(out.version) +
                                 ", the joined file's one version");
    }

    static std::string rate(std::uint16_t fixed) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", fixed / 256.0);
        return text;
    }

    const std::vector<CombineInput>& inputs_;
    const CombineOptions& options_;
    Combined out_;
    // The kind of code a player runs in the output: the one its FileAttributes names, whichever
    // input comes first.
    bool outputAs3_ = false;
    std::vector<CodeKinds> kinds_;  // per input
    std::uint32_t nextId_ = 1;
    std::set<std::uint16_t> seenOnce_;
    DepthTracker depths_;
    std::vector<std::uint16_t> shownDepths_;  // what the main timeline shows of the input before
    std::vector<Rgb> backgrounds_;            // per input
    NameClashes clashes_;
    const std::vector<std::uint8_t> lockRoot_ = lockRootAction();
    std::vector<std::optional<std::span<const std::uint8_t>>> jpegTables_;
};

}  // namespace

Combined combine(const std::vector<CombineInput>& inputs, const CombineOptions& options) {
    return Joiner(inputs, options).run();
}

}  // namespace swf
