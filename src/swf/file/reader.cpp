// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/tag_codes.h"
#include "file/decompress.h"
#include "file/file_buffer.h"
#include "file/rect.h"
#include "file/tag_stream.h"

namespace swf {

namespace {

constexpr std::size_t kHeaderSize = 8;      // signature, version, declared length
constexpr std::size_t kLzmaPrefix = 4 + 5;  // compressed length, LZMA properties

Container containerOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3)
        throw SwfError("the file is too short to be a SWF file (" + std::to_string(bytes.size()) + " bytes)",
                       ErrorPlace::at(0));
    if (bytes[1] == 'W' && bytes[2] == 'S') {
        if (bytes[0] == 'F') return Container::Uncompressed;
        if (bytes[0] == 'C') return Container::Zlib;
        if (bytes[0] == 'Z') return Container::Lzma;
    }
    throw SwfError("not a SWF file (unknown signature)", ErrorPlace::at(0));
}

// Checks what the first bytes state; returns the container.
Container checkHeader(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    const Container container = containerOf(bytes);
    if (bytes.size() < kHeaderSize) throw SwfError("the file ends inside its header", ErrorPlace::at(bytes.size()));
    if (bytes[3] == 0) throw SwfError("version 0 is not a SWF version", ErrorPlace::at(3));
    // A declared length below the header (0 from writers that never fill it in) is corrected
    // once the data is there, like any length smaller than the data. Not in an LZMA file: there
    // it is the size a player unpacks the stream to, and below the header that is nothing.
    const std::uint32_t declared = u32At(bytes, 4);
    if (declared < kHeaderSize && container == Container::Lzma)
        throw SwfError("the declared file length (" + std::to_string(declared) +
                           " bytes) is smaller than the header, so the LZMA stream unpacks to nothing",
                       ErrorPlace::at(4));
    if (declared > options.maxUncompressedSize)
        throw SwfError("the declared file length (" + std::to_string(declared) + " bytes) is over the limit of " +
                           std::to_string(options.maxUncompressedSize) + " bytes",
                       ErrorPlace::at(4));
    if (container == Container::Uncompressed && bytes.size() > options.maxUncompressedSize)
        throw SwfError("the file is larger than the limit of " + std::to_string(options.maxUncompressedSize) +
                       " bytes");
    return container;
}

// The uncompressed image of a compressed file, with an "FWS" header.
ImageBuffer decompressImage(std::span<const std::uint8_t> bytes, Container container, const ReadOptions& options,
                            std::vector<std::string>& warnings, ReadStats& stats) {
    const std::uint8_t version = bytes[3];
    if (container == Container::Zlib && version < 6)
        warnings.push_back("zlib compression in a version " + std::to_string(version) +
                           " file (players expect 6 or later)");
    if (container == Container::Lzma && version < 13)
        warnings.push_back("LZMA compression in a version " + std::to_string(version) +
                           " file (players expect 13 or later)");

    // Room for one byte past the limit, so that data over it is noticed.
    ImageBuffer image(options.maxUncompressedSize + 1, stats, options.claim);
    const std::uint8_t header[kHeaderSize] = {'F', 'W', 'S', version, bytes[4], bytes[5], bytes[6], bytes[7]};
    image.append(header);
    Decompressed result;
    try {
        if (container == Container::Zlib) {
            result = inflateZlib(bytes.subspan(kHeaderSize), image, options.maxUncompressedSize, u32At(bytes, 4));
        } else {
            if (bytes.size() < kHeaderSize + kLzmaPrefix)
                throw SwfError("the file ends inside its LZMA header", ErrorPlace::at(bytes.size()));
            const std::uint32_t compressedLength = u32At(bytes, kHeaderSize);
            auto stream = bytes.subspan(kHeaderSize + kLzmaPrefix);
            if (compressedLength != stream.size())
                warnings.push_back("the LZMA header states " + std::to_string(compressedLength) +
                                   " compressed bytes, the file holds " + std::to_string(stream.size()));
            result = inflateLzma(bytes.subspan(kHeaderSize + 4, 5), stream, image, options.maxUncompressedSize);
        }
    } catch (const SwfError& e) {
        throw e.within(ErrorPlace::at(kHeaderSize));
    }
    if (!result.complete) warnings.push_back("the compressed data stops before the end of its stream");
    return image;
}

