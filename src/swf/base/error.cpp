// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error.h"

#include "base/tag_codes.h"

namespace swf {

// Composes the full message once, at construction, from the reason and whichever parts of the
// place are known. The base class is initialised first, so compose() reads both arguments before
// they are moved from.
SwfError::SwfError(std::string reason, ErrorPlace place)
    : std::runtime_error(compose(reason, place)), reason_(std::move(reason)), place_(std::move(place)) {}

SwfError SwfError::within(const ErrorPlace& outer) const {
    ErrorPlace merged = place_;
    if (merged.file.empty()) merged.file = outer.file;
    if (!merged.tagIndex) merged.tagIndex = outer.tagIndex;
    if (!merged.tagCode) merged.tagCode = outer.tagCode;
    if (!merged.offset) merged.offset = outer.offset;
    // Starts again from the bare reason, so the old prefix is not repeated inside the new message.
    return SwfError(reason_, std::move(merged));
}

std::string SwfError::compose(const std::string& reason, const ErrorPlace& place) {
    std::string text;
    if (!place.file.empty()) text += place.file + ": ";
    if (place.tagIndex) {
        text += "tag #" + std::to_string(*place.tagIndex);
        if (place.tagCode)
            text += " (" + std::string(tagName(*place.tagCode)) + ", code " + std::to_string(*place.tagCode) + ")";
        // With an offset: "tag #3 (End, code 0) at byte 120: "; without one, the colon comes here.
        text += place.offset ? " " : ": ";
    }
    if (place.offset) text += "at byte " + std::to_string(*place.offset) + ": ";
    return text + reason;
}

}  // namespace swf
