// SPDX-License-Identifier: GPL-3.0-or-later
#include "dump/dump.h"

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "base/byte_reader.h"
#include "base/tag_codes.h"
#include "code/abc.h"
#include "code/avm1.h"
#include "file/sprite_head.h"
#include "file/tag_stream.h"
#include "tags/button.h"
#include "tags/edit_text.h"
#include "tags/file_attributes.h"
#include "tags/frame_labels.h"
#include "tags/named_ids.h"
#include "tags/place_object.h"
#include "tags/records.h"
#include "tags/small_tags.h"

namespace swf {

namespace {

// Sites 4 and 7 with the label "defines" give "; defines 4, 7". An empty list writes nothing, not
// even the label, so a tag without IDs ends at its byte count.
void putIds(TextOut& out, const char* label, std::span<const IdSite> sites) {
    if (sites.empty()) return;
    out.put("; ");
    out.put(label);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        out.put(i ? ", " : " ");
        out.num(std::uint32_t(sites[i].id));
    }
}

// Writes the four scale and skew terms, then the translation as whole twips, all in one pair of
// brackets: an unscaled move of 10 pixels right ends in "200 0]", at 20 twips to the pixel.
void putMatrix(TextOut& out, const Matrix& m) {
    out.put('[');
    for (Fixed16 v : {m.scaleX, m.rotateSkew0, m.rotateSkew1, m.scaleY}) {
        out.fixed16(v.raw());
        out.put(' ');
    }
    out.num(m.translateX.count());
    out.put(' ');
    out.num(m.translateY.count());
    out.put(']');
}

// Reads a value with `read` and shows it with `show`, also when the data is damaged: what was
// read before the damage is shown first, then the error goes on to the tag's "cannot decode" line.
template <typename Value, typename Read, typename Show>
void showAsRead(Value& value, Read read, Show show) {
    // `read` fills the caller's object through a reference. A returned value would be lost when
    // the read throws; this way the entries read so far are still there for `show`.
    try {
        read(value);
    } catch (const SwfError&) {
        show(value);
        throw;
    }
    show(value);
}

// Declared ahead because DumpRow holds a pointer to a member of Dumper, while Dumper in turn uses
// DumpRow.
class Dumper;

// Which options show a tag: its line in the listing, and what it holds under that line.
enum Shown : unsigned {
    // The values are bits, so a row can combine options and one AND tests them. Always is set in a
    // Dumper's shown_ from the start, so a row with that bit passes under any options; Never has
    // no bit and passes under none.
    Never = 0,
    Always = 1,
    InFullDump = 2,       // -D
    WithActions = 4,      // -a
    WithTexts = 8,        // -t
    WithPlacements = 16,  // -p
};

struct DumpRow {
    // The tags shown alike; 0 ends a shorter list (End has no row).
    std::array<std::uint16_t, 4> codes;
    // Tested apart from `details`, so a tag can show its contents without its line. A DefineSprite
    // with no options does so: its line needs an option, but its inner labels and frame ends still
    // appear.
    unsigned line;     // Shown bits; every tag has its line when all tags are listed
    unsigned details;  // Shown bits
    // The handlers share this one signature so that the table can hold them; those that serve a
    // single tag leave the code unnamed.
    void (Dumper::*show)(ByteReader& body, std::uint16_t code, int indent);
};

// Shows the tags of one stream, the movie's or a sprite's. tag() finds the row for a code, decides
// on the line and the details separately, and calls the row's handler with a reader over the tag's
// body. A handler may throw SwfError at any point, since tag() catches it.
class Dumper {
public:
    Dumper(const Movie& movie, const DumpOptions& options, TextOut& out)
        : version_(movie.header.version), options_(options), out_(out) {
        const std::pair<bool, Shown> asked[] = {{options.tagDetails, InFullDump},
                                                {options.actions, WithActions},
                                                {options.texts, WithTexts},
                                                {options.placements, WithPlacements}};
        // Adds the bits of the options that are on to the initial Always: actions and texts
        // together give 1 | 4 | 8 = 13.
        for (const auto& [on, shown] : asked)
            if (on) shown_ |= shown;
    }

