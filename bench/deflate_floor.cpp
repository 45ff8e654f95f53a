// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a compressed join: only the work no join of zlib-compressed files can avoid, on
// every core. It inflates each input's zlib body (after the 8-byte header) into a buffer of its own
// with libdeflate, then deflates their concatenation in pieces of 2 MiB at the given level, each
// piece a stream of its own, and writes the pieces in order. No tag is read, nothing is joined.
// LEVEL "none": the floor of an uncompressed join, the inflated bodies written as they are.
//   deflate_floor OUTPUT LEVEL INPUT...
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Taken in huge pages where the system allows, as the tools take decoded files: with small pages
// the faults would cost about as much as the inflating, and the floor would not be one.
struct Inflated {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    void allocate(std::size_t n) {
        constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
        size = n;
        const std::size_t length = n + 2 * kHuge;  // room to start and end on huge pages
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
        madvise(reinterpret_cast<void*>(start), (n + kHuge - 1) & ~(kHuge - 1), MADV_HUGEPAGE);
        data = reinterpret_cast<std::uint8_t*>(start);
    }
};

[[noreturn]] void fail(const char* what, const char* path) {
    std::fprintf(stderr, "deflate_floor: %s: %s\n", path, what);
    std::exit(1);
}

// Runs job(i) for i in [0, count) on every core.
template <class Job>
void onEveryCore(std::size_t count, Job job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < count;) job(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: deflate_floor OUTPUT LEVEL INPUT...\n");
        return 2;
    }
    const int level = std::atoi(argv[2]);
    const std::size_t inputs = std::size_t(argc - 3);
    std::vector<Inflated> bodies(inputs);
    onEveryCore(inputs, [&](std::size_t i) {
        const char* path = argv[3 + i];
        const int fd = open(path, O_RDONLY);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 8) fail("cannot read", path);
        const std::size_t length = std::size_t(info.st_size);
        void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (mapped == MAP_FAILED) fail("cannot map", path);
        const auto* bytes = static_cast<const std::uint8_t*>(mapped);
        if (bytes[0] != 'C') fail("not zlib-compressed", path);
        std::uint32_t declared;
        std::memcpy(&declared, bytes + 4, 4);
        bodies[i].allocate(declared - 8);
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        if (libdeflate_zlib_decompress(d, bytes + 8, length - 8, bodies[i].data, bodies[i].size, nullptr) !=
            LIBDEFLATE_SUCCESS)
            fail("cannot inflate", path);
        libdeflate_free_decompressor(d);
        munmap(mapped, length);
    });

    if (std::strcmp(argv[2], "none") == 0) {
        std::FILE* out = std::fopen(argv[1], "wb");
        if (out == nullptr) fail("cannot write", argv[1]);
        for (const Inflated& b : bodies) std::fwrite(b.data, 1, b.size, out);
        std::fclose(out);
        return 0;
    }

    // The pieces of the concatenated bodies, each within one body or across two.
    constexpr std::size_t kPiece = std::size_t(1) << 21;
    std::size_t total = 0;
    for (const Inflated& b : bodies) total += b.size;
    const std::size_t pieces = (total + kPiece - 1) / kPiece;
    std::vector<std::vector<std::uint8_t>> packed(pieces);
    onEveryCore(pieces, [&](std::size_t p) {
        std::vector<std::uint8_t> piece;
        piece.reserve(kPiece);
        std::size_t from = p * kPiece, end = std::min(total, from + kPiece), at = 0;
        for (const Inflated& b : bodies) {
            const std::size_t lo = std::max(from, at), hi = std::min(end, at + b.size);
            if (lo < hi) piece.insert(piece.end(), b.data + (lo - at), b.data + (hi - at));
            at += b.size;
        }
        libdeflate_compressor* c = libdeflate_alloc_compressor(level);
        packed[p].resize(libdeflate_deflate_compress_bound(c, piece.size()));
        packed[p].resize(
            libdeflate_deflate_compress(c, piece.data(), piece.size(), packed[p].data(), packed[p].size()));
        libdeflate_free_compressor(c);
    });
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) fail("cannot write", argv[1]);
    for (const auto& p : packed) std::fwrite(p.data(), 1, p.size(), out);
    std::fclose(out);
    return 0;
}
