// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks shared by the join tests: the output reads back, passes the invariants, and every
// output tag equals its source tag once the renumbering is reversed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/reader.h"
#include "join/combine.h"
#include "swf_builder.h"
#include "tags/character_table.h"
#include "tags/loaded_movie.h"

namespace joincheck {

struct Loaded : swf::LoadedMovie {
    std::string name;
};

std::unique_ptr<Loaded> load(const std::string& name, std::vector<std::uint8_t> bytes);
// Each file under its name; without names, in1, in2, ...
std::vector<std::unique_ptr<Loaded>> loadAll(const std::vector<std::vector<std::uint8_t>>& files,
                                             const std::vector<std::string>& names = {});
std::vector<swf::CombineInput> inputsOf(const std::vector<std::unique_ptr<Loaded>>& loaded);

// The written and re-read output of a join.
struct Output : swf::LoadedMovie {
    swf::Combined combined;
};

Output join(const std::vector<std::unique_ptr<Loaded>>& loaded, swf::JoinMode mode);

// Where the join carries input `input` whole, `clip` (its clip's DefineSprite in `out`) is bound
// to the input's host class and the binary data bound to its movie class holds the movie: the
// data's bytes; nothing when the clip is an ordinary one.
std::optional<std::vector<std::uint8_t>> carriedMovie(const swf::Movie& out, const swf::Tag& clip, std::size_t input);

// The join's own clip of one frame that holds an ActionScript 3 input's clip, named as a root:
// the ID of the clip it holds; nothing for any other DefineSprite.
std::optional<std::uint16_t> heldRoot(const swf::Tag& sprite);

// Every output tag that came from an input equals that input's tag with the IDs mapped back;
// in the stacking modes the clips hold the inputs' timeline tags, in order.
void expectFaithful(const std::vector<std::unique_ptr<Loaded>>& loaded, const Output& out, swf::JoinMode mode);

}  // namespace joincheck