    void tag(std::size_t index, const Tag& tag, const TagSites& chars, int indent) {
        const DumpRow* row = rowOf(tag.code);
        // A tag without a row can appear only through listTags, and then as a bare line.
        if (options_.listTags || (row && (row->line & shown_))) {
            out_.indent(indent);
            out_.put('[');
            out_.num(std::uint64_t(index));
            out_.put("] ");
            out_.put(tagName(tag.code));
            out_.put(" (");
            out_.num(std::uint32_t(tag.code));
            out_.put("), ");
            out_.num(std::uint64_t(tag.body.size()));
            out_.put(" bytes");
            putIds(out_, "defines", chars.defines);
            putIds(out_, "refers to", chars.refers);
            out_.put('\n');
        }
        if (!row || !(row->details & shown_)) return;
        try {
            // The reader is told where the body lies, so positions taken from it, such as the
            // start of an action list, need not count from the tag's own first byte.
            ByteReader r(tag.body, tag.bodyOffset());
            (this->*row->show)(r, tag.code, indent + 1);
        } catch (const SwfError& e) {
            // Damage ends this tag's details, not the dump: the caller goes on with the next tag.
            // A handler that stopped in the middle of a line has this message put at the end of
            // that line.
            out_.indent(indent + 1);
            out_.printf("(cannot decode the rest: %s)\n", e.what());
        }
    }

    // Frames ended so far in this stream. It is public so that dumpTags can read the total and
    // sprite() can reset it in its copy.
    int frame = 0;

private:
    // DumpTable names the private handlers in its rows. The table needs the complete Dumper, so it
    // comes after the class, and rowOf is defined after the table.
    friend struct DumpTable;
    static const DumpRow* rowOf(std::uint16_t code);

    void frameEnd(ByteReader&, std::uint16_t, int indent) {
        start(indent, "end of frame ");
        // Counts before printing, so the first frame is 1. The count is kept only here, so the
        // ShowFrame row must keep Always in its details; otherwise the total in dumpTags would
        // depend on the options.
        out_.num(std::int32_t(++frame));
        out_.put('\n');
    }

    void frameLabel(ByteReader& r, std::uint16_t, int indent) {
        const FrameLabel label = readFrameLabel(r);
        start(indent, "label ");
        putQuoted(out_, label.name);
        if (label.namedAnchor()) out_.put(" (named anchor)");
        out_.put('\n');
    }

    void background(ByteReader& r, std::uint16_t, int indent) {
        Rgba c = readRgb(r);
        line(indent, "background #%02x%02x%02x", c.r, c.g, c.b);
    }

    void metadata(ByteReader& r, std::uint16_t, int indent) {
        start(indent, "metadata ");
        putQuoted(out_, readStructure<MetadataTag>(r).xml);
        out_.put('\n');
    }

    void scriptLimits(ByteReader& r, std::uint16_t, int indent) {
        const auto limits = readStructure<ScriptLimits>(r);
        line(indent, "max recursion depth %u, script timeout %u s", unsigned(limits.maxRecursionDepth),
             unsigned(limits.timeoutSeconds));
    }

    void removal(ByteReader& r, std::uint16_t code, int indent) {
        line(indent, "remove depth %u", unsigned(readRemoval(r, code).depth));
    }

    void names(ByteReader& r, std::uint16_t code, int indent) {
        // Both tags hold the same list of IDs and names; only the word before each entry tells
        // them apart.
        namedIds(r, indent, code == TagCode::SymbolClass ? "class" : "export");
    }

    void imports(ByteReader& r, std::uint16_t code, int indent) {
        start(indent, "from ");
        // Printed before the list is read, so the URL stays visible when the list is damaged. The
        // URL, the reserved bytes and the list must be read in this order, as all three move the
        // same reader.
        putQuoted(out_, readImportUrl(r));
        out_.put('\n');
        readImportReserved(r, code);
        namedIds(r, indent, "import");
    }

    void actions(ByteReader& r, std::uint16_t code, int indent) {
        // DoInitAction puts a sprite ID before its actions. It has to be read past, or its bytes
        // would be disassembled as actions.
        if (code == TagCode::DoInitAction) readStructure<InitActionHead>(r);
        disassembleActions(r.rest(), r.absolute(), out_, indent);
    }

    void start(int indent, const char* text) {
        out_.indent(indent);
        out_.put(text);
    }

    // One line at the given indent; the format must not end in a newline.
    template <typename... Args>
    void line(int indent, const char* format, Args... args) {
        out_.indent(indent);
        out_.printf(format, args...);
        out_.put('\n');
    }

