// SPDX-License-Identifier: GPL-3.0-or-later
#include "join_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <span>

#include "code/avm1_init_root.h"
#include "code/movie_host.h"
#include "file/tag_stream.h"
#include "join/invariants.h"
#include "join/made_tags.h"
#include "join/name_clashes.h"
#include "join/write_joined.h"
#include "tags/place_object.h"
#include "tags/tag_facts.h"

namespace joincheck {

namespace C = swf::TagCode;
using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<Loaded> load(const std::string& name, Bytes bytes) {
    auto l = std::make_unique<Loaded>();
    l->name = name;
    static_cast<swf::LoadedMovie&>(*l) = swf::loadMovie(std::move(bytes), {name});
    return l;
}

std::vector<std::unique_ptr<Loaded>> loadAll(const std::vector<Bytes>& files, const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Loaded>> loaded;
    for (std::size_t i = 0; i < files.size(); ++i)
        loaded.push_back(load(i < names.size() ? names[i] : "in" + std::to_string(i + 1), files[i]));
    return loaded;
}

std::vector<swf::CombineInput> inputsOf(const std::vector<std::unique_ptr<Loaded>>& loaded) {
    std::vector<swf::CombineInput> inputs;
    for (const auto& l : loaded) inputs.push_back({l->name, &l->movie, &l->table});
    return inputs;
}

Output join(const std::vector<std::unique_ptr<Loaded>>& loaded, swf::JoinMode mode) {
    Output out;
    swf::CombineOptions options;
    options.mode = mode;
    out.combined = swf::combine(inputsOf(loaded), options);
    static_cast<swf::LoadedMovie&>(out) =
        swf::loadMovie(swf::writeJoinedToBytes(out.combined, swf::Compression::Never), {"joined"});
    for (const std::string& p : swf::checkInvariants(out.movie, out.table, out.combined.inherited)) ADD_FAILURE() << p;
    return out;
}

namespace {

// The body with every character site set back to the input's own ID.
Bytes unmapped(const swf::Tag& tag, std::uint8_t version, const std::vector<std::uint16_t>& idMap) {
    std::vector<std::uint16_t> inverse(65536, 0);
    for (std::size_t old = 0; old < idMap.size(); ++old)
        if (idMap[old]) inverse[idMap[old]] = std::uint16_t(old);
    Bytes body(tag.body.begin(), tag.body.end());
    swf::TagCharacters chars = swf::findCharacters(tag, version);
    for (const auto* sites : {&chars.defines, &chars.refers})
        for (const swf::IdSite& s : *sites) {
            body[s.offset] = std::uint8_t(inverse[s.id]);
            body[s.offset + 1] = std::uint8_t(inverse[s.id] >> 8);
        }
    return body;
}

// A placement of the main timeline as the join shows it from the joined stage's corner: moved
// by (dx, dy) where it sets a matrix or places a new object; written afresh either way, so that
// the joined and the expected body compare alike.
Bytes movedPlacement(const Bytes& body, std::uint16_t code, std::uint8_t version, std::int32_t dx, std::int32_t dy) {
    swf::ByteReader r(body);
    swf::Placement p = swf::readPlacement(r, code, version);
    if (p.matrix || (p.character && !p.move)) {
        swf::Matrix m = p.matrix.value_or(swf::Matrix{});
        m.translateX = m.translateX + swf::Twips(dx);
        m.translateY = m.translateY + swf::Twips(dy);
        p.matrix = m;
    }
    swf::ByteWriter w;
    swf::appendPlacement(w, p, code, version);
    return std::move(w.buffer());
}

// What the join is expected to have made of a source tag before renumbering: clip events
// widened for a newer file, then the names the input shares with earlier ones renamed (when
// `names` is given; their choice has tests of its own).
Bytes expectedBody(const swf::Tag& source, std::uint8_t sourceVersion, std::uint8_t outputVersion,
                   const swf::NameClashes* names = nullptr) {
    Bytes body(source.body.begin(), source.body.end());
    if (sourceVersion < 6 && outputVersion >= 6)
        if (auto wide = swf::widenClipEventFlags(source.body, source.code)) body = *wide;
    if (names)
        if (auto renamed = names->rewrite(source.code, body)) body = *renamed;
    return body;
}

// A clip's initialisation code as the join runs it, with `_root` as the input's clip (its own
// tests check how).
std::string clipName(std::size_t input) {
    char name[32];
    std::snprintf(name, sizeof name, "Frame%02zu", input);
    return name;
}

Bytes initCodeAsJoined(const Bytes& body, std::size_t input) {
    constexpr std::size_t kSpriteIdSize = 2;
    std::optional<Bytes> code = swf::initCodeWithRootAs(std::span(body).subspan(kSpriteIdSize), clipName(input));
    if (!code) return body;
    code->insert(code->begin(), body.begin(), body.begin() + kSpriteIdSize);
    return *code;
}

// The join's renaming state for each input, as it stands while that input is joined. An input
// carried whole is renamed against the earlier carried inputs only, in its own bytes.
std::vector<swf::NameClashes> nameStates(const std::vector<std::unique_ptr<Loaded>>& loaded, const swf::Movie& out,
                                         const std::vector<bool>& carried) {
    const bool as3 = !out.tags.empty() && out.tags[0].code == C::FileAttributes && (out.tags[0].body[0] & 0x08);
    std::vector<swf::NameClashes> states;
    swf::NameClashes names, carriedNames;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const std::uint8_t version = loaded[i]->movie.header.version;
        // Clip events are read as the join reads them: widened for a newer file.
        const std::uint8_t codeVersion = version < 6 && out.header.version >= 6 ? out.header.version : version;
        if (i < carried.size() && carried[i]) {
            carriedNames.startCarriedInput(loaded[i]->movie);
            states.push_back(carriedNames);
            continue;
        }
        names.startInput(loaded[i]->movie, !as3, codeVersion);
        states.push_back(names);
    }
    return states;
}

// A timeline's tags other than frame ends, each with the frame it falls in.
struct Frames {
    std::vector<const swf::Tag*> tags;
    std::vector<std::size_t> frameOf;
    std::size_t count = 0;
};

Frames framesOf(const std::vector<const swf::Tag*>& timeline) {
    Frames f;
    for (const swf::Tag* t : timeline) {
        if (t->code == C::ShowFrame) {
            ++f.count;
            continue;
        }
        f.tags.push_back(t);
        f.frameOf.push_back(f.count);
    }
    return f;
}

std::vector<const swf::Tag*> pointers(const std::vector<swf::Tag>& tags) {
    std::vector<const swf::Tag*> p;
    for (const swf::Tag& t : tags) p.push_back(&t);
    return p;
}

// An input of a lower frame rate may be shown with its frames repeated (outPerOwn output frames
// a frame), so that it keeps its pace: every tag then comes in the output frame nearest its own
// frame's time, and a stream head announces samples per output frame. Otherwise (outPerOwn 1)
// the timelines are the same. `expected` gives the body a source tag must have, IDs mapped back.
template <typename ExpectedBody>
void expectSameTimeline(const std::vector<const swf::Tag*>& output, const std::vector<const swf::Tag*>& source,
                        double outPerOwn, const std::string& what, ExpectedBody expected) {
    const Frames out = framesOf(output), in = framesOf(source);
    // An input with code is not retimed; nor can a few frames at a nearly equal rate tell.
    const bool retimed = outPerOwn > 1.0 && out.count == std::size_t(std::llround(double(in.count) * outPerOwn));
    const bool either = retimed && out.count == in.count;
    if (!retimed) {
        EXPECT_EQ(out.count, in.count) << what << ": frames";
        outPerOwn = 1.0;
    }
    ASSERT_EQ(out.tags.size(), in.tags.size()) << what;
    for (std::size_t j = 0; j < out.tags.size(); ++j) {
        const swf::Tag& o = *out.tags[j];
        const swf::Tag& s = *in.tags[j];
        EXPECT_EQ(o.code, s.code) << what << " tag " << j;
        EXPECT_EQ(out.frameOf[j], std::size_t(std::llround(double(in.frameOf[j]) * outPerOwn))) << what << " tag " << j;
        Bytes want = expected(s);
        const Bytes got = expected(o, true);
        if (retimed && (s.code == C::SoundStreamHead || s.code == C::SoundStreamHead2) && want.size() >= 4 &&
            !(either && got == want)) {
            const auto samples = std::uint16_t(std::llround((want[2] | want[3] << 8) / outPerOwn));
            want[2] = std::uint8_t(samples);
            want[3] = std::uint8_t(samples >> 8);
        }
        EXPECT_EQ(got, want) << what << " tag " << j << " (" << swf::tagName(s.code) << ")";
    }
}

// Where its clip leaves the stage, a carried movie ends its own turn: a clip of the join's, placed
// in its first frame under a name of the join's, at a depth and with an ID the movie leaves free.
// Checks that it is there (or not) and takes it out.
void takeTurnEnd(swf::Movie& m, bool endsTurn, const std::string& name) {
    auto placed = std::ranges::find_if(m.tags, [&](const swf::Tag& t) {
        if (t.code != C::PlaceObject2) return false;
        swf::ByteReader r(t.body);
        return swf::readPlacementHead(r, t.code).name == std::string_view("vantorelTurn");
    });
    ASSERT_EQ(placed != m.tags.end(), endsTurn) << name;
    if (!endsTurn) return;
    swf::ByteReader r(placed->body);
    const swf::Placement p = swf::readPlacement(r, placed->code, m.header.version);
    EXPECT_TRUE(std::none_of(m.tags.begin(), placed, [](const swf::Tag& t) { return t.code == C::ShowFrame; })) << name;
    ASSERT_EQ(p.clipActions.size(), 1u) << name;
    EXPECT_EQ(p.clipActions[0].events, swf::clip_event::Load | swf::clip_event::EnterFrame) << name;
    // Defined ahead of the movie's code, with the initialisation actions that define the
    // recording timer functions.
    const auto defined = std::ranges::find_if(m.tags, [&](const swf::Tag& t) {
        return t.code == C::DefineSprite && (t.body[0] | t.body[1] << 8) == *p.character;
    });
    ASSERT_NE(defined, m.tags.end()) << name;
    const auto init = defined + 1;
    ASSERT_EQ(init->code, C::DoInitAction) << name;
    EXPECT_EQ(init->body[0] | init->body[1] << 8, *p.character) << name;
    EXPECT_TRUE(std::none_of(m.tags.begin(), defined, [](const swf::Tag& t) {
        return t.code == C::DoAction || t.code == C::DoInitAction || t.code == C::ShowFrame;
    })) << name;
    for (auto t = m.tags.begin(); t != m.tags.end(); ++t) {
        if (t == placed || t == defined || t == init) continue;
        const swf::TagFacts* facts = swf::tagFacts(t->code);
        if (facts && facts->definition && t->body.size() >= 2) {
            EXPECT_NE(t->body[0] | t->body[1] << 8, *p.character) << name;
        }
        if (facts && facts->displayList == swf::DisplayList::PlaceWithClipActions) {
            swf::ByteReader place(t->body);
            EXPECT_NE(swf::readPlacementHead(place, t->code).depth, p.depth) << name;
        }
    }
    m.tags.erase(placed);
    m.tags.erase(defined, init + 1);
}

// The carried movie is the input as it was: its header and every tag, with the names it shares
// with an earlier carried movie renamed. Slower than the joined file, it may be retimed: then it
// has the joined rate, its frames repeated (one frame is not), and the same tags in the same
// order, changed only where frames are named or streamed.
void expectCarried(const Bytes& carried, const Loaded& in, swf::Fixed8 outputRate, bool endsTurn,
                   const swf::NameClashes& names) {
    swf::Movie m = swf::readMovie(carried);
    takeTurnEnd(m, endsTurn, in.name);
    EXPECT_EQ(m.header.version, in.movie.header.version) << in.name;
    EXPECT_EQ(m.header.stage, in.movie.header.stage) << in.name;
    const bool retimed = m.header.frameRate != in.movie.header.frameRate;
    if (retimed) {
        EXPECT_EQ(m.header.frameRate, outputRate) << in.name;
        EXPECT_LT(in.movie.header.frameRate, outputRate) << in.name;
        const std::size_t own = in.movie.frameCountFromTags(), shown = m.frameCountFromTags();
        const double ratio = double(outputRate.raw()) / in.movie.header.frameRate.raw();
        EXPECT_EQ(shown, own > 1 ? std::size_t(std::llround(double(own) * ratio)) : own) << in.name;
    }
    const auto others = [](const swf::Movie& movie) {
        std::vector<const swf::Tag*> tags;
        for (const swf::Tag& t : movie.tags)
            if (t.code != C::ShowFrame) tags.push_back(&t);
        return tags;
    };
    const std::vector<const swf::Tag*> got = others(m), want = others(in.movie);
    ASSERT_EQ(got.size(), want.size()) << in.name;
    const std::set<std::uint16_t> changedByRetiming = {C::DefineSprite,  C::SoundStreamHead, C::SoundStreamHead2,
                                                       C::DoAction,      C::DoInitAction,    C::DefineButton,
                                                       C::DefineButton2, C::PlaceObject2,    C::PlaceObject3};
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k]->code, want[k]->code) << in.name << " tag " << k;
        if (retimed && changedByRetiming.count(got[k]->code)) continue;
        const std::optional<Bytes> renamed = names.rewrite(want[k]->code, want[k]->body);
        const Bytes wanted = renamed ? *renamed : Bytes(want[k]->body.begin(), want[k]->body.end());
        EXPECT_TRUE(std::equal(got[k]->body.begin(), got[k]->body.end(), wanted.begin(), wanted.end()))
            << in.name << " tag " << k;
    }
}

