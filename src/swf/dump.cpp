/*
 * Prints a movie as readable text: a summary of its header, then its tags in order. Each tag
 * passes through Dumper::tag, which writes a heading if the options ask for one and then calls
 * details to decode the body as far as they require. A sprite's body is a tag stream of its own,
 * so it goes through the same path in a copied Dumper with its own frame count. All output goes to
 * one shared TextOut, and a tag that cannot be decoded gets a note while the dump carries on with
 * the next.
 */
#include "dump.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "abc.h"
#include "avm1.h"
#include "byte_reader.h"
#include "place_object.h"
#include "records.h"
#include "tag_facts.h"
#include "tag_stream.h"

namespace swf {

namespace {

// Writes nothing for an empty list, so the heading of a tag without characters ends after its
// size.
void putIds(TextOut& out, const char* label, std::span<const IdSite> sites) {
    if (sites.empty()) return;
    out.put("; ");
    out.put(label);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        out.put(i ? ", " : " ");
        out.num(std::uint32_t(sites[i].id));
    }
}

// The four scale and skew values are 16.16 fixed-point numbers and go through fixed16; the
// translation is in twips and is printed as a plain integer.
void putMatrix(TextOut& out, const Matrix& m) {
    out.put('[');
    for (std::int32_t v : {m.scaleX, m.rotateSkew0, m.rotateSkew1, m.scaleY}) {
        out.fixed16(v);
        out.put(' ');
    }
    out.num(m.translateX);
    out.put(' ');
    out.num(m.translateY);
    out.put(']');
}

// Holds references to the options and the output, so both must outlive it. A copy writes to the
// same output, which sprite relies on.
class Dumper {
public:
    Dumper(const Movie& movie, const DumpOptions& options, TextOut& out)
        : version_(movie.header.version), options_(options), out_(out) {}

