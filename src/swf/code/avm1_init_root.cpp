// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_init_root.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "code/avm1_resize.h"
#include "code/avm1_writer.h"

namespace swf {

namespace {

using avm1::CodeWriter;
namespace A = avm1;

// Registers of the top level: the join's code sets them before it reads them, as the input's
// code does with its own.
constexpr std::uint8_t kScopeRegister = 0, kHolderRegister = 0, kKeyRegister = 1;
constexpr std::size_t kMaxBlockSize = 0xFFFF;

// The name on _global of the holder of what the clip's `_root` gets before the clip exists.
std::string holderName(std::string_view clipName) { return "vantorel" + std::string(clipName) + "Root"; }

CodeWriter holder(std::string_view clipName) {
    CodeWriter w;
    w.pushStrings({"_global"}).action(A::GetVariable).pushStrings({holderName(clipName)}).action(A::GetMember);
    return w;
}

// if (!_global.<holder>) _global.<holder> = {};
CodeWriter makeHolder(std::string_view clipName) {
    CodeWriter make;
    make.pushStrings({"_global"})
        .action(A::GetVariable)
        .pushStrings({holderName(clipName)})
        .pushInteger(0)
        .action(A::InitObject)
        .action(A::SetMember);
    CodeWriter w;
    w.code(holder(clipName)).branchOver(A::If, make).code(make);
    return w;
}

// function () { var c = _root.<clipName>; return c ? c : _global.<holder>; }, the getter's `_root`
// being the main timeline's, as it is defined outside the with block.
CodeWriter rootGetter(std::string_view clipName) {
    CodeWriter notPlaced;
    notPlaced.action(A::Pop).code(holder(clipName));
    CodeWriter body;
    body.pushStrings({"_root"}).action(A::GetVariable).pushStrings({clipName}).action(A::GetMember);
    body.action(A::PushDuplicate).branchOver(A::If, notPlaced).code(notPlaced).action(A::Return);
    return body;
}

// DefineFunction2 flags (the low byte first) and the registers they preload, numbered from 1 in
// this order: this, arguments, super, _root, _parent, _global.
constexpr std::uint16_t kPreloadThis = 0x0001, kPreloadArguments = 0x0004, kPreloadSuper = 0x0010,
                        kPreloadRoot = 0x0040, kPreloadGlobal = 0x0100;

// A function that preloads `_root` gets it from its clip of definition, the main timeline, not
// through its scope. It loses the flag and looks `_root` up by name first thing instead. Its clip
// of definition has no parent, so `_parent` takes no register, and `_global`, which took the one
// after `_root`'s, now takes `_root`'s: the lookup also puts `_global` back one register on.
std::optional<Avm1FunctionStart> rootLookedUp(std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    r.cstring();
    r.u16();  // parameters
    r.u8();   // registers
    const std::size_t flagsAt = r.pos();
    const std::uint16_t flags = r.u16();
    if (!r.ok() || !(flags & kPreloadRoot)) return std::nullopt;
    std::uint8_t root = 1;
    for (std::uint16_t before : {kPreloadThis, kPreloadArguments, kPreloadSuper}) root += (flags & before) ? 1 : 0;
    CodeWriter prologue;
    prologue.pushStrings({"_root"}).action(A::GetVariable).storeRegister(root).action(A::Pop);
    if (flags & kPreloadGlobal)
        prologue.pushStrings({"_global"}).action(A::GetVariable).storeRegister(std::uint8_t(root + 1)).action(A::Pop);
    Avm1FunctionStart start{{payload.begin(), payload.end()}, prologue.end()};
    start.prologue.pop_back();  // the End
    const auto kept = std::uint16_t(flags & ~kPreloadRoot);
    start.payload[flagsAt] = std::uint8_t(kept & 0xFF);
    start.payload[flagsAt + 1] = std::uint8_t(kept >> 8);
    return start;
}

}  // namespace

std::optional<std::string> rootPathInClip(std::string_view text, std::string_view clipName) {
    constexpr std::string_view kRoot = "_root";
    if (!text.starts_with(kRoot) || text.size() == kRoot.size()) return std::nullopt;
    const char separator = text[kRoot.size()];
    if (separator != '.' && separator != '/' && separator != ':') return std::nullopt;
    return std::string(text.substr(0, kRoot.size() + 1)) + std::string(clipName) +
           std::string(text.substr(kRoot.size()));
}

std::optional<std::vector<std::uint8_t>> initCodeWithRootAs(std::span<const std::uint8_t> actions,
                                                            std::string_view clipName) {
    // Where a string or a function's start cannot be rewritten safely, the code is kept as it is.
    const std::optional<std::vector<std::uint8_t>> paths =
        withAvm1StringsReplaced(actions, [clipName](std::string_view text) { return rootPathInClip(text, clipName); });
    if (paths) actions = *paths;
    const std::optional<std::vector<std::uint8_t>> started = withAvm1FunctionsStarted(actions, rootLookedUp);
    if (started) actions = *started;
    // The input's End closes the with block's code; the code ends after it.
    if (!actions.empty() && actions.back() == A::End) actions = actions.first(actions.size() - 1);
    if (actions.size() > kMaxBlockSize) return std::nullopt;

    CodeWriter w = makeHolder(clipName);
    // r = {}; r.addProperty("_root", getter, null); r.__proto__ = null;
    CodeWriter getter;
    getter.defineFunction("", {}, rootGetter(clipName));
    w.pushNull().code(getter).pushStrings({"_root"}).pushInteger(3).pushInteger(0).action(A::InitObject);
    w.storeRegister(kScopeRegister).pushStrings({"addProperty"}).action(A::CallMethod).action(A::Pop);
    w.pushRegister(kScopeRegister).pushStrings({"__proto__"}).pushNull().action(A::SetMember);

    w.pushRegister(kScopeRegister).with(actions);
    return w.end();
}

std::vector<std::uint8_t> initRootCopyAction(std::string_view clipName) {
    CodeWriter w;
    w.code(holder(clipName)).storeRegister(kHolderRegister).action(A::Enumerate2);
    // for (k in h): Enumerate2 pushed null, then the names; each turn takes one off the stack.
    CodeWriter step;
    step.pushStrings({"this"})
        .action(A::GetVariable)
        .pushRegister(kKeyRegister)
        .pushRegister(kHolderRegister)
        .pushRegister(kKeyRegister)
        .action(A::GetMember)
        .action(A::SetMember);
    CodeWriter test;
    test.storeRegister(kKeyRegister).pushNull().action(A::Equals2);
    const auto back = -std::int16_t(test.size() + avm1::kBranchSize + step.size() + avm1::kBranchSize);
    step.branch(A::Jump, back);
    w.code(test).branchOver(A::If, step).code(step);
    return w.end();
}

}  // namespace swf