bool comparable(const swf::Tag& source, std::uint8_t sourceVersion, std::uint8_t outputVersion) {
    if (source.code == C::DefineBits || source.code == C::SymbolClass) return false;  // rebuilt by design
    return !(source.code == C::DefineSprite && sourceVersion < 6 && outputVersion >= 6);
}

}  // namespace

// Where the join carries an input whole (older code in an ActionScript 3 file), the clip is bound
// to the input's host class and the binary data bound to its movie class holds the input: the
// data's bytes, or nothing when the clip is an ordinary one.
std::optional<std::uint16_t> heldRoot(const swf::Tag& sprite) {
    if (sprite.code != C::DefineSprite) return std::nullopt;
    const std::vector<swf::Tag> inner = swf::readSpriteTags(sprite.body);
    if (inner.size() != 2 || inner[0].code != C::PlaceObject2 || inner[1].code != C::ShowFrame) return std::nullopt;
    swf::ByteReader r(inner[0].body);
    const swf::Placement p = swf::readPlacement(r, C::PlaceObject2, 6);
    if (!p.character || p.name != std::optional<std::string_view>("root1")) return std::nullopt;
    return p.character;
}

std::optional<Bytes> carriedMovie(const swf::Movie& out, const swf::Tag& clip, std::size_t input) {
    const std::uint16_t clipId = std::uint16_t(clip.body[0] | clip.body[1] << 8);
    const swf::MovieHostClasses classes = swf::movieHostClasses(input);
    std::optional<std::uint16_t> boundClip, boundData;
    for (const swf::Tag& t : out.tags) {
        if (t.code != C::SymbolClass) continue;
        swf::ByteReader r(t.body);
        for (std::uint16_t n = r.u16(); n > 0; --n) {
            const std::uint16_t id = r.u16();
            const std::string_view name = r.cstring();
            if (name == classes.host) boundClip = id;
            if (name == classes.movie) boundData = id;
        }
    }
    if (boundClip != clipId) return std::nullopt;
    EXPECT_TRUE(boundData.has_value()) << "the host of input " << input << " has no movie to load";
    for (const swf::Tag& t : out.tags)
        if (boundData && t.code == C::DefineBinaryData && t.body.size() >= 6 &&
            (t.body[0] | t.body[1] << 8) == *boundData)
            return Bytes(t.body.begin() + 6, t.body.end());
    ADD_FAILURE() << "no binary data " << (boundData ? *boundData : 0) << " for input " << input;
    return Bytes{};
}

