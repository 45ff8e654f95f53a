/*
 * Turns the bytes of a SWF file into a Movie. Both entry points hand their bytes, with a shared
 * owner, to readFileBytes, which checks the header, inflates a compressed file into a plain image
 * and parses header and tags from that image. The movie refers to the image instead of copying it,
 * so it also keeps the owner. Oddities that still allow reading become warnings in the movie; the
 * rest throws SwfError, to which the file name is added in one place.
 */
#include "reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "byte_reader.h"
#include "decompress.h"
#include "file_buffer.h"
#include "records.h"
#include "tag_facts.h"
#include "tag_stream.h"

namespace swf {

namespace {

constexpr std::size_t kHeaderSize = 8;  // signature, version, declared length
constexpr std::size_t kLzmaPrefix = 4 + 5;  // compressed length, LZMA properties

// Tells the container from the first letter of the signature: F for plain, C for zlib, Z for LZMA.
// The length check has to come first, as three bytes are indexed.
Container containerOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3) throw SwfError("the file is too short to be a SWF file (" + std::to_string(bytes.size()) + " bytes)", ErrorPlace::at(0));
    if (bytes[1] == 'W' && bytes[2] == 'S') {
        if (bytes[0] == 'F') return Container::Uncompressed;
        if (bytes[0] == 'C') return Container::Zlib;
        if (bytes[0] == 'Z') return Container::Lzma;
    }
    throw SwfError("not a SWF file (unknown signature)", ErrorPlace::at(0));
}

// Puts a little-endian number together byte by byte, whatever the machine's own order or
// alignment. The bytes 00 01 00 00 give 256.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}


// Checks what the first bytes state; returns the container.
Container checkHeader(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    // The signature is judged before the full header length, so five bytes of plain text are
    // reported as no SWF file and not as a cut-off one.
    const Container container = containerOf(bytes);
    // The version and declared length below are read by index and need these eight bytes.
    if (bytes.size() < kHeaderSize) throw SwfError("the file ends inside its header", ErrorPlace::at(bytes.size()));
    if (bytes[3] == 0) throw SwfError("version 0 is not a SWF version", ErrorPlace::at(3));
    const std::uint32_t declared = readU32(&bytes[4]);
    if (declared < kHeaderSize)
        throw SwfError("the declared file length (" + std::to_string(declared) + " bytes) is smaller than the header",
                       ErrorPlace::at(4));
    // Refuses on the stated length alone, before anything is inflated. The data may still turn out
    // longer than stated, so inflating gets the limit as well.
    if (declared > options.maxUncompressedSize)
        throw SwfError("the declared file length (" + std::to_string(declared) + " bytes) is over the limit of " +
                           std::to_string(options.maxUncompressedSize) + " bytes",
                       ErrorPlace::at(4));
    // A compressed file is not measured here, because its limit applies to the inflated size.
    if (container == Container::Uncompressed && bytes.size() > options.maxUncompressedSize)
        throw SwfError("the file is larger than the limit of " + std::to_string(options.maxUncompressedSize) + " bytes");
    return container;
}

// The uncompressed image of a compressed file, with an "FWS" header.
ImageBuffer decompressImage(std::span<const std::uint8_t> bytes, Container container, const ReadOptions& options,
                            std::vector<std::string>& warnings, ReadStats& stats) {
    const std::uint8_t version = bytes[3];
    // An unusual pairing of compression and version is only reported; the file is read all the
    // same.
    if (container == Container::Zlib && version < 6)
        warnings.push_back("zlib compression in a version " + std::to_string(version) + " file (players expect 6 or later)");
    if (container == Container::Lzma && version < 13)
        warnings.push_back("LZMA compression in a version " + std::to_string(version) +
                           " file (players expect 13 or later)");

    // Room for one byte past the limit, so that data over it is noticed.
    ImageBuffer image(options.maxUncompressedSize + 1, stats);
    // The image gets the header of a plain file with the version and declared length unchanged, so
    // parseImage handles every container alike and its offsets count from the start of the image.
    const std::uint8_t header[kHeaderSize] = {'F', 'W', 'S', version, bytes[4], bytes[5], bytes[6], bytes[7]};
    image.append(header);
    Decompressed result;
    try {
        if (container == Container::Zlib) {
            result = inflateZlib(bytes.subspan(kHeaderSize), image, options.maxUncompressedSize);
        } else {
            // LZMA data has nine more bytes ahead of it, a four-byte length and five property
            // bytes, so the stream starts at offset 17.
            if (bytes.size() < kHeaderSize + kLzmaPrefix)
                throw SwfError("the file ends inside its LZMA header", ErrorPlace::at(bytes.size()));
            const std::uint32_t compressedLength = readU32(&bytes[kHeaderSize]);
            auto stream = bytes.subspan(kHeaderSize + kLzmaPrefix);
            // The stated length is only compared. The stream handed on is whatever the file holds
            // after the prefix.
            if (compressedLength != stream.size())
                warnings.push_back("the LZMA header states " + std::to_string(compressedLength) +
                                   " compressed bytes, the file holds " + std::to_string(stream.size()));
            result = inflateLzma(bytes.subspan(kHeaderSize + 4, 5), stream, image, options.maxUncompressedSize);
        }
    } catch (const SwfError& e) {
        throw e.within(ErrorPlace::at(kHeaderSize));
    }
    // A stream cut short is not an error: what was inflated so far is returned, and its tags can
    // still be parsed.
    if (!result.complete) warnings.push_back("the compressed data stops before the end of its stream");
    return image;
}

