#include "code/abc_assembly.h"

#include "base/byte_writer.h"
#include "code/abc_kinds.h"
#include "code/abc_writer.h"

namespace swf::abc {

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
    Instance instance;
    instance.name = name;
    instance.superName = base;
    instance.flags = flags;
    instance.init = constructor;
    return instance;
}

Trait classSlot(Index name, Index slot, Index classIndex) {
    Trait trait;
    trait.name = name;
    trait.kindAndAttributes = trait_kind::Class;
    trait.id = slot;
    trait.index = classIndex;
    return trait;
}

Trait slotTrait(Index name, Index slot) {
    Trait trait;
    trait.name = name;
    trait.kindAndAttributes = trait_kind::Slot;
    trait.id = slot;
    return trait;
}

Trait methodTrait(Index name, Index method) {
    Trait trait;
    trait.name = name;
    trait.kindAndAttributes = trait_kind::Method;
    trait.index = method;
    return trait;
}

void addBodies(Block& block, std::span<const AssembledBody> bodies) {
    for (const AssembledBody& b : bodies) {
        MethodBody& body = block.bodies.emplace_back();
        body.method = b.method;
        body.maxStack = b.maxStack;
        body.localCount = b.locals;
        body.initScopeDepth = 0;
        body.maxScopeDepth = 1;
        body.code = std::span(b.code.begin(), b.code.size());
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
