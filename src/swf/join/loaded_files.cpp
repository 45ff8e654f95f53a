// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/loaded_files.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "code/abc_loads.h"
#include "code/avm1_loads.h"
#include "code/avm1_sites.h"
#include "file/tag_stream.h"
#include "join/code_kinds.h"
#include "tags/named_ids.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

namespace C = TagCode;
using Form = LoadAddressSite::Form;

// PushString leaves the switch by break, so the return below it serves that form and any value the
// cases don't name.
LoadAddressSite::Form formOf(Avm1LoadConstant::Form f) {
    switch (f) {
        case Avm1LoadConstant::Form::PoolEntry:
            return Form::PoolEntry;
        case Avm1LoadConstant::Form::GetUrlField:
            return Form::GetUrlField;
        case Avm1LoadConstant::Form::PushString:
            break;
    }
    return Form::PushString;
}

// Little-endian, as SWF stores its numbers: the bytes 03 01 give 259. A body shorter than two
// bytes gives 0 instead of being read past its end.
std::uint16_t leadingId(std::span<const std::uint8_t> body) {
    return body.size() >= 2 ? std::uint16_t(body[0] | body[1] << 8) : 0;
}

// Reads the tags of one timeline, the main one or a clip's (`clip`: its ID).
class LoadFinder {
public:
    // Keeps references only, so the movie and the result must both outlive the finder.
    LoadFinder(const Movie& movie, MovieLoads& out) : movie_(movie), out_(out) {}

    // Walks the tags in file order and hands each to the reader for its kind, which appends to the
    // shared result. `outerTag` counts only when `clip` is set: it is the index of the clip's
    // DefineSprite in the main timeline.
    void timeline(std::span<const Tag> tags, std::optional<std::uint16_t> clip, std::size_t outerTag) {
        std::size_t frame = 1;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const Tag& t = tags[i];
            LoadAddressSite site;
            // The site leads back from the movie's own tags: the third tag of a clip defined by
            // tag 7 gets tag 7, innerTag 2.
            site.tag = clip ? outerTag : i;
            if (clip) site.innerTag = i;
            const std::string timelineName = clip ? "clip " + std::to_string(*clip) : "the main timeline";
            const std::string inFrame = "frame " + std::to_string(frame) + " of " + timelineName;
            // Counted after the frame's text is made, so tags up to and including the first
            // ShowFrame belong to frame 1 and those after it to frame 2.
            if (t.code == C::ShowFrame) ++frame;
            // Only the main timeline enters clips, so the recursion through sprite() goes one
            // level deep.
            if (t.code == C::DefineSprite && !clip) {
                sprite(t, i);
            } else if (mayHoldAvm1Code(t.code)) {
                olderCode(t, site, whereOfCode(t, inFrame));
            } else if (holdsAs3Code(t.code)) {
                as3Code(t, site, inFrame);
            } else if (t.code == C::ImportAssets || t.code == C::ImportAssets2) {
                imports(t, site, inFrame);
            }
        }
    }