// Reads header and tags from an uncompressed image that `storage` keeps alive.
Movie parseImage(Container container, std::shared_ptr<const void> storage, std::span<const std::uint8_t> data,
                 std::vector<std::string> warnings, const ReadOptions& options) {
    Movie movie;
    movie.warnings = std::move(warnings);
    // The image and what is read from it point into this storage, so the movie has to hold it for
    // as long as they are used.
    movie.storage = std::move(storage);
    movie.image = data;
    movie.uncompressedSize = data.size();

    Header& h = movie.header;
    h.container = container;
    // Needs at least eight bytes of data: checkHeader demands them of a plain file, and
    // decompressImage writes them itself.
    h.version = data[3];
    h.declaredLength = readU32(&data[4]);
    // The real size is what counts from here on; a different declared length only causes a
    // warning.
    if (h.declaredLength != data.size())
        movie.warnings.push_back("the header declares " + std::to_string(h.declaredLength) +
                                 " bytes, the uncompressed file has " + std::to_string(data.size()));

    // The second argument is the position of the first byte, so that errors give places counted
    // from the start of the image and not from the end of the fixed header.
    ByteReader r(data.subspan(kHeaderSize), kHeaderSize);
    try {
        h.stage = readRect(r);
        h.frameRate = r.u16();
        h.frameCount = r.u16();
    } catch (const SwfError& e) {
        // A failure in any of the three reads gets the same wording, with the original reason and
        // place kept.
        throw SwfError("the file ends inside its header (" + e.reason() + ")", e.place());
    }

    TagStreamResult stream = readTagStream(r, movie.tags, {options.maxTags, options.stats});
    movie.endTagPresent = stream.endTagPresent;
    if (!stream.endTagPresent) movie.warnings.push_back("the tag stream has no End tag");
    if (stream.trailingBytes)
        movie.warnings.push_back(std::to_string(stream.trailingBytes) + " bytes after the End tag are ignored");
    return movie;
}

Movie readFileBytes(std::shared_ptr<const void> storage, std::span<const std::uint8_t> bytes,
                    const ReadOptions& options) {
    try {
        ReadStats unused;
        // Callers may leave out the statistics; a local object then takes the numbers, so the code
        // below needs no null checks.
        ReadStats& stats = options.stats ? *options.stats : unused;
        stats.dataBytes = bytes.size();
        const Container container = checkHeader(bytes, options);
        // A plain file is its own image: nothing is copied, and the owner of its bytes passes to
        // the movie.
        if (container == Container::Uncompressed) return parseImage(container, std::move(storage), bytes, {}, options);
        std::vector<std::string> warnings;
        ImageBuffer image = decompressImage(bytes, container, options, warnings, stats);
        // Gives up this hold before parsing, so that the compressed bytes need not stay in memory
        // beside the image. From here on `bytes` must not be read.
        storage.reset();  // the compressed bytes are no longer needed
        std::span<const std::uint8_t> data;
        // Sets `data` to the finished image and returns the owner that keeps it alive.
        auto owner = image.release(data);
        return parseImage(container, std::move(owner), data, std::move(warnings), options);
    } catch (const SwfError& e) {
        throw e.within(ErrorPlace::inFile(options.fileName));
    }
}

}  // namespace

// The vector moves into a shared owner, which a plain movie goes on holding after this call
// returns.
Movie readMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(fileBytes));
    return readFileBytes(owned, *owned, options);
}

// Takes the options by value so that an empty name can be replaced by the path, which errors then
// show.
Movie readMovieFile(const std::string& path, ReadOptions options) {
    if (options.fileName.empty()) options.fileName = path;
    FileBytes file = readWholeFile(path, options.maxUncompressedSize);
    // Moving the owner does not move the bytes, so the view of them passed along still holds.
    return readFileBytes(std::move(file.storage), file.bytes, options);
}

}  // namespace swf