    void fileAttributes(ByteReader& r, std::uint16_t, int indent) {
        std::uint32_t flags = r.u32();
        namespace F = FileAttributeFlag;
        // Bits without a name here still show in the hexadecimal number.
        line(indent, "flags 0x%08" PRIx32 "%s%s%s%s", flags, flags & F::ActionScript3 ? ", ActionScript 3" : "",
             flags & F::UseNetwork ? ", use network" : "", flags & F::HasMetadata ? ", has metadata" : "",
             flags & F::UseDirectBlit ? ", direct blit" : "");
    }

    void placement(ByteReader& r, std::uint16_t code, int indent) {
        // The version goes along because the clip event flags in a placement take 16 bits up to
        // SWF 5 and 32 bits from SWF 6 on.
        Placement p = readPlacement(r, code, version_);
        // A move that also names a character is how SWF replaces what stands at a depth, so "move
        // depth 3, character 7" is a replacement.
        start(indent, p.move ? "move depth " : "place depth ");
        out_.num(std::uint32_t(p.depth));
        if (p.character) {
            out_.put(", character ");
            out_.num(std::uint32_t(*p.character));
        }
        if (p.className) {
            out_.put(", class ");
            putQuoted(out_, *p.className);
        }
        if (p.name) {
            out_.put(", name ");
            putQuoted(out_, *p.name);
        }
        if (p.matrix) {
            out_.put(", matrix ");
            putMatrix(out_, *p.matrix);
        }
        // These fields are tested for being present, not for their value, so a ratio of 0 that is
        // in the tag is printed.
        if (p.ratio) out_.printf(", ratio %u", unsigned(*p.ratio));
        if (p.clipDepth) out_.printf(", clip depth %u", unsigned(*p.clipDepth));
        if (p.blendMode) out_.printf(", blend mode %u", unsigned(*p.blendMode));
        if (p.filters) out_.put(", filters");
        out_.put('\n');
        // With placements alone the line above is all that is shown; the clip's event actions need
        // tagDetails or actions.
        if (!(options_.tagDetails || options_.actions)) return;
        for (const ClipAction& a : p.clipActions) {
            line(indent, "on events 0x%08" PRIx32 "%s:", a.events, a.keyCode ? " (key press)" : "");
            disassembleActions(a.actions, a.actionsOffset, out_, indent + 1);
        }
    }

    void editText(ByteReader& r, std::uint16_t, int indent) {
        const EditText t = readEditText(r);
        start(indent, "variable ");
        putQuoted(out_, t.variable);
        // An absent text leaves the part out, while the variable is printed even when its name is
        // empty.
        if (t.initialText) {
            out_.put(", text ");
            putQuoted(out_, *t.initialText);
        }
        out_.put(t.html ? " (html)\n" : "\n");
    }

    void namedIds(ByteReader& r, int indent, const char* what) {
        NamedIds list;
        showAsRead(
            list, [&](NamedIds& l) { readNamedIds(r, l); },
            [&](const NamedIds& l) {
                for (std::size_t i = 0; i < l.entries.size(); ++i) {
                    out_.indent(indent);
                    out_.printf("%s %u ", what, unsigned(l.entries[i].id));
                    // The last ID was read but its name was not. Returning before the newline
                    // leaves "class 5 " open, and the error that showAsRead passes on completes
                    // the line.
                    if (l.lastNameMissing && i + 1 == l.entries.size()) return;
                    putQuoted(out_, l.entries[i].name);
                    out_.put('\n');
                }
            });
    }

    void buttonActions(ByteReader& r, std::uint16_t code, int indent) {
        // Must come before readButtonConditions, which goes on with the same reader and the same
        // Button.
        Button button = readButton(r, code);
        // DefineButton has a single action list with no condition, so it is printed directly under
        // the tag. In DefineButton2 each list has its own conditions, and those read before any
        // damage are still shown.
        if (code == TagCode::DefineButton) {
            disassembleActions(button.actions, button.actionsAt, out_, indent);
            return;
        }
        showAsRead(
            button, [&](Button& b) { readButtonConditions(r, b); },
            [&](const Button& b) {
                for (const ButtonCondition& c : b.conditions) {
                    line(indent, "on conditions 0x%04x:", unsigned(c.conditions));
                    disassembleActions(c.actions, c.actionsAt, out_, indent + 1);
                }
            });
    }

