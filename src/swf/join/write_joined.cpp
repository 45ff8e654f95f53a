// SPDX-License-Identifier: GPL-3.0-or-later
#include "join/write_joined.h"

namespace swf {

namespace {

// Settles the container, header version and ID overwrites of a joined movie, then hands it to the
// movie writer; a sink that discards its bytes lets the same path run without output.
class NoSink : public ByteSink {
public:
    void write(std::span<const std::uint8_t>) override {}
};

}  // namespace

std::uint64_t writeJoined(Combined& joined, Compression compression, ByteSink* sink, const ProgressCallback& progress) {
    WriteOptions options;
    options.container = chooseOutputContainer(compression, joined.inputContainers, joined.askedVersion);
    // Needs the container chosen above, and changes the caller's header even when there is no
    // sink.
    joined.header.version = versionForContainer(options.container, joined.header.version);
    options.recomputeFrameCount = true;
    options.overwrites = {joined.sites, joined.firstSite};
    options.progress = progress;
    if (!sink) {
        // Set after the version, which therefore still fits the container first chosen.
        options.container = Container::Uncompressed;  // compressing bytes that go nowhere only costs time
        NoSink nowhere;
        return writeMovie(joined.header, joined.tags, nowhere, options);
    }
    return writeMovie(joined.header, joined.tags, *sink, options);
}

std::vector<std::uint8_t> writeJoinedToBytes(Combined& joined, Compression compression) {
    VectorSink sink;
    writeJoined(joined, compression, &sink);
    // A member is not moved implicitly on return, so without the move the bytes would be copied.
    return std::move(sink.out);
}

}  // namespace swf
