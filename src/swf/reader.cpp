#include "reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "byte_reader.h"
#include "decompress.h"
#include "records.h"
#include "tag_facts.h"
#include "tag_stream.h"

namespace swf {

namespace {

constexpr std::size_t kHeaderSize = 8;  // signature, version, declared length
constexpr std::size_t kLzmaPrefix = 4 + 5;  // compressed length, LZMA properties

Container containerOf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 3) throw SwfError("the file is too short to be a SWF file (" + std::to_string(bytes.size()) + " bytes)", ErrorPlace::at(0));
    if (bytes[1] == 'W' && bytes[2] == 'S') {
        if (bytes[0] == 'F') return Container::Uncompressed;
        if (bytes[0] == 'C') return Container::Zlib;
        if (bytes[0] == 'Z') return Container::Lzma;
    }
    throw SwfError("not a SWF file (unknown signature)", ErrorPlace::at(0));
}

std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void warn(std::vector<std::string>* warnings, std::string text) {
    if (warnings) warnings->push_back(std::move(text));
}

}  // namespace

std::vector<std::uint8_t> uncompressedImage(std::vector<std::uint8_t> bytes, const ReadOptions& options,
                                            std::vector<std::string>* warnings) {
    const Container container = containerOf(bytes);
    if (bytes.size() < kHeaderSize)
        throw SwfError("the file ends inside its header", ErrorPlace::at(bytes.size()));
    const std::uint8_t version = bytes[3];
    if (version == 0) throw SwfError("version 0 is not a SWF version", ErrorPlace::at(3));
    const std::uint32_t declared = readU32(&bytes[4]);
    if (declared < kHeaderSize)
        throw SwfError("the declared file length (" + std::to_string(declared) + " bytes) is smaller than the header",
                       ErrorPlace::at(4));
    if (declared > options.maxUncompressedSize)
        throw SwfError("the declared file length (" + std::to_string(declared) + " bytes) is over the limit of " +
                           std::to_string(options.maxUncompressedSize) + " bytes",
                       ErrorPlace::at(4));

    if (container == Container::Uncompressed) {
        if (bytes.size() > options.maxUncompressedSize)
            throw SwfError("the file is larger than the limit of " + std::to_string(options.maxUncompressedSize) + " bytes");
        return bytes;
    }
    if (container == Container::Zlib && version < 6)
        warn(warnings, "zlib compression in a version " + std::to_string(version) + " file (players expect 6 or later)");
    if (container == Container::Lzma && version < 13)
        warn(warnings, "LZMA compression in a version " + std::to_string(version) + " file (players expect 13 or later)");

    std::vector<std::uint8_t> image;
    // Reserve by what is present, not by what the header claims.
    image.reserve(std::size_t(std::min<std::uint64_t>(declared, std::uint64_t(bytes.size()) * 4 + 4096)));
    image = {'F', 'W', 'S', version, bytes[4], bytes[5], bytes[6], bytes[7]};
    Decompressed result;
    try {
        if (container == Container::Zlib) {
            result = inflateZlib(std::span(bytes).subspan(kHeaderSize), image, options.maxUncompressedSize);
        } else {
            if (bytes.size() < kHeaderSize + kLzmaPrefix)
                throw SwfError("the file ends inside its LZMA header", ErrorPlace::at(bytes.size()));
            const std::uint32_t compressedLength = readU32(&bytes[kHeaderSize]);
            auto stream = std::span(bytes).subspan(kHeaderSize + kLzmaPrefix);
            if (compressedLength != stream.size())
                warn(warnings, "the LZMA header states " + std::to_string(compressedLength) +
                                   " compressed bytes, the file holds " + std::to_string(stream.size()));
            result = inflateLzma(std::span(bytes).subspan(kHeaderSize + 4, 5), stream, image,
                                 options.maxUncompressedSize);
        }
    } catch (const SwfError& e) {
        throw e.within(ErrorPlace::at(kHeaderSize));
    }
    if (!result.complete) warn(warnings, "the compressed data stops before the end of its stream");
    return image;
}

Movie readMovie(std::vector<std::uint8_t> fileBytes, const ReadOptions& options) {
    Movie movie;
    const ErrorPlace filePlace = ErrorPlace::inFile(options.fileName);
    try {
        const Container container = containerOf(fileBytes);
        auto image = std::make_shared<std::vector<std::uint8_t>>(
            uncompressedImage(std::move(fileBytes), options, &movie.warnings));
        const std::vector<std::uint8_t>& data = *image;
        movie.data = image;
        movie.uncompressedSize = data.size();

        Header& h = movie.header;
        h.container = container;
        h.version = data[3];
        h.declaredLength = readU32(&data[4]);
        if (h.declaredLength != data.size())
            movie.warnings.push_back("the header declares " + std::to_string(h.declaredLength) +
                                     " bytes, the uncompressed file has " + std::to_string(data.size()));

        ByteReader r(std::span<const std::uint8_t>(data).subspan(kHeaderSize), kHeaderSize);
        try {
            h.stage = readRect(r);
            h.frameRate = r.u16();
            h.frameCount = r.u16();
        } catch (const SwfError& e) {
            throw SwfError("the file ends inside its header (" + e.reason() + ")", e.place());
        }

        TagStreamResult stream = readTagStream(r, movie.tags, {options.maxTags});
        movie.endTagPresent = stream.endTagPresent;
        if (!stream.endTagPresent) movie.warnings.push_back("the tag stream has no End tag");
        if (stream.trailingBytes)
            movie.warnings.push_back(std::to_string(stream.trailingBytes) + " bytes after the End tag are ignored");
    } catch (const SwfError& e) {
        throw e.within(filePlace);
    }
    return movie;
}

Movie readMovieFile(const std::string& path, ReadOptions options) {
    if (options.fileName.empty()) options.fileName = path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw SwfError(std::string("cannot open the file: ") + std::strerror(errno), ErrorPlace::inFile(options.fileName));
    // Sized from the file system when it can tell, and grown in steps when it cannot (a pipe).
    std::vector<std::uint8_t> bytes;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        long size = std::ftell(file.get());
        std::rewind(file.get());
        if (size > 0) bytes.reserve(std::size_t(std::min<std::uint64_t>(std::uint64_t(size), options.maxUncompressedSize + 1)));
    }
    std::size_t used = 0;
    while (true) {
        if (bytes.size() == used) bytes.resize(std::max<std::size_t>(used + 64 * 1024, bytes.capacity()));
        std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, file.get());
        if (n == 0) break;
        used += n;
        // Uncompressed data never exceeds the limit; compressed data is far smaller.
        if (used > options.maxUncompressedSize)
            throw SwfError("the file is larger than the limit of " + std::to_string(options.maxUncompressedSize) + " bytes",
                           ErrorPlace::inFile(options.fileName));
    }
    bytes.resize(used);
    if (std::ferror(file.get())) throw SwfError(std::string("cannot read the file: ") + std::strerror(errno), ErrorPlace::inFile(options.fileName));
    return readMovie(std::move(bytes), options);
}

}  // namespace swf
