// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The value types shared by the reader and the writer: a file's header and its tag stream.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/units.h"
#include "file/rect.h"

namespace swf {

enum class Container { Uncompressed, Zlib, Lzma };  // "FWS", "CWS", "ZWS"

const char* containerSignature(Container c);
const char* containerName(Container c);

struct Header {
    Container container = Container::Uncompressed;
    std::uint8_t version = 0;
    std::uint32_t declaredLength = 0;  // the file length the header states (uncompressed)
    Rect stage;
    Fixed8 frameRate;  // frames per second
    std::uint16_t frameCount = 0;
};

// Where a character ID stands in a tag body, and which ID it is.
struct IdSite {
    std::uint32_t offset;  // byte offset of the 16-bit ID within the tag body
    std::uint16_t id;
    bool operator==(const IdSite&) const = default;
};

struct Tag {
    std::uint16_t code = 0;
    bool longHeader = false;   // kept so an unchanged file writes back byte for byte
    std::uint64_t offset = 0;  // absolute offset of the tag's record header in the uncompressed file
    std::span<const std::uint8_t> body;

    std::uint64_t bodyOffset() const { return offset + (longHeader ? 6 : 2); }
};

// A read file. The tags' bodies point into `image`, which the movie owns through `storage`;
// moving a Movie keeps them valid, copying is not allowed.
struct Movie {
    Header header;
    std::vector<Tag> tags;
    std::vector<std::string> warnings;
    bool endTagPresent = false;           // the stream closed with an End tag
    std::uint64_t uncompressedSize = 0;   // actual length of the uncompressed file
    std::span<const std::uint8_t> image;  // the uncompressed file, "FWS" header included
    std::shared_ptr<const void> storage;  // keeps `image` alive

    Movie() = default;
    Movie(Movie&&) = default;
    Movie& operator=(Movie&&) = default;
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    std::size_t frameCountFromTags() const;
};

// The frames a tag list plays: one per ShowFrame, whatever the header declares.
std::size_t countFrames(std::span<const Tag> tags);

}  // namespace swf