    void abc(ByteReader& r, std::uint16_t code, int indent) {
        // DoABC puts flags and a name before the bytecode, and DoABCDefine is bytecode from its
        // first byte. The head must be consumed first so that rest() begins at the ABC data.
        if (code == TagCode::DoABC) {
            const auto head = readStructure<AbcHead>(r);
            out_.indent(indent);
            out_.printf("flags 0x%" PRIx32 ", name ", head.flags);
            putQuoted(out_, head.name);
            out_.put('\n');
        }
        auto bytes = r.rest();
        AbcSummary s = summarizeAbc(bytes);
        line(indent, "ABC %u.%u, %zu bytes, %zu classes", unsigned(s.majorVersion), unsigned(s.minorVersion),
             bytes.size(), s.classNames.size());
        for (const std::string& c : s.classNames) {
            start(indent + 1, "class ");
            putQuoted(out_, c);
            out_.put('\n');
        }
        // The summary can carry a remark beside its class names; it is printed after them, so the
        // classes that were found are still listed.
        if (!s.note.empty()) {
            start(indent + 1, "(");
            out_.put(s.note);
            out_.put(")\n");
        }
    }

    void scenes(ByteReader& r, std::uint16_t, int indent) {
        ScenesAndLabels found;
        showAsRead(
            found, [&](ScenesAndLabels& s) { readScenesAndLabels(r, s); },
            [&](const ScenesAndLabels& s) {
                // Labels are skipped when the scene list broke off, as the line is still open and
                // the error message has to follow it directly.
                if (frameNames(s.scenes, indent, "scene")) frameNames(s.labels, indent, "label");
            });
    }

    // False when the last name is missing: the line stops there, before the error.
    bool frameNames(const FrameNames& names, int indent, const char* what) {
        for (std::size_t i = 0; i < names.entries.size(); ++i) {
            out_.indent(indent);
            out_.printf("%s at frame %" PRIu32 " ", what, names.entries[i].frame);
            if (names.lastNameMissing && i + 1 == names.entries.size()) return false;
            putQuoted(out_, names.entries[i].name);
            out_.put('\n');
        }
        return true;
    }

    void sprite(ByteReader& r, std::uint16_t, int indent) {
        const SpriteHead head = readSpriteHead(r);
        if (options_.tagDetails) line(indent, "%u frames", unsigned(head.frameCount));
        std::vector<Tag> inner;
        // The whole inner stream is read before any of it is shown, so if this throws, none of the
        // sprite's tags appear, just the error.
        readTagStream(r, inner);
        // The copy writes to the same output under the same options but has its own frame count.
        // With 3 frames ended outside, a sprite of two frames prints "end of frame 1" and 2, and
        // the next frame outside is still 4.
        Dumper nested(*this);
        nested.frame = 0;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // Declared inside the loop so that a tag whose IDs cannot be found starts with empty
            // lists instead of those of the tag before it.
            TagCharacters chars;
            try {
                chars = findCharacters(inner[i], version_);
            } catch (const SwfError&) {
                // Already reported by the table when the file was read; show the tag without IDs.
            }
            // tag() already raised the indent for this handler, so inner tags stand one level
            // below the sprite's line and their details one further. An inner sprite comes back
            // here through the same path.
            nested.tag(i, inner[i], TagSites{chars.defines, chars.refers}, indent);
        }
    }

    std::uint8_t version_;
    // Both are held by reference, so the caller's options and output must outlive the Dumper and
    // its nested copies.
    const DumpOptions& options_;
    TextOut& out_;
    unsigned shown_ = Always;
};

namespace C = TagCode;

struct DumpTable {
    // Placements are listed with actions too, because a placement can carry event actions of its
    // own.
    static constexpr unsigned kPlacementLine = WithPlacements | WithActions;

