// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors raised while reading or rewriting SWF data. Every error knows where it happened, so
// the message a user sees names the file, the tag and the byte offset.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace swf {

struct ErrorPlace {
    std::string file;                     // empty when the data did not come from a file
    std::optional<std::size_t> tagIndex;  // position in the tag stream (nested tags: the sprite's)
    std::optional<std::uint16_t> tagCode;
    std::optional<std::uint64_t> offset;  // byte offset in the uncompressed file

    static ErrorPlace at(std::uint64_t offset) {
        ErrorPlace p;
        p.offset = offset;
        return p;
    }
    static ErrorPlace inFile(std::string file) {
        ErrorPlace p;
        p.file = std::move(file);
        return p;
    }
    static ErrorPlace ofTag(std::size_t index, std::uint16_t code, std::optional<std::uint64_t> offset = {}) {
        ErrorPlace p;
        p.tagIndex = index;
        p.tagCode = code;
        p.offset = offset;
        return p;
    }
};

class SwfError : public std::runtime_error {
public:
    SwfError(std::string reason, ErrorPlace place = {});

    const std::string& reason() const { return reason_; }
    const ErrorPlace& place() const { return place_; }

    // Returns a copy with the blanks of this error's place filled from the given one.
    SwfError within(const ErrorPlace& outer) const;

private:
    static std::string compose(const std::string& reason, const ErrorPlace& place);
    std::string reason_;
    ErrorPlace place_;
};

}  // namespace swf
