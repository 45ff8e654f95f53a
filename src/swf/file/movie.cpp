// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/movie.h"

#include "base/tag_codes.h"

namespace swf {

namespace {

// Maps a container kind to its three-letter signature or readable name by searching one table, and
// counts the frames of a tag list. A kind missing from the table makes the public lookups return
// "?" instead of passing on the null pointer.
struct ContainerNaming {
    Container container;
    const char* signature;
    const char* name;
};

constexpr ContainerNaming kContainers[] = {
    {Container::Uncompressed, "FWS", "uncompressed"},
    {Container::Zlib, "CWS", "zlib"},
    {Container::Lzma, "ZWS", "LZMA"},
};

const ContainerNaming* namingOf(Container c) {
    for (const ContainerNaming& naming : kContainers)
        if (naming.container == c) return &naming;
    return nullptr;
}

}  // namespace

const char* containerSignature(Container c) {
    const ContainerNaming* naming = namingOf(c);
    return naming ? naming->signature : "?";
}

const char* containerName(Container c) {
    const ContainerNaming* naming = namingOf(c);
    return naming ? naming->name : "?";
}

std::size_t countFrames(std::span<const Tag> tags) {
    std::size_t frames = 0;
    // The comparison adds 1 or 0: three tags of which two are ShowFrame give 2.
    for (const Tag& t : tags) frames += t.code == TagCode::ShowFrame;
    return frames;
}

std::size_t Movie::frameCountFromTags() const { return countFrames(tags); }

}  // namespace swf
