// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/decompress.h"

#include <libdeflate.h>
#include <lzma.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/error.h"

namespace swf {

namespace {

constexpr std::size_t kChunk = 1 << 20;

void checkCap(const ImageBuffer& out, std::uint64_t maxOutput) {
    if (out.size() > maxOutput)
        throw SwfError("the uncompressed data is larger than the limit of " + std::to_string(maxOutput) + " bytes");
}

// The output is written front to back into reserved address space; taking it in huge pages where
// the system allows saves most of the page faults, which otherwise cost about as much as decoding.
constexpr std::uintptr_t kSmallPage = 4096;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

std::uintptr_t roundUp(std::uintptr_t n, std::uintptr_t page) { return (n + page - 1) & ~(page - 1); }

void preferHugePages(std::span<std::uint8_t> space) {
    const std::uintptr_t begin = roundUp(reinterpret_cast<std::uintptr_t>(space.data()), kHugePage);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(space.data() + space.size()) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // only advice
}

// Gives back the part of the last huge page past the data, so that each image holds no more
// memory than with small pages.
void releaseUnusedTail(ImageBuffer& out) {
    auto after = out.room(kHugePage);
    const std::uintptr_t data = reinterpret_cast<std::uintptr_t>(after.data());
    const std::uintptr_t begin = roundUp(data, kSmallPage);
    const std::uintptr_t end = std::min(roundUp(data, kHugePage), data + after.size()) & ~(kSmallPage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// The room the single call is offered first: what the header declares is left to decode, with a
// margin for a length its writer got a little wrong.
std::size_t firstRoom(std::uint64_t expected, std::size_t present) {
    const std::uint64_t left = expected > present ? expected - present : 0;
    return std::size_t(std::min<std::uint64_t>(left + left / 8 + kChunk, SIZE_MAX / 2));
}

// The room of the next call, after a stream held more than `tried`: twice as much, and at least
// four times the compressed bytes, which is more than most real data inflates to, so that a file
// whose length was left 0 is decoded again once, not at every doubling.
std::size_t nextRoom(std::size_t tried, std::size_t compressed) {
    const std::size_t most = SIZE_MAX / 4;
    return std::max(std::min(tried, most) * 2, std::min(compressed, most) * 4);
}

// Decodes the whole stream in one call, several times faster than zlib's inflate. The room offered
// is first what the header declares and then, for a stream that holds more (a declared length
// that is wrong, as in files whose writer left it 0), a larger one, decoded again from the start,
// up to one byte past the cap; so the declared length bounds only the first call's room, never
// what is read, and no room is much larger than what the header declares, twice what the stream
// holds or four times its compressed bytes (memory is claimed for the room, not only for what is
// written in it).
// Returns false, with nothing committed, when the stream is corrupt or stops early: the
// streaming path then says why, or keeps what the stream holds, exactly as it always has.
bool inflateZlibWhole(std::span<const std::uint8_t> in, ImageBuffer& out, std::uint64_t maxOutput,
                      std::uint64_t expected) {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                   libdeflate_free_decompressor);
    if (!d) return false;
    for (std::size_t want = firstRoom(expected, out.size());; want = nextRoom(want, in.size())) {
        auto space = out.room(want);
        if (space.empty()) return false;
        preferHugePages(space);
        std::size_t used = 0, made = 0;
        const libdeflate_result rc =
            libdeflate_zlib_decompress_ex(d.get(), in.data(), in.size(), space.data(), space.size(), &used, &made);
        if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (space.size() == want) continue;  // more than this room: a larger one
            // Valid data beyond one byte past the cap: the streaming path would stop there with this error.
            out.commit(space.size());
            checkCap(out, maxOutput);
        }
        if (rc != LIBDEFLATE_SUCCESS) return false;
        out.commit(made);
        checkCap(out, maxOutput);
        return true;
    }
}

Decompressed inflateZlibStreaming(std::span<const std::uint8_t> in, ImageBuffer& out, std::uint64_t maxOutput) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw SwfError("cannot start zlib decompression");
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(std::min<std::size_t>(in.size(), UINT32_MAX));
    Decompressed result;
    while (true) {
        auto space = out.room(kChunk);
        if (space.empty()) break;  // one byte past the cap is already there
        z.next_out = space.data();
        z.avail_out = uInt(space.size());
        int rc = inflate(&z, Z_NO_FLUSH);
        out.commit(space.size() - z.avail_out);
        checkCap(out, maxOutput);
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            result.complete = false;  // the stream stops before its end
            break;
        }
        if (rc != Z_OK) throw SwfError(std::string("corrupt zlib data: ") + (z.msg ? z.msg : "inflate failed"));
    }
    checkCap(out, maxOutput);
    return result;
}

}  // namespace

Decompressed inflateZlib(std::span<const std::uint8_t> in, ImageBuffer& out, std::uint64_t maxOutput,
                         std::uint64_t expected) {
    Decompressed result =
        inflateZlibWhole(in, out, maxOutput, expected) ? Decompressed{} : inflateZlibStreaming(in, out, maxOutput);
    releaseUnusedTail(out);
    return result;
}

Decompressed inflateLzma(std::span<const std::uint8_t> props, std::span<const std::uint8_t> in, ImageBuffer& out,
                         std::uint64_t maxOutput) {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, props.data(), props.size()) != LZMA_OK)
        throw SwfError("corrupt LZMA properties");
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    std::unique_ptr<lzma_options_lzma, void (*)(lzma_options_lzma*)> optionsGuard(
        options, [](lzma_options_lzma* p) { free(p); });
    // The dictionary never needs to be larger than the output may grow; a header that asks for
    // more must not make the decoder allocate it.
    options->dict_size =
        std::uint32_t(std::min<std::uint64_t>(options->dict_size, std::max<std::uint64_t>(maxOutput + 1, 4096)));

    const std::uint64_t dictionary = options->dict_size;

    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&z, filters) != LZMA_OK) throw SwfError("cannot start LZMA decompression");
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&z, lzma_end);
    z.next_in = in.data();
    z.avail_in = in.size();
    Decompressed result;
    while (true) {
        auto space = out.room(kChunk);
        if (space.empty()) break;
        // The dictionary's pages are used as the output grows, up to its size.
        out.holdBeside(std::min<std::uint64_t>(dictionary, out.size() + space.size()));
        z.next_out = space.data();
        z.avail_out = space.size();
        lzma_ret rc = lzma_code(&z, LZMA_RUN);
        out.commit(space.size() - z.avail_out);
        checkCap(out, maxOutput);
        if (rc == LZMA_STREAM_END) break;
        // Streams written by players carry no end marker: all input used and output not filled.
        if ((rc == LZMA_OK || rc == LZMA_BUF_ERROR) && z.avail_in == 0 && z.avail_out != 0) break;
        if (rc != LZMA_OK) throw SwfError("corrupt LZMA data (code " + std::to_string(int(rc)) + ")");
    }
    checkCap(out, maxOutput);
    return result;
}

}  // namespace swf
