/*
 * Cuts a run of bytes into tag records, one after another, and appends them to the caller's list.
 * Each turn of the loop reads a header, takes as many body bytes as it announces and then either
 * stops at an End tag or stores the record. An ErrorPlace filled in along the way lets a failure
 * say which tag it met.
 */
#include "tag_stream.h"

#include "tag_facts.h"

namespace swf {

TagStreamResult readTagStream(ByteReader& r, std::vector<Tag>& tags, TagStreamLimits limits) {
    TagStreamResult result;
    std::size_t index = 0;
    while (!r.atEnd()) {
        const std::uint64_t start = r.absolute();
        ErrorPlace place = ErrorPlace::at(start);
        place.tagIndex = index;
        // Checked here rather than left to the reader, so that the error carries the tag's index
        // and start.
        if (r.remaining() < 2) throw SwfError("the data ends inside a tag header", place);
        std::uint16_t codeAndLength = r.u16();
        Tag tag;
        tag.code = codeAndLength >> 6;
        tag.offset = start;
        place.tagCode = tag.code;
        // The low 6 bits hold the length and the upper 10 the code: 0x0085 is code 2 with 5 bytes.
        // The value 63 means that a 32-bit length follows, so 0x00BF is code 2 in the long form.
        std::uint32_t length = codeAndLength & 0x3F;
        if (length == 0x3F) {
            if (r.remaining() < 4) throw SwfError("the data ends inside a long tag header", place);
            length = r.u32();
            tag.longHeader = true;
        }
        if (length > r.remaining())
            throw SwfError("the tag's length (" + std::to_string(length) + " bytes) runs past the end of the data (" +
                               std::to_string(r.remaining()) + " bytes left)",
                           place);
        tag.body = r.bytes(length);
        // Tested after the body was taken, so a body on the End tag itself does not count as
        // trailing bytes.
        if (tag.code == TagCode::End) {
            result.endTagPresent = true;
            result.trailingBytes = r.remaining();
            return result;
        }
        // Counts what the list already held on entry too, whereas index starts at 0 for each call.
        // With a limit of 3, three tags and an End tag pass.
        if (limits.maxTags && tags.size() >= limits.maxTags)
            throw SwfError("more than " + std::to_string(limits.maxTags) + " tags, the most accepted", place);
        if (limits.stats)
            limits.stats->grow(tags, [&] { tags.push_back(tag); });
        else
            tags.push_back(tag);
        ++index;
    }
    // Running out of data without an End tag is no error; endTagPresent stays false.
    return result;
}

}  // namespace swf
