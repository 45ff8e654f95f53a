// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_assembly.h"

#include "base/byte_writer.h"
#include "code/abc_kinds.h"
#include "code/abc_writer.h"

namespace swf::abc {

// Fills in the parts of a bytecode block by hand and turns the finished block into a tag body. A
// caller starts from newBlock, adds names, classes, traits and bodies to that one Block, and calls
// doAbcBody last, since it writes what the block holds at that moment. Indices are stored as given
// and not checked here, so the caller must keep them in step with the pool and the lists they
// point into.
Block newBlock() {
    Block block;
    block.minorVersion = 16;
    block.majorVersion = 46;
    return block;
}

void addQNames(ConstantPool& pool, std::span<const std::pair<Index, Index>> names) {
    for (auto [space, name] : names)
        pool.multinames.push_back({.start = 0, .name = name, .ns = space, .nsSet = 0, .kind = multiname_kind::QName});
}

Instance classOf(Index name, Index base, std::uint8_t flags, Index constructor) {
    return {.name = name,
            .superName = base,
            .flags = flags,
            .protectedNs = 0,
            .interfaces = {},
            .init = constructor,
            .traits = {}};
}

namespace {

// The meaning of `id` and `index` follows the kind: a class or slot trait has its slot in `id`,
// while a method trait leaves `id` 0 and has its method in `index`.
Trait traitOf(Index name, std::uint8_t kind, Index id, Index index) {
    return {
        .name = name, .kindAndAttributes = kind, .id = id, .index = index, .value = 0, .valueKind = 0, .metadata = {}};
}

}  // namespace

Trait classSlot(Index name, Index slot, Index classIndex) { return traitOf(name, trait_kind::Class, slot, classIndex); }

Trait slotTrait(Index name, Index slot) { return traitOf(name, trait_kind::Slot, slot, 0); }

Trait methodTrait(Index name, Index method) { return traitOf(name, trait_kind::Method, 0, method); }

void addBodies(Block& block, std::span<const AssembledBody> bodies) {
    for (const AssembledBody& b : bodies) {
        MethodBody& body = block.bodies.emplace_back();
        body.method = b.method;
        body.maxStack = b.maxStack;
        body.localCount = b.locals;
        body.initScopeDepth = 0;
        body.maxScopeDepth = 1;
        body.code = b.code;
    }
}

std::vector<std::uint8_t> doAbcBody(const Block& block) {
    constexpr std::uint32_t kLazyInitialization = 1;
    ByteWriter w;
    w.u32(kLazyInitialization);
    w.u8(0);  // no name
    w.bytes(writeBlock(block));
    return std::move(w.buffer());
}

}  // namespace swf::abc
