// SPDX-License-Identifier: GPL-3.0-or-later
#include "file/parallel_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/error.h"
#include "file/zlib_pieces.h"

namespace swf {
namespace {

using Compressor = std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>;

// libdeflate reports an unknown level or a lack of memory only by a null pointer, which becomes an
// error here.
Compressor makeCompressor(int level) {
    Compressor compressor(libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    if (!compressor) throw SwfError("cannot start zlib compression at level " + std::to_string(level));
    return compressor;
}

}  // namespace

ParallelDeflateSink::ParallelDeflateSink(ByteSink& next, int level, unsigned threads, std::size_t pieceSize)
    : next_(next),
      level_(level),
      threads_(threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency())),
      pieceSize_(pieceSize != 0 ? pieceSize : kZlibPieceSize) {
    makeCompressor(level_);  // an unknown level fails here, before anything is written
    filling_.reserve(pieceSize_);
}

// submit() has just swapped the filled buffer away, so filling_ holds no storage. A spare still
// contains the bytes of its old piece; clearing drops them but keeps the capacity.
void ParallelDeflateSink::startFilling() {
    if (!spareInputs_.empty()) {
        filling_ = std::move(spareInputs_.back());
        spareInputs_.pop_back();
    }
    filling_.clear();
    filling_.reserve(pieceSize_);
}

// The flag is set under the lock so that a worker cannot miss it between testing its condition and
// going to sleep. Workers leave without taking the pieces still queued, so only finish() completes
// the stream.
ParallelDeflateSink::~ParallelDeflateSink() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    workToDo_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ParallelDeflateSink::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // With a piece size of 10, a write of 20 bytes submits the first 10 and keeps the other
        // 10. The next write then finds room 0, copies nothing in its first round and submits the
        // full buffer before going on.
        const std::size_t room = pieceSize_ - filling_.size();
        const std::size_t taken = std::min(room, bytes.size());
        filling_.insert(filling_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(taken));
        bytes = bytes.subspan(taken);
        // A full piece waits for the next byte: only then is it known not to be the last.
        if (filling_.size() == pieceSize_ && !bytes.empty()) submit(false);
    }
}

void ParallelDeflateSink::finish() {
    submit(true);
    while (!pieces_.empty()) writeOldest();
    // The zlib format ends with the Adler-32 of the uncompressed data, most significant byte
    // first. It is complete only after the last piece has been written, since writeOldest() builds
    // it up.
    const std::uint8_t trailer[4] = {std::uint8_t(adler_ >> 24), std::uint8_t(adler_ >> 16), std::uint8_t(adler_ >> 8),
                                     std::uint8_t(adler_)};
    next_.write(trailer);
    next_.finish();
}

void ParallelDeflateSink::submit(bool last) {
    if (!headerWritten_) {
        next_.write(zlibStreamHeader(level_));
        headerWritten_ = true;
    }
    // Once a piece has gone to the workers, the queue stays non-empty until finish() drains it, so
    // an empty queue here means that this piece is the first as well as the last.
    if (last && pieces_.empty()) {
        // The whole stream in one piece: no thread is worth starting for it.
        Piece piece;
        piece.input.swap(filling_);
        piece.last = true;
        piece.adler = deflatePiece(*makeCompressor(level_), piece.input, true, piece.output);
        piece.done = true;
        pieces_.push_back(std::move(piece));
        return;
    }
    if (workers_.empty()) startWorkers();
    // A few pieces per worker in flight keep every core busy while the oldest is written.
    while (pieces_.size() >= 2 * std::size_t(threads_)) writeOldest();
    Piece piece;
    piece.input.swap(filling_);
    piece.last = last;
    {
        std::lock_guard<std::mutex> hold(lock_);
        pieces_.push_back(std::move(piece));
    }
    workToDo_.notify_one();
    startFilling();
}

void ParallelDeflateSink::writeOldest() {
    std::unique_lock<std::mutex> hold(lock_);
    // Waits for the front piece in particular, even if later ones are done, because the output
    // must keep the order of the input.
    pieceDone_.wait(hold, [&] { return pieces_.front().done; });
    Piece piece = std::move(pieces_.front());
    pieces_.pop_front();
    // Removing the front moves every index down by one: if pieces 0 to 2 were taken, the next free
    // one was 3 and is now 2.
    --nextToCompress_;
    // The next sink may be slow, so the workers get the lock back while it writes. spareInputs_
    // needs no lock, as only the calling thread uses it; spareOutputs_ is shared with the workers.
    hold.unlock();
    // An exception caught in a worker surfaces here, on the thread that calls write() or finish().
    if (piece.error) std::rethrow_exception(piece.error);
    next_.write(piece.output);
    adler_ = combineAdler32(adler_, piece.adler, piece.input.size());
    spareInputs_.push_back(std::move(piece.input));
    hold.lock();
    spareOutputs_.push_back(std::move(piece.output));
}

void ParallelDeflateSink::startWorkers() {
    for (unsigned i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
}

void ParallelDeflateSink::work() {
    // Each worker has its own compressor, because libdeflate does not allow one to be used by two
    // threads at once.
    Compressor compressor = makeCompressor(level_);
    std::vector<std::uint8_t> output;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        workToDo_.wait(hold, [&] { return stopping_ || nextToCompress_ < pieces_.size(); });
        if (stopping_) return;
        Piece& piece = pieces_[nextToCompress_++];  // deque elements stay where they are
        hold.unlock();
        std::exception_ptr error;
        std::uint32_t adler = 0;
        try {
            adler = deflatePiece(*compressor, piece.input, piece.last, output);
        } catch (...) {
            error = std::current_exception();
        }
        // The results and the done flag are set under the lock, which writeOldest() holds when it
        // tests the flag. Until then the piece cannot be removed, so the reference stays valid
        // while compression runs unlocked.
        hold.lock();
        piece.output.swap(output);
        if (!spareOutputs_.empty()) {
            output = std::move(spareOutputs_.back());
            spareOutputs_.pop_back();
        }
        piece.adler = adler;
        piece.error = error;
        piece.done = true;
        pieceDone_.notify_all();
    }
}

}  // namespace swf
