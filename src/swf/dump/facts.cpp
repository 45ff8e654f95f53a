// SPDX-License-Identifier: GPL-3.0-or-later
#include "dump/facts.h"

#include <cstdio>

#include "join/code_kinds.h"

namespace swf {

namespace {

// Gathers a movie's header figures and the kind of code it runs into one plain record, then writes
// that record as text lines or as JSON members. factsOf fills the record, and both writers work
// from it alone. They share the two name helpers, so the words for compression and code agree in
// both forms. A value outside the named cases comes out as "none".
const char* codeName(CodeKind kind) {
    switch (kind) {
        case CodeKind::As3:
            return "as3";
        case CodeKind::Older:
            return "older";
        case CodeKind::None:
            break;
    }
    return "none";
}

const char* compressionName(Container c) {
    switch (c) {
        case Container::Zlib:
            return "zlib";
        case Container::Lzma:
            return "lzma";
        case Container::Uncompressed:
            break;
    }
    return "none";
}

}  // namespace

MovieFacts factsOf(const Movie& movie) {
    const Header& h = movie.header;
    const CodeKinds kinds(movie);
    MovieFacts facts;
    facts.version = h.version;
    facts.container = h.container;
    facts.stage = h.stage;
    facts.frameRate = h.frameRate;
    facts.frameCount = h.frameCount;
    // ActionScript 3 is asked about first, so it wins if both answers are yes; None is left when
    // neither is.
    facts.code = kinds.runsAs3Code() ? CodeKind::As3 : kinds.runsOlderCode() ? CodeKind::Older : CodeKind::None;
    return facts;
}

void dumpFacts(const MovieFacts& facts, TextOut& out) {
    out.printf("version %u\n", unsigned(facts.version));
    out.printf("compression %s\n", compressionName(facts.container));
    out.printf("stage %g %g\n", facts.stage.width().pixels(), facts.stage.height().pixels());
    out.printf("rate %.2f\n", facts.frameRate.value());
    out.printf("frames %u\n", unsigned(facts.frameCount));
    out.printf("code %s\n", codeName(facts.code));
}

std::string factsJsonMembers(const MovieFacts& facts) {
    // The names are plain words and the figures numbers: nothing here needs escaping.
    char text[256];
    // snprintf stops at the buffer's size, terminator included: a longer text would be cut, not
    // written past the end.
    std::snprintf(text, sizeof text,
                  "\"version\":%u,\"compression\":\"%s\",\"stage\":[%g,%g],\"rate\":%.2f,\"frames\":%u,\"code\":\"%s\"",
                  unsigned(facts.version), compressionName(facts.container), facts.stage.width().pixels(),
                  facts.stage.height().pixels(), facts.frameRate.value(), unsigned(facts.frameCount),
                  codeName(facts.code));
    return text;
}

}  // namespace swf