void expectFaithful(const std::vector<std::unique_ptr<Loaded>>& loaded, const Output& out, swf::JoinMode mode) {
    const swf::Combined& c = out.combined;
    const std::uint8_t outVersion = c.header.version;
    ASSERT_EQ(c.tags.size(), c.sources.size());
    std::vector<std::size_t> lastSource(loaded.size(), 0);
    std::vector<bool> started(loaded.size(), false);
    const std::vector<swf::NameClashes> names = nameStates(loaded, out.movie, c.carried);
    // Clips of older code lock their root where the file runs older code from version 5 on, and
    // their initialisation code runs with the clip as its root from version 6 on.
    const bool outputAs3 =
        !out.movie.tags.empty() && out.movie.tags[0].code == C::FileAttributes && (out.movie.tags[0].body[0] & 0x08);
    const bool clipsLockRoot = mode != swf::JoinMode::ConcatenateTimelines && !outputAs3 && outVersion >= 5;
    auto namesOf = [&](std::size_t input) {
        return mode == swf::JoinMode::ConcatenateTimelines ? nullptr : &names[input];
    };
    auto outPerOwn = [&](const Loaded& in) {
        const std::uint16_t own = in.movie.header.frameRate.raw(), output = c.header.frameRate.raw();
        return own > 0 && output > own ? double(output) / own : 1.0;
    };
    // For an input: the body a tag must have, a source tag's as the join makes it, an output
    // tag's with its IDs mapped back.
    auto bodyOf = [&](const Loaded& in, int input) {
        return [&, input](const swf::Tag& t, bool isOutput = false) {
            return isOutput ? unmapped(t, outVersion, c.idMaps[std::size_t(input)])
                            : expectedBody(t, in.movie.header.version, outVersion, namesOf(std::size_t(input)));
        };
    };
    std::size_t clips = 0;
    for (std::size_t k = 0; k < c.tags.size(); ++k) {
        const swf::TagSource& src = c.sources[k];
        const swf::Tag& tag = out.movie.tags[k];
        ASSERT_EQ(tag.code, c.tags[k].code);
        if (src.input >= 0) {
            const Loaded& in = *loaded[std::size_t(src.input)];
            // In order within each input.
            if (started[std::size_t(src.input)]) {
                EXPECT_GT(src.tag, lastSource[std::size_t(src.input)]);
            }
            started[std::size_t(src.input)] = true;
            lastSource[std::size_t(src.input)] = src.tag;
            const swf::Tag& source = in.movie.tags[src.tag];
            if (!comparable(source, in.movie.header.version, outVersion)) continue;
            EXPECT_EQ(tag.code, source.code);
            const auto body = bodyOf(in, src.input);
            Bytes want = body(source);
            const Bytes got = body(tag, true);
            if (source.code == C::DoInitAction && clipsLockRoot && outVersion >= 6)
                want = initCodeAsJoined(want, std::size_t(src.input));
            if (tag.code == C::DefineSprite && got != want && outPerOwn(in) > 1.0) {
                // A clip of an input shown at a higher rate: its frames repeated.
                expectSameTimeline(pointers(swf::readSpriteTags(tag.body)), pointers(swf::readSpriteTags(source.body)),
                                   outPerOwn(in), in.name + " clip", body);
                continue;
            }
            const swf::Rect &own = in.movie.header.stage, &joined = c.header.stage;
            const swf::DisplayList change = swf::displayListOf(tag.code);
            if (mode == swf::JoinMode::ConcatenateTimelines && (own.xMin != joined.xMin || own.yMin != joined.yMin) &&
                (change == swf::DisplayList::Place || change == swf::DisplayList::PlaceWithClipActions)) {
                EXPECT_EQ(movedPlacement(got, tag.code, outVersion, 0, 0),
                          movedPlacement(want, tag.code, outVersion, (joined.xMin - own.xMin).count(),
                                         (joined.yMin - own.yMin).count()))
                    << in.name << " tag " << src.tag << " (" << swf::tagName(source.code) << "), moved";
                continue;
            }
            EXPECT_EQ(got, want) << in.name << " tag " << src.tag << " (" << swf::tagName(source.code) << ")";
        } else if (mode != swf::JoinMode::ConcatenateTimelines && tag.code == C::DefineSprite && !heldRoot(tag)) {
            // The clip of input `clips`: its inner tags are the input's timeline tags, or it
            // loads the input, carried whole.
            ASSERT_LT(clips, loaded.size());
            const Loaded& in = *loaded[clips];
            ++clips;
            if (const std::optional<Bytes> carried = carriedMovie(out.movie, tag, clips - 1)) {
                const bool leaves = mode == swf::JoinMode::Concatenate || (mode == swf::JoinMode::Stack && clips > 1);
                expectCarried(*carried, in, out.movie.header.frameRate, leaves, names[clips - 1]);
                continue;
            }
            std::vector<swf::Tag> inner = swf::readSpriteTags(tag.body);
            // The clip of an input with older code may begin with the join's own code that makes
            // the clip the root the input's code knows.
            const Bytes ownRoot = swf::ownRootAction(outVersion, mode == swf::JoinMode::Concatenate);
            if (!inner.empty() && inner[0].code == C::DoAction &&
                Bytes(inner[0].body.begin(), inner[0].body.end()) == ownRoot)
                inner.erase(inner.begin());
            // Then, where the input has initialisation code, the line that gives the clip what
            // that code set on _root before the clip existed.
            const Bytes initRootCopy = swf::initRootCopyAction(clipName(clips - 1));
            if (!inner.empty() && inner[0].code == C::DoAction &&
                Bytes(inner[0].body.begin(), inner[0].body.end()) == initRootCopy)
                inner.erase(inner.begin());
            std::vector<const swf::Tag*> timeline;
            for (const swf::Tag& t : in.movie.tags)
                if (swf::tagFacts(t.code) && swf::tagFacts(t.code)->timeline) timeline.push_back(&t);
            expectSameTimeline(pointers(inner), timeline, outPerOwn(in), in.name + " timeline",
                               bodyOf(in, int(clips - 1)));
        }
    }
    if (mode != swf::JoinMode::ConcatenateTimelines) {
        EXPECT_EQ(clips, loaded.size());
    }
}

}  // namespace joincheck
