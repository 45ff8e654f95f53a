// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joining read files into one: every input's characters renumbered into one ID space, its
// timeline played after the previous one (concatenate) or wrapped in a clip of its own (stack).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "file/movie.h"
#include "join/invariants.h"
#include "tags/character_table.h"

namespace swf {

// Every mode but ConcatenateTimelines keeps each input's timeline in a clip of its own, so that
// its code, labels, stops and streaming sound act on its own frames as they did alone.
enum class JoinMode {
    Concatenate,           // input 1's clip for its frames, then input 2's clip, ...
    Stack,                 // frame i shows input i's clip
    StackOneFrame,         // all clips in frame 1
    ConcatenateTimelines,  // input 1's frames, then input 2's, in the one main timeline
};

struct CombineOptions {
    JoinMode mode = JoinMode::Concatenate;
    std::optional<Fixed8> frameRate;
    std::optional<Twips> widthTwips, heightTwips;
    std::optional<std::uint8_t> version;
};

struct CombineInput {
    std::string name;  // for messages
    const Movie* movie;
    const CharacterTable* table;
};

// What the user is told about a join: what the output cannot keep of an input, what was renamed
// in it. The text names the inputs it speaks of, so it reads alone.
struct JoinNote {
    std::optional<std::size_t> input;  // the input it is about; none when it is about the whole join
    std::string text;                  // one line
};

// Where an output tag came from: an input's top-level tag, or made by the join (input -1).
struct TagSource {
    int input = -1;
    std::size_t tag = 0;
};

struct Combined {
    Header header;
    // Bodies point into the inputs or into `storage`, with the new character IDs not yet in
    // place: tag k gets sites[firstSite[k] .. firstSite[k + 1]) written over its body (the
    // writer does that on the way out), so relocation copies nothing.
    std::vector<Tag> tags;
    std::vector<IdSite> sites;
    std::vector<std::uint32_t> firstSite;            // tags.size() + 1 entries
    std::vector<TagSource> sources;                  // parallel to tags
    std::vector<std::vector<std::uint16_t>> idMaps;  // per input: old ID -> new ID (0: unused)
    std::vector<JoinNote> notes;                     // problems the output still carries, in the order they were met
    // Per input: carried whole as binary data and loaded as a movie of its own (older code in an
    // ActionScript 3 file) instead of joined tag by tag; its characters and names stay its own.
    std::vector<bool> carried;
    // Problems the inputs themselves have, in new IDs; the output keeps them as they were.
    InheritedProblems inherited;
    // What writing it chooses its container by (join/write_joined.h): the inputs' containers, in
    // input order, and the version the user asked for.
    std::vector<Container> inputContainers;
    std::optional<std::uint8_t> askedVersion;
    std::deque<std::vector<std::uint8_t>> storage;  // bodies the join rewrote or made
};

// Throws SwfError when the inputs cannot be joined (no inputs, more than 65535 characters).
// The inputs must outlive the result: unchanged bodies are not copied. The result is written
// with writeJoined (join/write_joined.h).
Combined combine(const std::vector<CombineInput>& inputs, const CombineOptions& options);

}  // namespace swf
