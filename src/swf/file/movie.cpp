#include "file/movie.h"

#include "base/tag_codes.h"

namespace swf {

const char* containerSignature(Container c) {
    switch (c) {
        case Container::Uncompressed: return "FWS";
        case Container::Zlib: return "CWS";
        case Container::Lzma: return "ZWS";
    }
    return "?";
}

const char* containerName(Container c) {
    switch (c) {
        case Container::Uncompressed: return "uncompressed";
        case Container::Zlib: return "zlib";
        case Container::Lzma: return "LZMA";
    }
    return "?";
}

std::size_t countFrames(std::span<const Tag> tags) {
    std::size_t frames = 0;
    for (const Tag& t : tags) frames += t.code == TagCode::ShowFrame;
    return frames;
}

std::size_t Movie::frameCountFromTags() const { return countFrames(tags); }

}  // namespace swf
