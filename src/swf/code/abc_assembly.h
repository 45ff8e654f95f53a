// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces for the bytecode blocks the join writes itself: classes built by their
// constructor, their slots and methods, method bodies written out instruction by instruction,
// and the DoABC tag body around a block.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "code/abc_reader.h"

namespace swf::abc {

// The package of every class the join writes.
inline constexpr std::string_view kJoinPackage = "vantorel.join";

// An empty block of the version compilers write.
Block newBlock();

// Qualified names, (namespace index, string index) each, appended to the pool's multinames.
void addQNames(ConstantPool& pool, std::span<const std::pair<Index, Index>> names);

struct AssembledBody {
    std::uint8_t method, maxStack, locals;
    std::vector<std::uint8_t> code;  // every operand is below 128: one byte each
};

// A class that takes no interfaces; `flags` say whether it is sealed.
Instance classOf(Index name, Index base, std::uint8_t flags, Index constructor);

// A script's trait that holds class `classIndex` in `slot`.
Trait classSlot(Index name, Index slot, Index classIndex);

// A slot of any type, without a default value.
Trait slotTrait(Index name, Index slot);

// An instance method.
Trait methodTrait(Index name, Index method);

// Adds one body per entry, each with one scope of its own.
void addBodies(Block& block, std::span<const AssembledBody> bodies);

// The DoABC body (flags, name, bytecode) that holds `block`, initialised lazily as compilers
// write it.
std::vector<std::uint8_t> doAbcBody(const Block& block);

}  // namespace swf::abc
