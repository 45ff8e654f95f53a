// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a SWF file: header, tag records and the End tag, uncompressed or zlib-compressed.
// The writer streams into a sink; the declared length is computed before the first byte.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "base/progress.h"
#include "file/movie.h"

namespace swf {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    virtual void finish() {}
};

class VectorSink : public ByteSink {
public:
    void write(std::span<const std::uint8_t> bytes) override { out.insert(out.end(), bytes.begin(), bytes.end()); }
    std::vector<std::uint8_t> out;
};

// Writes to an open file; throws SwfError when the file cannot be written. The system is asked to
// start writing each further 16 MiB to the disk at once, so that the wait for the whole file to be
// on the disk at the end (the output is synced before it takes its name) is short.
class FileSink : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    void write(std::span<const std::uint8_t> bytes) override;
    void finish() override;

private:
    std::FILE* file_;
    std::uint64_t written_ = 0, handedOver_ = 0;
};

// New character IDs to write over tag bodies as they go out: tag k gets
// sites[firstSite[k] .. firstSite[k + 1]), sorted by offset. Empty: bodies as they are.
struct IdOverwrites {
    std::span<const IdSite> sites;
    std::span<const std::uint32_t> firstSite;
};

struct WriteOptions {
    Container container = Container::Uncompressed;  // Uncompressed or Zlib
    bool recomputeFrameCount = false;               // count the ShowFrame tags instead of keeping the header's
    int zlibLevel = 1;     // 0 to 12; 1 costs the least time, and higher levels gain a few percent
    unsigned threads = 0;  // that compress (0: one per core); the bytes written are the same for any
    IdOverwrites overwrites;
    // Hears Progress::Step::Written with the uncompressed bytes handed on so far: 0 before the
    // first tag, then about every hundredth of the total, and the total once the sink is finished.
    ProgressCallback progress;
};

// Writes header, tags and a closing End tag. Returns the uncompressed length written.
std::uint64_t writeMovie(const Header& header, std::span<const Tag> tags, ByteSink& sink,
                         const WriteOptions& options = {});

std::vector<std::uint8_t> writeMovieToBytes(const Header& header, std::span<const Tag> tags,
                                            const WriteOptions& options = {});

// Whether a written file is compressed: like its inputs (zlib when any input is compressed), or
// always, or never.
enum class Compression { LikeInputs, Always, Never };

// Players read zlib-compressed files from version 6 on.
inline constexpr std::uint8_t kFirstZlibVersion = 6;

// The container to write. With LikeInputs, a version asked for below 6 keeps the file
// uncompressed, as compression would need a later version.
Container chooseOutputContainer(Compression choice, std::span<const Container> inputs,
                                std::optional<std::uint8_t> askedVersion = {});

// The version to write in the container: at least 6 for zlib, else the version as it is.
std::uint8_t versionForContainer(Container container, std::uint8_t version);

class ByteWriter;

// Appends a tag record: a short header when the body fits one and longHeader is not asked for.
void appendTagRecord(ByteWriter& w, std::uint16_t code, std::span<const std::uint8_t> body, bool longHeader = false);

// Size of a tag record with its header as the writer will write it.
std::uint64_t tagRecordSize(const Tag& tag);

}  // namespace swf