private:
    void sprite(const Tag& t, std::size_t index) {
        std::vector<Tag> inner;
        try {
            inner = readSpriteTags(t.body);
        } catch (const SwfError&) {
            return;  // a clip that cannot be read plays nothing of its code
        }
        timeline(inner, leadingId(t.body), index);
    }

    static std::string whereOfCode(const Tag& t, const std::string& inFrame) {
        switch (t.code) {
            case C::DoInitAction:
                return "init code of clip " + std::to_string(leadingId(t.body));
            case C::DefineButton:
            case C::DefineButton2:
                return "button " + std::to_string(leadingId(t.body));
            case C::PlaceObject2:
            case C::PlaceObject3:
                return "clip events in " + inFrame;
            default:
                return inFrame;
        }
    }

    // The site is a copy: tag and innerTag stay as the timeline set them, while form and offset
    // are overwritten for each constant.
    void olderCode(const Tag& t, LoadAddressSite site, const std::string& where) {
        for (const CodeSite& codeSite : avm1CodeSites(t.code, t.body, movie_.header.version)) {
            const Avm1Loads loads = findAvm1Loads(codeSite.code);
            for (const Avm1LoadConstant& c : loads.constants) {
                site.form = formOf(c.form);
                // The constant's offset counts from its code's start, the site's from the tag
                // body's: code at 12 with a string at 5 gives 17.
                site.offset = codeSite.offset + c.offset;
                out_.constants.push_back({c.address, std::string(c.call), where, site});
            }
            // A computed address has no place in the file to rewrite, so only the call and where
            // it stands are kept.
            for (std::string_view call : loads.computed) out_.computed.push_back({std::string(call), where});
        }
    }

    void as3Code(const Tag& t, LoadAddressSite site, const std::string& inFrame) {
        // The bytecode may start after other fields of the tag; `start` is added back below so
        // that offsets count from the tag's body.
        const std::size_t start = abcBlockStart(t.code, t.body);
        const AbcLoads loads = findAbcLoads(t.body.subspan(start));
        const std::string where = "ActionScript 3 in " + inFrame;
        for (const AbcLoadConstant& c : loads.constants) {
            site.form = Form::AbcString;
            site.offset = start + c.pushAt;
            site.abcString = c.stringIndex;
            out_.constants.push_back({c.address, std::string(c.call), where, site});
        }
        for (std::string_view call : loads.computed) out_.computed.push_back({std::string(call), where});
    }

    void imports(const Tag& t, LoadAddressSite site, const std::string& inFrame) {
        ByteReader r(t.body);
        const std::string_view url = readImportUrl(r);
        // Checked after the read, since a body that ends too early shows only then.
        if (!r.ok() || url.empty()) return;
        site.form = Form::ImportUrl;
        site.offset = 0;
        out_.constants.push_back({std::string(url), std::string(tagName(t.code)), inFrame, site});
    }

    const Movie& movie_;
    MovieLoads& out_;
};

}  // namespace

std::map<std::string, std::size_t> MovieLoads::computedPerCall() const {
    std::map<std::string, std::size_t> counts;
    for (const ComputedLoad& c : computed) ++counts[c.call];
    return counts;
}

MovieLoads findMovieLoads(const Movie& movie) {
    MovieLoads loads;
    LoadFinder(movie, loads).timeline(movie.tags, std::nullopt, 0);
    return loads;
}

std::optional<std::string> localPathOf(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    if (address.empty() || address.front() == '/' || address.front() == '\\') return std::nullopt;
    // A scheme ("http:", "file:", "C:") comes before any slash.
    const std::size_t colon = address.find(':');
    // With no slash at all the search gives npos, the largest value, so any colon refuses the
    // address; "a/b:c.swf" passes, its slash coming first.
    if (colon != std::string_view::npos && colon < address.find_first_of("/\\")) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    // Runs once more when `from` equals the size, after a trailing separator; that empty part is
    // skipped. The last part sets `from` past the size, which ends the loop.
    while (from <= address.size()) {
        std::size_t to = address.find_first_of("/\\", from);
        if (to == std::string_view::npos) to = address.size();
        const std::string_view part = address.substr(from, to - from);
        from = to + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // "a/../b.swf" gives "b.swf", but "a/../../b.swf" has nothing left to drop at its
            // second "..".
            if (parts.empty()) return std::nullopt;  // above the movie's folder
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // An address ending in a separator names a folder.
    if (parts.empty() || address.back() == '/' || address.back() == '\\') return std::nullopt;
    std::string path;
    // Joined with slashes whichever separator the address used: "snd\.\x.mp3" becomes "snd/x.mp3".
    for (std::string_view p : parts) path += (path.empty() ? "" : "/") + std::string(p);
    return path;
}

}  // namespace swf
