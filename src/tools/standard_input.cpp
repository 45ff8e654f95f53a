// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"

namespace tools {

// Each pass grows the vector by 64 KiB, reads into the new part and trims it to what arrived, so
// short reads from a pipe join without gaps.
std::vector<std::uint8_t> readStandardInput(std::uint64_t maxSize) {
    const swf::ErrorPlace place = swf::ErrorPlace::inFile(kStandardInputName);
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + used, kChunk);
        if (got < 0 && errno == EINTR) {
            // A signal interrupted the read before any data came; without this trim the chunk's
            // zeros would stay as input.
            bytes.resize(used);
            continue;
        }
        if (got < 0) throw swf::SwfError(std::string("cannot read it: ") + std::strerror(errno), place);
        bytes.resize(used + std::size_t(got));
        if (got == 0) break;
        // Exactly maxSize bytes pass; memory overshoots the limit by one chunk at most.
        if (bytes.size() > maxSize)
            throw swf::SwfError("the input is larger than the limit of " + std::to_string(maxSize) + " bytes", place);
    }
    bytes.shrink_to_fit();
    return bytes;
}

}  // namespace tools
