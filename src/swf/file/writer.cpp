// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/writer.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/byte_writer.h"
#include "base/error.h"
#include "base/tag_codes.h"
#include "file/parallel_deflate.h"
#include "file/rect.h"

namespace swf {

namespace {

// Turns a header and a list of tags into a SWF file that streams through a ByteSink. writeMovie
// adds up the size of every record first, because the total stands in the file's first eight
// bytes; it sends those bytes plain and the rest through a deflating sink when zlib is asked for.
// The size sum and the records themselves both take the header form from this one test, which
// keeps the declared length equal to what goes out. Container and version are chosen by separate
// functions, whose results the caller passes in.
bool needsLongHeader(const Tag& tag) { return tag.longHeader || tag.body.size() >= 0x3F; }

void appendTagHeader(ByteWriter& w, std::uint16_t code, std::size_t length, bool longHeader) {
    // A length field of 0x3F marks the long form, so 62 bytes is the largest body a short header
    // can state. Code 2 with 5 bytes gives 2 << 6 | 5, or 0x85.
    if (longHeader || length >= 0x3F) {
        w.u16(std::uint16_t(code << 6 | 0x3F));
        w.u32(std::uint32_t(length));
    } else {
        w.u16(std::uint16_t(code << 6 | length));
    }
}

}  // namespace

void FileSink::write(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw SwfError(std::string("cannot write the output: ") + std::strerror(errno));
    written_ += bytes.size();
    constexpr std::uint64_t kHandOver = std::uint64_t(16) << 20;
    // The flush comes first because sync_file_range acts only on what the kernel has, not on
    // stdio's buffer. The offsets count from 0, so the file must be written from its start.
    if (written_ - handedOver_ >= kHandOver && std::fflush(file_) == 0) {
        // Only a request: where the file system cannot, the final sync writes it all.
        ::sync_file_range(fileno(file_), off64_t(handedOver_), off64_t(written_ - handedOver_), SYNC_FILE_RANGE_WRITE);
        handedOver_ = written_;
    }
}

// A write error can surface as late as this flush. The file is neither synced nor closed here;
// that stays with whoever opened it.
void FileSink::finish() {
    if (std::fflush(file_) != 0) throw SwfError(std::string("cannot write the output: ") + std::strerror(errno));
}

void appendTagRecord(ByteWriter& w, std::uint16_t code, std::span<const std::uint8_t> body, bool longHeader) {
    appendTagHeader(w, code, body.size(), longHeader);
    w.bytes(body);
}

// A long header is the 2-byte field plus a 4-byte length: a 10-byte body takes 12 bytes, or 16
// with longHeader set.
std::uint64_t tagRecordSize(const Tag& tag) { return (needsLongHeader(tag) ? 6 : 2) + tag.body.size(); }

std::uint64_t writeMovie(const Header& header, std::span<const Tag> tags, ByteSink& sink, const WriteOptions& options) {
    if (options.container == Container::Lzma) throw SwfError("writing LZMA-compressed files is not supported");

    ByteWriter head;
    appendRect(head, header.stage);
    std::size_t frames = header.frameCount;
    if (options.recomputeFrameCount) {
        frames = countFrames(tags);
        if (frames > 0xFFFF) throw SwfError("more than 65535 frames");
    }
    head.u16(header.frameRate.raw());
    head.u16(std::uint16_t(frames));

    // The 8 bytes are the signature (3), the version (1) and this length (4).
    std::uint64_t total = 8 + head.size() + 2;  // header, stage/rate/count, End tag
    for (const Tag& t : tags) {
        if (t.body.size() > UINT32_MAX) throw SwfError("a tag body larger than 4 GiB");
        total += tagRecordSize(t);
    }
    if (total > UINT32_MAX) throw SwfError("the file would be larger than 4 GiB");

    ByteWriter first;
    first.bytes(std::span(reinterpret_cast<const std::uint8_t*>(containerSignature(options.container)), 3));
    first.u8(header.version);
    first.u32(std::uint32_t(total));
    // Goes straight to the sink, since these eight bytes stay uncompressed in a zlib file as well.
    sink.write(first.buffer());

    std::unique_ptr<ParallelDeflateSink> zlib;
    if (options.container == Container::Zlib)
        zlib = std::make_unique<ParallelDeflateSink>(sink, options.zlibLevel, options.threads);
    ByteSink& body = zlib ? *zlib : sink;
    body.write(head.buffer());

    const IdOverwrites& overwrites = options.overwrites;
    // One entry more than there are tags, because the sites of tag k end where those of tag k + 1
    // begin.
    if (!overwrites.firstSite.empty() && overwrites.firstSite.size() != tags.size() + 1)
        throw SwfError("character ID overwrites do not match the tags");
    // Told in steps of a hundredth (64 KiB at least), so a large file says so a hundred times
    // and a small one no more than its size asks.
    const std::uint64_t progressStep = std::max<std::uint64_t>(total / 100, 64 * 1024);
    std::uint64_t handedOn = first.size() + head.size(), nextReport = progressStep;
    auto tell = [&](std::uint64_t done) {
        if (options.progress) options.progress({Progress::Step::Written, done, total});
    };
    tell(0);
    ByteWriter record;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        const Tag& t = tags[k];
        record.buffer().clear();
        appendTagHeader(record, t.code, t.body.size(), needsLongHeader(t));
        body.write(record.buffer());
        std::size_t written = 0;
        if (!overwrites.firstSite.empty()) {
            for (std::uint32_t s = overwrites.firstSite[k]; s < overwrites.firstSite[k + 1]; ++s) {
                const IdSite& site = overwrites.sites[s];
                // Sites must be in order and must not overlap, as the body goes out front to back.
                // With sites at 0 and 5, the output is an ID, body bytes 2 to 4, an ID, then the
                // body from byte 7.
                if (site.offset < written || site.offset + 2u > t.body.size())
                    throw SwfError("a character ID overwrite outside its tag");
                body.write(t.body.subspan(written, site.offset - written));
                const std::uint8_t id[2] = {std::uint8_t(site.id), std::uint8_t(site.id >> 8)};
                body.write(id);
                written = site.offset + 2u;
            }
        }
        body.write(t.body.subspan(written));
        // An overwrite replaces two bytes with two, so the record keeps the size counted in the
        // total.
        handedOn += tagRecordSize(t);
        if (handedOn >= nextReport && handedOn < total) {
            tell(handedOn);
            nextReport = handedOn + progressStep;
        }
    }
    static constexpr std::uint8_t kEnd[2] = {0, 0};
    body.write(kEnd);
    body.finish();
    // Told only after finish, so a listener that sees the total knows the sink has finished.
    tell(total);
    return total;
}

Container chooseOutputContainer(Compression choice, std::span<const Container> inputs,
                                std::optional<std::uint8_t> askedVersion) {
    if (choice == Compression::Always) return Container::Zlib;
    if (choice == Compression::Never) return Container::Uncompressed;
    if (askedVersion && *askedVersion < kFirstZlibVersion) return Container::Uncompressed;
    // An LZMA input counts as compressed and leads to zlib, the one compressed form writeMovie
    // writes. With no inputs the answer is uncompressed.
    const bool anyCompressed =
        std::any_of(inputs.begin(), inputs.end(), [](Container c) { return c != Container::Uncompressed; });
    return anyCompressed ? Container::Zlib : Container::Uncompressed;
}

std::uint8_t versionForContainer(Container container, std::uint8_t version) {
    // writeMovie writes the header's version as it is, so the caller has to put this result there.
    if (container == Container::Zlib) return std::max(version, kFirstZlibVersion);
    return version;
}

std::vector<std::uint8_t> writeMovieToBytes(const Header& header, std::span<const Tag> tags,
                                            const WriteOptions& options) {
    VectorSink sink;
    writeMovie(header, tags, sink, options);
    return std::move(sink.out);
}

}  // namespace swf
