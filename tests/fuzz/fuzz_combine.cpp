// SPDX-License-Identifier: GPL-3.0-or-later
// An accepted file joins with itself and with a known file, in every mode, into an output
// that reads back and passes the invariant checker.
#include <string>

#include "base/tag_codes.h"
#include "fuzz_checks.h"
#include "join/combine.h"
#include "join/invariants.h"
#include "join/write_joined.h"
#include "swf_builder.h"

namespace {

// A small file with shapes, a sprite and placements, built once.
const fuzzing::Accepted& knownFile() {
    using fixtures::Body;
    namespace C = swf::TagCode;
    // Built at the first call and kept until the program ends, so the pointers that later inputs
    // take into it stay valid. Character 2 is a sprite that places shape 1, which gives the join a
    // reference inside a sprite as well as one on the main timeline.
    static const fuzzing::Accepted known = [] {
        // clang-format off
        auto bytes = fixtures::movie({
            fixtures::tag(C::DefineShape, Body().u16(1).rect(0, 20, 0, 20).u8(0).u8(0).u8(0).ub(6, 0).align()),
            fixtures::tag(C::DefineSprite, Body().u16(2).u16(1)
                                               .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)))
                                               .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
            fixtures::tag(C::PlaceObject2, Body().u8(0x06).u16(1).u16(2).translate(10, 10)),
            fixtures::tag(C::ShowFrame, {}),
        });
        // clang-format on
        return *fuzzing::readAccepted(bytes);
    }();
    return known;
}

// Refusals for lack of room are told from real failures by their message text alone. If the join
// words these limits differently, its refusals are reported as findings.
bool isCapacityLimit(const std::string& what) {
    return what.find("65535") != std::string::npos || what.find("4 GiB") != std::string::npos;
}

void joinAndCheck(const std::vector<swf::CombineInput>& inputs, swf::JoinMode mode) {
    swf::CombineOptions options;
    options.mode = mode;
    std::vector<std::uint8_t> bytes;
    swf::InheritedProblems inherited;
    try {
        swf::Combined joined = swf::combine(inputs, options);
        bytes = swf::writeJoinedToBytes(joined, swf::Compression::Never);
        // Copied out because joined ends with this block, while the checker below needs to know
        // which problems came with the inputs.
        inherited = joined.inherited;
    } catch (const swf::SwfError& e) {
        if (isCapacityLimit(e.what())) return;  // more than one file can hold: a clean refusal
        fuzzing::fail("an accepted file could not be joined:", e.what());
    }
    try {
        swf::ReadOptions read;
        // This is 2 MiB. Each input was read with a limit of 256 KiB, so two of them together with
        // what the join adds need a higher one.
        read.maxUncompressedSize = 8 * fuzzing::kSizeLimit;
        swf::Movie out = swf::readMovie(std::move(bytes), read);
        auto problems = swf::checkInvariants(out, swf::buildCharacterTable(out), inherited);
        if (!problems.empty()) fuzzing::fail("the joined file breaks an invariant:", problems.front().c_str());
    } catch (const swf::SwfError& e) {
        // No capacity exception applies here: once the output has been written, it has to be
        // readable.
        fuzzing::fail("the joined file does not read back:", e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto accepted = fuzzing::readAccepted({data, size});
    if (!accepted) return 0;
    const fuzzing::Accepted& known = knownFile();
    // The inputs hold pointers, so the accepted file and the known one must outlive each join
    // below.
    const swf::CombineInput self{"fuzz.swf", &accepted->movie, &accepted->table};
    const swf::CombineInput other{"known.swf", &known.movie, &known.table};
    for (swf::JoinMode mode : {swf::JoinMode::Concatenate, swf::JoinMode::Stack, swf::JoinMode::ConcatenateTimelines}) {
        // Joining a file with itself makes every character ID occur on both sides.
        joinAndCheck({self, self}, mode);
        joinAndCheck({other, self}, mode);
    }
    return 0;
}