    // details runs even when the heading is left out, because it counts frames and descends into
    // sprites whatever the options say.
    void tag(std::size_t index, const Tag& tag, const TagSites& chars, int indent) {
        const bool listed = options_.listTags || wantsLine(tag.code);
        if (listed) {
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
        // The error is caught for each tag separately, so one corrupt body does not end the dump.
        // Inside a sprite the nested call catches its own errors, and the sprite's other tags
        // still appear.
        try {
            details(tag, indent + 1);
        } catch (const SwfError& e) {
            out_.indent(indent + 1);
            out_.printf("(cannot decode the rest: %s)\n", e.what());
        }
    }

    // Counts the ShowFrame tags seen so far on this timeline. It is public because dumpTags reads
    // the total after its loop.
    int frame = 0;

private:
    // Decides on a heading when not all tags are listed. Frame ends and labels get one in every
    // dump, as they show where in the movie the other lines belong.
    bool wantsLine(std::uint16_t code) const {
        switch (code) {
            case TagCode::ShowFrame:
            case TagCode::FrameLabel: return true;
            case TagCode::DoAction:
            case TagCode::DoInitAction:
            case TagCode::DoABC:
            case TagCode::DoABCDefine:
            case TagCode::DefineButton:
            case TagCode::DefineButton2: return options_.actions;
            case TagCode::DefineEditText: return options_.texts;
            case TagCode::PlaceObject:
            case TagCode::PlaceObject2:
            case TagCode::PlaceObject3:
            case TagCode::PlaceObject4:
            case TagCode::RemoveObject:
            // Placements count as actions too, since a placed clip can carry event handlers.
            case TagCode::RemoveObject2: return options_.placements || options_.actions;
            // A sprite may contain any of these, so its heading appears to show which sprite the
            // nested lines belong to.
            case TagCode::DefineSprite: return options_.actions || options_.texts || options_.placements;
            default: return false;
        }
    }

    void details(const Tag& tag, int indent) {
        // The body's offset is passed along so that absolute() can give the disassembler positions
        // beyond this one tag body.
        ByteReader r(tag.body, tag.bodyOffset());
        const bool all = options_.tagDetails;
        switch (tag.code) {
            case TagCode::ShowFrame:
                start(indent, "end of frame ");
                // Raised before printing, so the first frame is number 1.
                out_.num(std::int32_t(++frame));
                out_.put('\n');
                break;
            case TagCode::FrameLabel: {
                std::string_view label = r.cstring();
                start(indent, "label ");
                putQuoted(out_, label);
                // The anchor byte is optional; testing for the end first keeps a plain label from
                // being read past its body.
                if (!r.atEnd() && r.u8() == 1) out_.put(" (named anchor)");
                out_.put('\n');
                break;
            }
            case TagCode::SetBackgroundColor:
                if (all) {
                    Rgba c = readRgb(r);
                    line(indent, "background #%02x%02x%02x", c.r, c.g, c.b);
                }
                break;
            case TagCode::FileAttributes:
                if (all) fileAttributes(r, indent);
                break;
            case TagCode::Metadata:
                if (all) {
                    start(indent, "metadata ");
                    putQuoted(out_, r.cstring());
                    out_.put('\n');
                }
                break;
            case TagCode::ScriptLimits:
                if (all) {
                    // Declarators in one declaration are evaluated from left to right, so the
                    // depth is read before the timeout. As arguments of one call the two reads
                    // would have no fixed order.
                    unsigned depth = r.u16(), timeout = r.u16();
                    line(indent, "max recursion depth %u, script timeout %u s", depth, timeout);
                }
                break;
            case TagCode::PlaceObject:
            case TagCode::PlaceObject2:
            case TagCode::PlaceObject3:
            case TagCode::PlaceObject4:
                // Options for actions are enough to decode a placement, because its clip event
                // handlers hold code.
                if (all || options_.placements || options_.actions) placement(r, tag.code, indent);
                break;
            case TagCode::RemoveObject:
                if (all || options_.placements) {
                    // RemoveObject stores a character ID ahead of the depth; RemoveObject2 has the
                    // depth alone.
                    r.u16();
                    line(indent, "remove depth %u", unsigned(r.u16()));
                }
                break;
            case TagCode::RemoveObject2:
                if (all || options_.placements) line(indent, "remove depth %u", unsigned(r.u16()));
                break;
            case TagCode::DefineEditText:
                if (all || options_.texts) editText(r, indent);
                break;
            case TagCode::ExportAssets:
            case TagCode::SymbolClass:
                if (all) namedIds(r, indent, tag.code == TagCode::SymbolClass ? "class" : "export");
                break;
            case TagCode::ImportAssets:
            case TagCode::ImportAssets2:
                if (all) {
                    start(indent, "from ");
                    putQuoted(out_, r.cstring());
                    out_.put('\n');
                    // ImportAssets2 has two more bytes between the URL and the list of IDs.
                    if (tag.code == TagCode::ImportAssets2) r.skip(2);
                    namedIds(r, indent, "import");
                }
                break;
            case TagCode::DoAction:
                if (all || options_.actions) disassembleActions(r.rest(), r.absolute(), out_, indent);
                break;
            case TagCode::DoInitAction:
                if (all || options_.actions) {
                    // Skips the ID of the sprite this code initialises; the actions start after
                    // it.
                    r.u16();
                    disassembleActions(r.rest(), r.absolute(), out_, indent);
                }
                break;
            case TagCode::DefineButton:
                if (all || options_.actions) buttonActions(r, indent, false);
                break;
            case TagCode::DefineButton2:
                if (all || options_.actions) buttonActions(r, indent, true);
                break;
            case TagCode::DoABC:
            case TagCode::DoABCDefine:
                if (all || options_.actions) abc(r, tag.code, indent);
                break;
            case TagCode::DefineSceneAndFrameLabelData:
                if (all) scenes(r, indent);
                break;
            case TagCode::DefineSprite:
                // No option guards this, so frame ends and labels inside sprites are shown in
                // every dump.
                sprite(r, indent);
                break;
            default:
                break;
        }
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

    void fileAttributes(ByteReader& r, int indent) {
        std::uint32_t flags = r.u32();
        // Each set flag adds its own words: a value of 0x09 prints as 0x00000009, ActionScript 3,
        // use network.
        line(indent, "flags 0x%08" PRIx32 "%s%s%s%s", flags, flags & 0x08 ? ", ActionScript 3" : "",
             flags & 0x01 ? ", use network" : "", flags & 0x10 ? ", has metadata" : "",
             flags & 0x40 ? ", direct blit" : "");
    }

    // Prints only the fields the record holds. The file's version is passed to the reader along
    // with the tag code. A move that also names a character replaces the one at that depth.
    void placement(ByteReader& r, std::uint16_t code, int indent) {
        Placement p = readPlacement(r, code, version_);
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
        if (p.ratio) out_.printf(", ratio %u", unsigned(*p.ratio));
        if (p.clipDepth) out_.printf(", clip depth %u", unsigned(*p.clipDepth));
        if (p.blendMode) out_.printf(", blend mode %u", unsigned(*p.blendMode));
        if (p.hasFilters) out_.put(", filters");
        out_.put('\n');
        // With placements alone the summary line is enough; the handlers' code needs the actions
        // or the details option.
        if (!(options_.tagDetails || options_.actions)) return;
        for (const ClipAction& a : p.clipActions) {
            line(indent, "on events 0x%08" PRIx32 "%s:", a.events, a.keyCode ? " (key press)" : "");
            disassembleActions(a.actions, a.actionsOffset, out_, indent + 1);
        }
    }

    // The text and variable name come last, so each optional field before them must be stepped
    // over in the stored order, even though none of them is printed.
    void editText(ByteReader& r, int indent) {
        r.u16();
        readRect(r);
        std::uint8_t flags = r.u8(), flags2 = r.u8();
        // As an example, flags of 0x85 with flags2 of 0 mean font, colour and initial text: 2
        // bytes of font ID, 2 of height and 4 of colour are passed before the variable name, and
        // the text follows it.
        if (flags & 0x01) r.u16();
        if (flags2 & 0x80) r.cstring();
        // The height is present with either kind of font reference, by ID or by class name.
        if (flags & 0x01 || flags2 & 0x80) r.u16();
        if (flags & 0x04) readRgba(r);
        if (flags & 0x02) r.u16();
        // The layout block has a fixed size: one byte for alignment and two each for left margin,
        // right margin, indent and leading.
        if (flags2 & 0x20) r.skip(9);
        std::string_view variable = r.cstring();
        start(indent, "variable ");
        putQuoted(out_, variable);
        if (flags & 0x80) {
            out_.put(", text ");
            putQuoted(out_, r.cstring());
        }
        out_.put(flags2 & 0x02 ? " (html)\n" : "\n");
    }

    // Exports, symbol classes and imports share this layout, a count followed by pairs of ID and
    // string; `what` only sets the first word of each line.
    void namedIds(ByteReader& r, int indent, const char* what) {
        unsigned count = r.u16();
        for (unsigned i = 0; i < count; ++i) {
            unsigned id = r.u16();
            out_.indent(indent);
            out_.printf("%s %u ", what, id);
            putQuoted(out_, r.cstring());
            out_.put('\n');
        }
    }

    // The older button has one block of actions after its records, while the newer one has a chain
    // of blocks, each with its own conditions.
    void buttonActions(ByteReader& r, int indent, bool v2) {
        r.u16();
        if (!v2) {
            // A zero byte ends the records. Otherwise the byte was the record's flags, and 4 bytes
            // of character ID and depth follow. The matrix is packed in bits and has no fixed
            // length, so it must be decoded to find the next record.
            while (r.u8() != 0) {  // skip the button records
                r.skip(4);
                readMatrix(r);
            }
            disassembleActions(r.rest(), r.absolute(), out_, indent);
            return;
        }
        r.u8();
        const std::size_t actionOffset = r.u16();
        // An offset of 0 means the button has no actions; seeking with it would land on the offset
        // field itself.
        if (actionOffset == 0) return;
        // The field begins at byte 3, after the two-byte ID and the flags byte, so an offset of 20
        // leads to byte 23.
        r.seek(3 + actionOffset);  // the offset counts from its own field
        while (!r.atEnd()) {
            const std::size_t here = r.pos();
            std::uint16_t size = r.u16();
            std::uint16_t conditions = r.u16();
            // The size counts from its own field: a block at byte 23 with size 30 ends at byte 53,
            // and after 4 bytes of size and conditions 26 bytes of actions remain. Size 0 marks
            // the last block, which runs to the end of the tag.
            const std::size_t end = size ? here + size : r.size();
            // A size from 1 to 3 would end before the block's own header does, and the unsigned
            // subtraction below would wrap to a huge length.
            if (end < r.pos() || end > r.size()) r.fail("button condition action runs past the end of the tag");
            line(indent, "on conditions 0x%04x:", unsigned(conditions));
            // Taken before bytes() moves the reader on, so that the disassembler gets the position
            // where the actions begin.
            const std::uint64_t at = r.absolute();
            disassembleActions(r.bytes(end - r.pos()), at, out_, indent + 1);
            if (size == 0) break;
        }
    }

    // Only DoABC has flags and a name ahead of the bytecode; for DoABCDefine the whole body is
    // bytecode. The classes listed come from summarizeAbc, and its note, if there is one, follows
    // them in parentheses.
    void abc(ByteReader& r, std::uint16_t code, int indent) {
        std::string_view name;
        if (code == TagCode::DoABC) {
            std::uint32_t flags = r.u32();
            name = r.cstring();
            out_.indent(indent);
            out_.printf("flags 0x%" PRIx32 ", name ", flags);
            putQuoted(out_, name);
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
        if (!s.note.empty()) {
            start(indent + 1, "(");
            out_.put(s.note);
            out_.put(")\n");
        }
    }

    // Two tables follow each other, scenes and then frame labels, each with its own count and with
    // variable-length integers. The frame numbers are printed as stored, where the first frame is
    // 0, unlike the numbers in the lines that end a frame.
    void scenes(ByteReader& r, int indent) {
        std::uint32_t count = r.encodedU32();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t offset = r.encodedU32();
            out_.indent(indent);
            out_.printf("scene at frame %" PRIu32 " ", offset);
            putQuoted(out_, r.cstring());
            out_.put('\n');
        }
        count = r.encodedU32();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t frameNumber = r.encodedU32();
            out_.indent(indent);
            out_.printf("label at frame %" PRIu32 " ", frameNumber);
            putQuoted(out_, r.cstring());
            out_.put('\n');
        }
    }

    // Reads all the inner tags before printing any. If that reading fails, the error reaches the
    // tag call for the sprite itself.
    void sprite(ByteReader& r, int indent) {
        r.u16();
        unsigned frames = r.u16();
        if (options_.tagDetails) line(indent, "%u frames", frames);
        std::vector<Tag> inner;
        readTagStream(r, inner);
        Dumper nested(*this);
        // The copy starts with the outer timeline's count, so it is set back to 0. The outer count
        // stays as it was, because only the copy sees the sprite's frames.
        nested.frame = 0;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            TagCharacters chars;
            try {
                chars = findCharacters(inner[i], version_);
            } catch (const SwfError&) {
                // Already reported by the table when the file was read; show the tag without IDs.
            }
            // The same indent is right here: it is already one deeper than the sprite's heading.
            // The index counts within the sprite and starts again at 0.
            nested.tag(i, inner[i], TagSites{chars.defines, chars.refers}, indent);
        }
    }