// Reads header and tags from an uncompressed image that `storage` keeps alive.
Movie parseImage(Container container, std::shared_ptr<const void> storage, std::span<const std::uint8_t> data,
                 std::vector<std::string> warnings, const ReadOptions& options) {
    Movie movie;
    movie.warnings = std::move(warnings);
    movie.storage = std::move(storage);
    movie.image = data;
    movie.uncompressedSize = data.size();

    Header& h = movie.header;
    h.container = container;
    h.version = data[3];
    h.declaredLength = u32At(data, 4);
    // Less data than declared: the file was cut off on its way here, and what is missing is
    // real content. More data than declared: the writer mis-measured the file; players read all
    // of it, and so the length is corrected.
    const bool shorterThanDeclared = h.declaredLength > data.size();
    if (shorterThanDeclared) {
        movie.warnings.push_back("the header declares " + std::to_string(h.declaredLength) +
                                 " bytes, the uncompressed file has " + std::to_string(data.size()));
    } else if (h.declaredLength < data.size() && data.size() <= UINT32_MAX) {
        movie.warnings.push_back("the header declares " + std::to_string(h.declaredLength) + " bytes, less than the " +
                                 std::to_string(data.size()) + " the file holds; the length was corrected");
        h.declaredLength = std::uint32_t(data.size());
    }

    ByteReader r(data.subspan(kHeaderSize), kHeaderSize);
    try {
        h.stage = readRect(r);
        h.frameRate = Fixed8::fromRaw(r.u16());
        h.frameCount = r.u16();
    } catch (const SwfError& e) {
        throw SwfError("the file ends inside its header (" + e.reason() + ")", e.place());
    }

    TagStreamLimits limits{options.maxTags, options.stats};
    // A last tag running past the end of a file that holds all its header declares is a length
    // its writer got wrong: a player stops at the end of the data. In a file cut off on its way
    // here the same overrun means lost content, and the file is refused as unreadable.
    limits.leaveOutCutLastTag = !shorterThanDeclared;
    TagStreamResult stream = readTagStream(r, movie.tags, limits);
    movie.endTagPresent = stream.endTagPresent;
    if (stream.cutLastTag) {
        const CutTag& cut = *stream.cutLastTag;
        // The End tag that is missing then goes without saying.
        movie.warnings.push_back("the last tag (" + std::string(tagName(cut.code)) + " at byte " +
                                 std::to_string(cut.offset) + ", " + std::to_string(cut.length) + " bytes stated, " +
                                 std::to_string(cut.present) +
                                 " present) runs past the end of the data; it was left out");
    } else if (!stream.endTagPresent) {
        movie.warnings.push_back("the tag stream has no End tag");
    }
    if (stream.trailingBytes)
        movie.warnings.push_back(std::to_string(stream.trailingBytes) + " bytes after the End tag are ignored");
    return movie;
}

}  // namespace

Movie readMovieBytesAsStored(std::shared_ptr<const void> storage, std::span<const std::uint8_t> bytes,
                             const ReadOptions& options) {
    try {
        ReadStats unused;
        ReadStats& stats = options.stats ? *options.stats : unused;
        stats.dataBytes = bytes.size();
        const Container container = checkHeader(bytes, options);
        if (container == Container::Uncompressed) return parseImage(container, std::move(storage), bytes, {}, options);
        std::vector<std::string> warnings;
        ImageBuffer image = decompressImage(bytes, container, options, warnings, stats);
        storage.reset();  // the compressed bytes are no longer needed
        std::span<const std::uint8_t> data;
        auto owner = image.release(data);
        return parseImage(container, std::move(owner), data, std::move(warnings), options);
    } catch (const SwfError& e) {
        throw e.within(ErrorPlace::inFile(options.fileName));
    }
}

Movie readMovieAsStored(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(fileBytes));
    return readMovieBytesAsStored(owned, *owned, options);
}

Movie readMovieFileAsStored(const std::string& path, ReadOptions options) {
    if (options.fileName.empty()) options.fileName = path;
    FileBytes file = readWholeFile(path, options.maxUncompressedSize);
    return readMovieBytesAsStored(std::move(file.storage), file.bytes, options);
}

}  // namespace swf
