// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_turn_end.h"

#include "code/avm1_resize.h"
#include "code/avm1_writer.h"

namespace swf {

namespace {

using avm1::CodeWriter;
namespace A = avm1;

// A depth a script may remove a clip from: a clip the timeline placed is moved there first.
constexpr std::int32_t kRemovableDepth = 1048575;
constexpr std::int32_t kEndDepth = kRemovableDepth - 1;
constexpr std::uint8_t kKeyRegister = 0, kRootRegister = 1, kTimersRegister = 2, kEndRegister = 3;
constexpr std::string_view kTimerFunctions[] = {"setInterval", "setTimeout"};

// The names on _global of input `input`'s recording functions and of the array they record in.
std::string recordingName(std::string_view function, std::size_t input) {
    std::string name = "vantorel";
    name += char(function[0] - 'a' + 'A');
    name += function.substr(1);
    return name + std::to_string(input);
}
std::string recordName(std::size_t input) { return "vantorelTimers" + std::to_string(input); }

// _global.<name> pushed.
CodeWriter globalMember(std::string_view name) {
    CodeWriter w;
    w.pushStrings({"_global"}).action(A::GetVariable).pushStrings({name}).action(A::GetMember);
    return w;
}

// while (record.length) clearInterval(record.pop()); clearInterval clears timeouts too.
CodeWriter clearTimers(std::size_t input) {
    CodeWriter clear;
    // clang-format off
    clear.pushInteger(0).pushRegister(kTimersRegister).pushStrings({"pop"}).action(A::CallMethod)
        .pushInteger(1).pushStrings({"clearInterval"}).action(A::CallFunction).action(A::Pop);
    // clang-format on
    CodeWriter test;
    test.pushRegister(kTimersRegister).pushStrings({"length"}).action(A::GetMember).action(A::Not);
    const auto back = -std::int16_t(test.size() + avm1::kBranchSize + clear.size() + avm1::kBranchSize);
    clear.branch(A::Jump, back);
    CodeWriter w;
    w.code(globalMember(recordName(input))).storeRegister(kTimersRegister).action(A::Pop);
    w.code(test).branchOver(A::If, clear).code(clear);
    return w;
}

CodeWriter callMethod0(std::string_view object, std::string_view method) {
    CodeWriter w;
    // clang-format off
    w.pushInteger(0).pushStrings({object}).action(A::GetVariable).pushStrings({method}).action(A::CallMethod).action(A::Pop);
    // clang-format on
    return w;
}

// `block` run only where the variable `name` is true.
CodeWriter onlyIf(std::string_view name, const CodeWriter& block) {
    CodeWriter w;
    w.pushStrings({name}).action(A::GetVariable).action(A::Not).branchOver(A::If, block).code(block);
    return w;
}

// Inside halt(c, last), for the key in register 0: the value of c under it, halted (and removed,
// the last time) when it is a clip whose parent is c (a variable may point anywhere, even back up
// the tree).
CodeWriter haltChild() {
    CodeWriter removal;
    // clang-format off
    removal.pushInteger(kRemovableDepth).pushInteger(1).pushStrings({"o"}).action(A::GetVariable)
        .pushStrings({"swapDepths"}).action(A::CallMethod).action(A::Pop);
    removal.code(callMethod0("o", "removeMovieClip"));

    CodeWriter body;
    body.pushStrings({"last"}).action(A::GetVariable).pushStrings({"o"}).action(A::GetVariable).pushInteger(2)
        .pushStrings({"halt"}).action(A::CallFunction).action(A::Pop);
    body.code(onlyIf("last", removal));

    CodeWriter ownChild;
    ownChild.pushStrings({"o"}).action(A::GetVariable).pushStrings({"_parent"}).action(A::GetMember)
        .pushStrings({"c"}).action(A::GetVariable).action(A::Equals2).action(A::Not).branchOver(A::If, body).code(body);

    CodeWriter w;
    w.pushStrings({"o", "c"}).action(A::GetVariable).pushRegister(kKeyRegister).action(A::GetMember).action(A::DefineLocal);
    w.pushStrings({"o"}).action(A::GetVariable).action(A::TypeOf).pushStrings({"movieclip"}).action(A::Equals2)
        .action(A::Not).branchOver(A::If, ownChild).code(ownChild);
    // clang-format on
    return w;
}

CodeWriter haltBody() {
    CodeWriter w;
    w.code(callMethod0("c", "stop"));
    CodeWriter noHandler;
    noHandler.pushStrings({"c"}).action(A::GetVariable).pushStrings({"onEnterFrame"}).action(A::Delete).action(A::Pop);
    w.code(onlyIf("last", noHandler));
    w.pushStrings({"c"}).action(A::GetVariable).action(A::Enumerate2);
    // for (k in c): Enumerate2 pushed null, then the names; each turn takes one off the stack.
    CodeWriter step = haltChild();
    CodeWriter test;
    test.storeRegister(kKeyRegister).pushNull().action(A::Equals2);
    const auto back = -std::int16_t(test.size() + avm1::kBranchSize + step.size() + avm1::kBranchSize);
    step.branch(A::Jump, back);
    w.code(test).branchOver(A::If, step).code(step);
    return w;
}

// The player runs the newest clips' events first: a clip made now runs its onEnterFrame in the
// next frame ahead of any clip the movie made after the controller, which would otherwise run
// its events once more there.
//     var e = _root.createEmptyMovieClip("vantorelTurnEnd", 1048574);
//     e.onEnterFrame = function () { halt(_root, true); _root._visible = false; };
CodeWriter endFirstInNextFrame() {
    CodeWriter last;
    // clang-format off
    last.pushBoolean(true).pushStrings({"_root"}).action(A::GetVariable).pushInteger(2).pushStrings({"halt"})
        .action(A::CallFunction).action(A::Pop);
    last.pushStrings({"_root"}).action(A::GetVariable).pushStrings({"_visible"}).pushBoolean(false).action(A::SetMember);
    CodeWriter w;
    w.pushInteger(kEndDepth).pushStrings({"vantorelTurnEnd"}).pushInteger(2).pushStrings({"_root"}).action(A::GetVariable)
        .pushStrings({"createEmptyMovieClip"}).action(A::CallMethod).storeRegister(kEndRegister).action(A::Pop);
    // clang-format on
    w.pushRegister(kEndRegister).pushStrings({"onEnterFrame"}).defineFunction("", {}, last).action(A::SetMember);
    return w;
}

// halt(_root, last) when n is `frame`; the first time its timers are cleared and the next
// frame's end is made to come first, the last time the movie is hidden.
CodeWriter haltOn(std::uint32_t frame, bool last, std::size_t input) {
    CodeWriter ending;
    if (!last) ending.code(clearTimers(input)).code(endFirstInNextFrame());
    // clang-format off
    ending.pushBoolean(last).pushStrings({"_root"}).action(A::GetVariable).storeRegister(kRootRegister)
        .pushInteger(2).pushStrings({"halt"}).action(A::CallFunction).action(A::Pop);
    if (last) ending.pushRegister(kRootRegister).pushStrings({"_visible"}).pushBoolean(false).action(A::SetMember);
    CodeWriter w;
    w.pushStrings({"n"}).action(A::GetVariable).pushInteger(std::int32_t(frame)).action(A::Equals2).action(A::Not)
        .branchOver(A::If, ending).code(ending);
    // clang-format on
    return w;
}

}  // namespace

std::vector<std::uint8_t> turnEndActions(std::uint32_t turnFrames, std::size_t input) {
    CodeWriter w;
    // clang-format off
    w.pushStrings({"n", "n"}).action(A::GetVariable).pushInteger(0).action(A::BitOr).action(A::Increment).action(A::SetVariable);
    // clang-format on
    w.defineFunction("halt", {"c", "last"}, haltBody());
    w.code(haltOn(turnFrames, false, input));
    w.code(haltOn(turnFrames + 1, true, input));
    return w.end();
}

// _global.<record> = [];
// _global.<recording setInterval> = function () {
//     var id = _global.setInterval.apply(null, arguments); _global.<record>.push(id); return id;
// };                                                     (and the same for setTimeout)
std::vector<std::uint8_t> timerRecordingActions(std::size_t input) {
    CodeWriter w;
    // clang-format off
    w.pushStrings({"_global"}).action(A::GetVariable).pushStrings({recordName(input)}).pushInteger(0)
        .action(A::InitArray).action(A::SetMember);
    for (std::string_view function : kTimerFunctions) {
        CodeWriter body;
        body.pushStrings({"id", "arguments"}).action(A::GetVariable).pushNull().pushInteger(2)
            .code(globalMember(function)).pushStrings({"apply"}).action(A::CallMethod).action(A::DefineLocal);
        body.pushStrings({"id"}).action(A::GetVariable).pushInteger(1).code(globalMember(recordName(input)))
            .pushStrings({"push"}).action(A::CallMethod).action(A::Pop);
        body.pushStrings({"id"}).action(A::GetVariable).action(A::Return);
        w.pushStrings({"_global"}).action(A::GetVariable).pushStrings({recordingName(function, input)})
            .defineFunction("", {}, body).action(A::SetMember);
    }
    // clang-format on
    return w.end();
}

std::optional<std::vector<std::uint8_t>> withTimersRecorded(std::span<const std::uint8_t> code, std::size_t input) {
    return withAvm1StringsReplaced(code, [input](std::string_view text) -> std::optional<std::string> {
        for (std::string_view function : kTimerFunctions)
            if (text == function) return recordingName(function, input);
        return std::nullopt;
    });
}

}  // namespace swf