    std::uint8_t version_;
    const DumpOptions& options_;
    TextOut& out_;
};

}  // namespace

// The real uncompressed size stands beside the declared length so that a difference between the
// two can be seen.
void dumpHeader(const Movie& movie, const std::string& fileName, TextOut& out) {
    const Header& h = movie.header;
    out.put("SWF ");
    putQuoted(out, fileName);
    out.printf(": version %u, %s (%s), %llu bytes uncompressed, declared %u\n", unsigned(h.version),
               containerSignature(h.container), containerName(h.container),
               static_cast<unsigned long long>(movie.uncompressedSize), unsigned(h.declaredLength));
    // A pixel is 20 twips, so a stage 11000 twips wide prints as 550 px; the corners stay in
    // twips.
    out.printf("stage %g x %g px (%d, %d)-(%d, %d) twips, %.2f fps, %u frames declared, %zu tags\n",
               h.stage.width() / 20.0, h.stage.height() / 20.0, h.stage.xMin, h.stage.yMin, h.stage.xMax, h.stage.yMax,
               h.framesPerSecond(), unsigned(h.frameCount), movie.tags.size());
    for (const std::string& w : movie.warnings) out.printf("warning: %s\n", w.c_str());
}

// The table must have an entry for each of the movie's tags, in the same order, since both are
// read with the same index.
void dumpTags(const Movie& movie, const CharacterTable& table, const DumpOptions& options, TextOut& out) {
    Dumper dumper(movie, options, out);
    for (std::size_t i = 0; i < movie.tags.size(); ++i) dumper.tag(i, movie.tags[i], table[i], 0);
    // This total leaves out frames inside sprites, so it can be compared with the frame count the
    // header declares.
    if (options.tagDetails) out.printf("%d frames in the tag stream\n", dumper.frame);
}

}  // namespace swf
