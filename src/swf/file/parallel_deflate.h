// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sink that compresses what it is given into a zlib stream (zlib_pieces.h) on several threads:
// the bytes are cut into pieces as they come, each piece is compressed by the next free worker,
// and the compressed pieces go on to the next sink in their order as soon as they are done. At
// most a few pieces per worker are held at once, so memory stays small however large the stream.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "file/writer.h"

namespace swf {

class ParallelDeflateSink : public ByteSink {
public:
    // threads 0: one per core. pieceSize: for tests; the stream's bytes depend on it.
    ParallelDeflateSink(ByteSink& next, int level, unsigned threads = 0, std::size_t pieceSize = 0);
    ~ParallelDeflateSink() override;
    ParallelDeflateSink(const ParallelDeflateSink&) = delete;
    ParallelDeflateSink& operator=(const ParallelDeflateSink&) = delete;

    void write(std::span<const std::uint8_t> bytes) override;
    // Compresses the rest, writes the stream's checksum and finishes the next sink.
    void finish() override;

private:
    struct Piece {
        std::vector<std::uint8_t> input, output;
        bool last = false;
        bool done = false;
        std::uint32_t adler = 0;
        std::exception_ptr error;
    };

    void submit(bool last);
    void writeOldest();
    void work();
    void startWorkers();
    void startFilling();

    ByteSink& next_;
    int level_;
    unsigned threads_;
    std::size_t pieceSize_;
    std::vector<std::uint8_t> filling_;
    // Buffers of written pieces, used again: fresh ones would cost the system a cleared page
    // for every 4 KiB of a piece.
    std::vector<std::vector<std::uint8_t>> spareInputs_;
    std::vector<std::vector<std::uint8_t>> spareOutputs_;
    std::uint32_t adler_ = 1;
    bool headerWritten_ = false;

    std::mutex lock_;
    std::condition_variable workToDo_, pieceDone_;
    std::deque<Piece> pieces_;        // submitted and not yet written, oldest first
    std::size_t nextToCompress_ = 0;  // index into pieces_ of the first piece no worker took
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace swf
