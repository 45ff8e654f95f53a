// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/tag_stream.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/tag_codes.h"
#include "file/sprite_head.h"

namespace swf {

namespace {

// Counts the records ahead without keeping them, so that the list is allocated once: growing it
// step by step would copy it over and over. Stops at the End tag, at anything malformed (the real
// pass reports it) or at `cap`.
std::size_t countRecords(std::span<const std::uint8_t> data, std::size_t cap) {
    std::size_t count = 0, pos = 0;
    // pos never passes the end of the data, so the subtraction cannot wrap; comparing what is
    // left, rather than pos plus a length, keeps it so for a huge stated length too.
    while (count < cap && data.size() - pos >= 2) {
        const std::uint16_t codeAndLength = u16At(data, pos);
        pos += 2;
        std::uint64_t length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            if (data.size() - pos < 4) break;
            length = u32At(data, pos);
            pos += 4;
        }
        if ((codeAndLength >> 6) == TagCode::End || length > data.size() - pos) break;
        pos += std::size_t(length);
        ++count;
    }
    return count;
}

}  // namespace

TagStreamResult readTagStream(ByteReader& r, std::vector<Tag>& tags, TagStreamLimits limits) {
    TagStreamResult result;
    // With a limit of 10 and 4 tags in the list already, at most 7 records are counted. The min
    // keeps the subtraction from wrapping when the list is already longer than the limit.
    const std::size_t cap = limits.maxTags ? limits.maxTags - std::min(limits.maxTags, tags.size()) + 1 : SIZE_MAX;
    const std::size_t ahead = countRecords(r.data().subspan(r.pos()), cap);
    if (limits.stats)
        limits.stats->grow(tags, [&] { tags.reserve(tags.size() + ahead); });
    else
        tags.reserve(tags.size() + ahead);

    // Counts this stream's records for error messages; tags may hold entries from before the call,
    // so its size would not do.
    std::size_t index = 0;
    // Data that ends exactly between two records ends the loop without an error, and endTagPresent
    // stays false.
    while (!r.atEnd()) {
        const std::uint64_t start = r.absolute();
        auto place = [&](std::optional<std::uint16_t> code) {
            ErrorPlace p = ErrorPlace::at(start);
            p.tagIndex = index;
            p.tagCode = code;
            return p;
        };
        if (r.remaining() < 2) throw SwfError("the data ends inside a tag header", place({}));
        std::uint16_t codeAndLength = r.u16();
        Tag tag;
        // The low 6 bits are the length and the rest the code: 0x0043 is code 1 with a body of 3
        // bytes.
        tag.code = codeAndLength >> 6;
        tag.offset = start;
        std::uint32_t length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            if (r.remaining() < 4) throw SwfError("the data ends inside a long tag header", place(tag.code));
            length = r.u32();
            // Kept even when the length would fit a short header, so that the writer can repeat
            // the form the file used.
            tag.longHeader = true;
        }
        // Tested before the End code, so an End tag whose body is cut short is reported as cut
        // too. The tags read before it stay in the list.
        if (length > r.remaining() && limits.leaveOutCutLastTag) {
            result.cutLastTag = CutTag{tag.code, start, length, r.remaining()};
            r.skip(r.remaining());
            return result;
        }
        if (length > r.remaining())
            throw SwfError("the tag's length (" + std::to_string(length) + " bytes) runs past the end of the data (" +
                               std::to_string(r.remaining()) + " bytes left)",
                           place(tag.code));
        tag.body = r.bytes(length);
        // Comes before the limit check, so exactly maxTags tags followed by an End tag are
        // accepted.
        if (tag.code == TagCode::End) {
            result.endTagPresent = true;
            result.trailingBytes = r.remaining();
            return result;
        }
        if (limits.maxTags && tags.size() >= limits.maxTags)
            throw SwfError("more than " + std::to_string(limits.maxTags) + " tags, the most accepted", place(tag.code));
        if (limits.stats)
            limits.stats->grow(tags, [&] { tags.push_back(tag); });
        else
            tags.push_back(tag);
        ++index;
    }
    return result;
}

std::vector<Tag> readSpriteTags(std::span<const std::uint8_t> body) {
    ByteReader r(body);
    // Moves the reader past the ID and frame count; the tag records start right after them.
    readSpriteHead(r);
    std::vector<Tag> inner;
    readTagStream(r, inner);
    return inner;
}

}  // namespace swf
