// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_movies.h"

#include <string>

#include "base/tag_codes.h"

namespace vantorel::testing {

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;

// Builds the movie as a list of tags in playing order and lets fixtures::movie wrap them with the
// frame rate and version. The edit text is defined as character 1 before the placement that refers
// to it, and the rate is 8.8 fixed point, so 24 << 8 means 24 frames a second.
Bytes smallMovie(int frames, const std::string& text, std::uint16_t frameRate, bool withCode, std::uint8_t version) {
    std::vector<Bytes> tags{
        fixtures::tag(C::FileAttributes, Body().u32(0)),
        fixtures::tag(C::SetBackgroundColor, Body().raw({255, 255, 255})),
        fixtures::tag(C::DefineEditText, Body().u16(1).rect(0, 4000, 0, 400).u8(0x80).u8(0).str("field").str(text)),
        fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(1).translate(100, 100)),
    };
    // nextFrame(): code that steps through frames keeps the movie at its own frames and rate.
    if (withCode) tags.push_back(fixtures::tag(C::DoAction, Body().raw({0x04, 0x00})));
    // Each ShowFrame closes one frame, so the tags above, code included, all belong to the first.
    for (int f = 0; f < frames; ++f) tags.push_back(fixtures::tag(C::ShowFrame, {}));
    fixtures::MovieSpec spec;
    spec.frameRate = frameRate;
    spec.version = version;
    return fixtures::movie(tags, spec);
}

}  // namespace vantorel::testing
