/*
 * Decompresses zlib and raw LZMA data into a vector the caller supplies, in rounds: growOutput
 * enlarges the vector, the library fills the new part, and the unused tail is cut off again. The
 * cap is enforced by allowing one byte more than permitted and letting checkCap throw once that
 * byte is used. The two decoders differ mainly in how they recognise the end of the data.
 */
#include "decompress.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "error.h"

namespace swf {

namespace {

// The smallest growth step, unless the cap leaves less room.
constexpr std::size_t kChunk = 256 * 1024;

// Makes room for at most one more chunk without passing the cap (plus one byte, so that an
// output that passes the cap is noticed).
std::size_t growOutput(std::vector<std::uint8_t>& out, std::uint64_t maxOutput, ReadStats& stats) {
    // With a cap of 100 and 40 bytes present, the room is 61: 60 permitted bytes and the one that
    // betrays an overrun.
    std::uint64_t room = maxOutput + 1 - std::min<std::uint64_t>(out.size(), maxOutput + 1);
    if (room == 0) return 0;
    // Past 512 KiB, half the current size exceeds the chunk and sets the step, so large outputs
    // need few reallocations.
    std::size_t add = std::size_t(std::min<std::uint64_t>(room, std::max<std::size_t>(kChunk, out.size() / 2)));
    std::size_t old = out.size();
    stats.grow(out, [&] { out.resize(old + add); });
    return old;
}

void checkCap(const std::vector<std::uint8_t>& out, std::uint64_t maxOutput) {
    if (out.size() > maxOutput)
        throw SwfError("the uncompressed data is larger than the limit of " + std::to_string(maxOutput) + " bytes");
}

}  // namespace

Decompressed inflateZlib(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::uint64_t maxOutput,
                         ReadStats& stats) {
    // Zeroed fields make zlib use its default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw SwfError("cannot start zlib decompression");
    // Releases zlib's internal state on every way out, exceptions included; z itself lives on the
    // stack.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    z.next_in = const_cast<Bytef*>(in.data());
    // avail_in is narrower than size_t, so the length is clamped instead of wrapping.
    z.avail_in = uInt(std::min<std::size_t>(in.size(), UINT32_MAX));
    Decompressed result;
    while (true) {
        std::size_t start = growOutput(out, maxOutput, stats);
        std::size_t avail = out.size() - start;
        if (avail == 0) {
            checkCap(out, maxOutput);
            break;
        }
        z.next_out = out.data() + start;
        z.avail_out = uInt(avail);
        int rc = inflate(&z, Z_NO_FLUSH);
        // Keeps only what was written: with 1000 bytes offered and 300 left unused, 700 stay. The
        // next round then appends at the right place.
        out.resize(out.size() - z.avail_out);
        if (rc == Z_STREAM_END) break;
        // Input used up with output space to spare means a truncated stream; what was decoded
        // stays in out. If the output is full instead, zlib may still hold data, so the loop goes
        // on.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            result.complete = false;  // the stream stops before its end
            break;
        }
        if (rc != Z_OK)
            throw SwfError(std::string("corrupt zlib data: ") + (z.msg ? z.msg : "inflate failed"));
        checkCap(out, maxOutput);
    }
    // The breaks above leave before the check inside the loop, so the last round is checked here.
    checkCap(out, maxOutput);
    return result;
}

// complete stays true here, because without an end marker a shortened stream looks the same as a
// finished one.
Decompressed inflateLzma(std::span<const std::uint8_t> props, std::span<const std::uint8_t> in,
                         std::vector<std::uint8_t>& out, std::uint64_t maxOutput, ReadStats& stats) {
    lzma_options_lzma* options = nullptr;
    // liblzma expects the filter chain to end with an LZMA_VLI_UNKNOWN entry.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, props.data(), props.size()) != LZMA_OK)
        throw SwfError("corrupt LZMA properties");
    options = static_cast<lzma_options_lzma*>(filters[0].options);
    // The options were allocated with malloc, as no allocator was passed to the decode call, so
    // free releases them.
    std::unique_ptr<lzma_options_lzma, void (*)(lzma_options_lzma*)> optionsGuard(
        options, [](lzma_options_lzma* p) { free(p); });
    // The dictionary never needs to be larger than the output may grow; a header that asks for
    // more must not make the decoder allocate it.
    options->dict_size = std::uint32_t(std::min<std::uint64_t>(options->dict_size, std::max<std::uint64_t>(maxOutput + 1, 4096)));

    lzma_stream z = LZMA_STREAM_INIT;
    // A raw decoder expects no container header, which is why the properties come in separately.
    if (lzma_raw_decoder(&z, filters) != LZMA_OK) throw SwfError("cannot start LZMA decompression");
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&z, lzma_end);
    z.next_in = in.data();
    z.avail_in = in.size();
    Decompressed result;
    while (true) {
        std::size_t start = growOutput(out, maxOutput, stats);
        std::size_t avail = out.size() - start;
        if (avail == 0) {
            checkCap(out, maxOutput);
            break;
        }
        z.next_out = out.data() + start;
        z.avail_out = avail;
        lzma_ret rc = lzma_code(&z, LZMA_RUN);
        out.resize(out.size() - z.avail_out);
        if (rc == LZMA_STREAM_END) break;
        // Streams written by players carry no end marker: all input used and output not filled.
        if ((rc == LZMA_OK || rc == LZMA_BUF_ERROR) && z.avail_in == 0 && z.avail_out != 0) break;
        if (rc != LZMA_OK) throw SwfError("corrupt LZMA data (code " + std::to_string(int(rc)) + ")");
        checkCap(out, maxOutput);
    }
    checkCap(out, maxOutput);
    return result;
}

}  // namespace swf
