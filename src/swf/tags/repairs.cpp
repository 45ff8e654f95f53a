// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/repairs.h"

#include <memory>
#include <optional>
#include <string>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "file/sprite_head.h"
#include "file/writer.h"
#include "tags/place_object.h"
#include "tags/tag_facts.h"

namespace swf {

namespace {

// The bodies that repairs rebuilt, kept alive with the image the other tags point into.
struct RepairedImage {
    std::shared_ptr<const void> image;
    std::vector<std::uint8_t> bodies;  // one after another; tags point into it
};

std::string clipActionNote(const ClipActionRepair& repair, std::uint16_t code, std::uint64_t offset) {
    std::string note = "the clip-action list of " + std::string(tagName(code)) + " at byte " + std::to_string(offset) +
                       " " + repair.problem + "; the placement was kept ";
    if (repair.keptEvents == 0) return note + "without it";
    return note + "with its " + std::to_string(repair.keptEvents) + " whole event" +
           (repair.keptEvents == 1 ? "" : "s");
}

// The body of a placement with its clip-action list repaired, or nothing when it needs none.
// A placement that cannot be read before its clip actions is left as it is: the character
// table reports it, as for any tag too short for its structure.
std::optional<ClipActionRepair> repairedPlacement(std::span<const std::uint8_t> body, std::uint16_t code,
                                                  std::uint8_t version) {
    try {
        return repairClipActions(body, code, version);
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

// A sprite's body rebuilt when its last inner tag runs past the end of the sprite (left out, as a
// player stops at the end of the sprite's data, and an End tag put in its place) or a placement
// inside it has a broken clip-action list; nothing when it needs neither. Anything else wrong
// inside is left for the character table to report, and then no repair is said.
std::optional<std::vector<std::uint8_t>> repairedSprite(const Tag& sprite, std::uint8_t version,
                                                        std::vector<std::string>& warnings) {
    std::vector<std::string> notes;
    ByteReader r(sprite.body, sprite.bodyOffset());
    if (!spriteHeadOf(sprite.body)) return std::nullopt;
    readSpriteHead(r);
    std::vector<std::uint8_t> out;
    std::size_t copied = 0;  // bytes of the old body already in out, once something changed
    bool changed = false;
    auto copyUpTo = [&](std::size_t end) {
        out.insert(out.end(), sprite.body.begin() + long(copied), sprite.body.begin() + long(end));
        copied = end;
    };
    const std::string where = "inside the sprite at byte " + std::to_string(sprite.offset) + ", ";
    while (!r.atEnd()) {
        const std::size_t start = r.pos();
        if (r.remaining() < 2) return std::nullopt;
        const std::uint16_t codeAndLength = r.u16();
        const std::uint16_t code = codeAndLength >> 6;
        std::uint32_t length = codeAndLength & 0x3F;
        const bool longHeader = length == 0x3F;
        if (longHeader) {
            if (r.remaining() < 4) return std::nullopt;
            length = r.u32();
        }
        if (length > r.remaining()) {
            notes.push_back(where + "the last tag (" + std::string(tagName(code)) + " at byte " +
                            std::to_string(sprite.bodyOffset() + start) +
                            ") runs past the end of the sprite; it was left out");
            copyUpTo(start);
            out.push_back(0);  // End
            out.push_back(0);
            warnings.insert(warnings.end(), notes.begin(), notes.end());
            return out;
        }
        const std::span<const std::uint8_t> body = r.bytes(length);
        if (code == TagCode::End) break;
        if (!mayCarryClipActions(code)) continue;
        if (auto repair = repairedPlacement(body, code, version)) {
            notes.push_back(where + clipActionNote(*repair, code, sprite.bodyOffset() + start));
            copyUpTo(start);
            copied = r.pos();
            ByteWriter record;
            appendTagRecord(record, code, repair->body, longHeader);
            out.insert(out.end(), record.buffer().begin(), record.buffer().end());
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    copyUpTo(sprite.body.size());
    warnings.insert(warnings.end(), notes.begin(), notes.end());
    return out;
}

}  // namespace

void repairStructures(Movie& movie, ReadStats* stats) {
    struct Rebuilt {
        std::size_t tag, start, size;
    };
    std::vector<Rebuilt> rebuilt;
    auto store = std::make_shared<RepairedImage>();
    auto keep = [&](std::size_t index, const std::vector<std::uint8_t>& body) {
        rebuilt.push_back({index, store->bodies.size(), body.size()});
        auto append = [&] { store->bodies.insert(store->bodies.end(), body.begin(), body.end()); };
        if (stats)
            stats->grow(store->bodies, append);
        else
            append();
    };
    const std::uint8_t version = movie.header.version;
    for (std::size_t i = 0; i < movie.tags.size(); ++i) {
        const Tag& tag = movie.tags[i];
        if (mayCarryClipActions(tag.code)) {
            if (auto repair = repairedPlacement(tag.body, tag.code, version)) {
                movie.warnings.push_back(clipActionNote(*repair, tag.code, tag.offset));
                keep(i, repair->body);
            }
        } else if (tag.code == TagCode::DefineSprite) {
            if (auto body = repairedSprite(tag, version, movie.warnings)) keep(i, *body);
        }
    }
    if (rebuilt.empty()) return;
    for (const Rebuilt& b : rebuilt)
        movie.tags[b.tag].body = std::span<const std::uint8_t>(store->bodies).subspan(b.start, b.size);
    store->image = std::move(movie.storage);
    movie.storage = std::move(store);
}

}  // namespace swf