    // Every tag the dump shows by default or says more of than its line.
    static constexpr DumpRow kRows[] = {
        {{C::ShowFrame}, Always, Always, &Dumper::frameEnd},
        {{C::FrameLabel}, Always, Always, &Dumper::frameLabel},
        {{C::SetBackgroundColor}, Never, InFullDump, &Dumper::background},
        {{C::FileAttributes}, Never, InFullDump, &Dumper::fileAttributes},
        {{C::Metadata}, Never, InFullDump, &Dumper::metadata},
        {{C::ScriptLimits}, Never, InFullDump, &Dumper::scriptLimits},
        {{C::PlaceObject, C::PlaceObject2, C::PlaceObject3, C::PlaceObject4},
         kPlacementLine,
         InFullDump | kPlacementLine,
         &Dumper::placement},
        // Listed with actions too, as are placements; the depth it empties is shown with placements.
        {{C::RemoveObject, C::RemoveObject2}, kPlacementLine, InFullDump | WithPlacements, &Dumper::removal},
        {{C::DefineEditText}, WithTexts, InFullDump | WithTexts, &Dumper::editText},
        {{C::ExportAssets, C::SymbolClass}, Never, InFullDump, &Dumper::names},
        {{C::ImportAssets, C::ImportAssets2}, Never, InFullDump, &Dumper::imports},
        {{C::DoAction, C::DoInitAction}, WithActions, InFullDump | WithActions, &Dumper::actions},
        {{C::DefineButton, C::DefineButton2}, WithActions, InFullDump | WithActions, &Dumper::buttonActions},
        {{C::DoABC, C::DoABCDefine}, WithActions, InFullDump | WithActions, &Dumper::abc},
        {{C::DefineSceneAndFrameLabelData}, Never, InFullDump, &Dumper::scenes},
        // Its inner tags decide for themselves what they show.
        {{C::DefineSprite}, WithActions | WithTexts | WithPlacements, Always, &Dumper::sprite},
    };

    // Must be the highest code in kRows, as it sets the size of the index: PlaceObject4 is 94 in
    // SWF, which gives 95 entries. A row with a higher code would make index() write outside the
    // array, and the build would stop at kRowIndex.
    static constexpr std::size_t kLastRowCode = C::PlaceObject4;

    // Turns the rows into a table by tag code, so a lookup is one array access. The row for
    // RemoveObject and RemoveObject2 fills two entries with the same pointer; its two unused code
    // places are 0 and are skipped. Codes without a row stay null.
    static constexpr std::array<const DumpRow*, kLastRowCode + 1> index() {
        std::array<const DumpRow*, kLastRowCode + 1> rows{};
        for (const DumpRow& row : kRows)
            for (std::uint16_t code : row.codes)
                if (code) rows[code] = &row;
        return rows;
    }
};

// Built at compile time, and outside DumpTable because a constexpr member function cannot be used
// for a constant until its class is complete.
constexpr auto kRowIndex = DumpTable::index();

// The bound is checked first, as a file can hold codes past the end of the index; those get null,
// like codes within it that have no row.
const DumpRow* Dumper::rowOf(std::uint16_t code) { return code <= DumpTable::kLastRowCode ? kRowIndex[code] : nullptr; }

}  // namespace

void dumpHeader(const Movie& movie, const std::string& fileName, TextOut& out) {
    const Header& h = movie.header;
    // The measured size and the declared length stand side by side, so a header that does not
    // match its data shows at once.
    out.put("SWF ");
    putQuoted(out, fileName);
    out.printf(": version %u, %s (%s), %llu bytes uncompressed, declared %u\n", unsigned(h.version),
               containerSignature(h.container), containerName(h.container),
               static_cast<unsigned long long>(movie.uncompressedSize), unsigned(h.declaredLength));
    // The stage is given in pixels and as its corners in twips: a width of 11000 twips is 550 px.
    // The corners also show a stage that does not start at 0, which the size alone would hide.
    out.printf("stage %g x %g px (%d, %d)-(%d, %d) twips, %.2f fps, %u frames declared, %zu tags\n",
               h.stage.width().pixels(), h.stage.height().pixels(), h.stage.xMin.count(), h.stage.yMin.count(),
               h.stage.xMax.count(), h.stage.yMax.count(), h.frameRate.value(), unsigned(h.frameCount),
               movie.tags.size());
    for (const std::string& w : movie.warnings) out.printf("warning: %s\n", w.c_str());
}

// `table` must have been made from this movie's tags, since entry i is taken as the IDs of tag i.
void dumpTags(const Movie& movie, const CharacterTable& table, const DumpOptions& options, TextOut& out) {
    // One Dumper serves the whole main stream, so its frame count runs on from tag to tag.
    Dumper dumper(movie, options, out);
    for (std::size_t i = 0; i < movie.tags.size(); ++i) dumper.tag(i, movie.tags[i], table[i], 0);
    // Counts the main timeline's ShowFrame tags; frames inside sprites are counted in copies and
    // are not part of it. It can be set against the declared count in dumpHeader.
    if (options.tagDetails) out.printf("%d frames in the tag stream\n", dumper.frame);
}

}  // namespace swf
