// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_init_root.h"

#include "base/byte_writer.h"
#include "code/avm1_writer.h"

namespace swf {

namespace {

using avm1::CodeWriter;
namespace A = avm1;

// Register 0 of the top level holds r while it is made; the input's code finds it as it was
// left, as a top level's registers are set before they are read.
constexpr std::uint8_t kScopeRegister = 0;
constexpr std::size_t kMaxBlockSize = 0xFFFF;

// function () { var c = _root.<clipName>; return c ? c : _root; }, the getter's `_root` being the
// main timeline's, as it is defined outside the with block.
CodeWriter rootGetter(std::string_view clipName) {
    CodeWriter mainTimeline;
    mainTimeline.action(A::Pop).pushStrings({"_root"}).action(A::GetVariable);
    CodeWriter body;
    body.pushStrings({"_root"}).action(A::GetVariable).pushStrings({clipName}).action(A::GetMember);
    body.action(A::PushDuplicate).branchOver(A::If, mainTimeline).code(mainTimeline).action(A::Return);
    return body;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> initCodeWithRootAs(std::span<const std::uint8_t> actions,
                                                            std::string_view clipName) {
    // The input's End closes the with block's code; the code ends after it.
    if (!actions.empty() && actions.back() == A::End) actions = actions.first(actions.size() - 1);
    if (actions.size() > kMaxBlockSize) return std::nullopt;

    CodeWriter w;
    // r = {}; r.addProperty("_root", getter, null); r.__proto__ = null;
    CodeWriter getter;
    getter.defineFunction("", {}, rootGetter(clipName));
    w.pushNull().code(getter).pushStrings({"_root"}).pushInteger(3).pushInteger(0).action(A::InitObject);
    w.storeRegister(kScopeRegister).pushStrings({"addProperty"}).action(A::CallMethod).action(A::Pop);
    w.pushRegister(kScopeRegister).pushStrings({"__proto__"}).pushNull().action(A::SetMember);

    ByteWriter size;
    size.u16(std::uint16_t(actions.size()));
    w.pushRegister(kScopeRegister).record(A::With, size.buffer());
    std::vector<std::uint8_t> out = w.end();
    // The block's code goes in front of the End the writer put last.
    out.insert(out.end() - 1, actions.begin(), actions.end());
    return out;
}

}  // namespace swf
