// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_loads.h"

#include <optional>

#include "code/abc_instructions.h"
#include "code/abc_kinds.h"
#include "code/abc_reader.h"

namespace swf {

namespace {

using abc::Instruction;
namespace op = abc::opcode;

// Finds the addresses that bytecode hands to loading calls by looking at neighbouring instructions
// only. The scan parses the block when constructed, then gathers the instructions of each method
// body and tests each one together with those before and after it. A match right after a pushed
// string is recorded with that string and the position of its push; one without such a string is
// noted as computed. Positions are measured against the caller's bytes, which must stay alive
// during the scan.
constexpr std::uint8_t kPushNumbers[] = {op::PushByte, op::PushShort, op::PushInt, op::PushUint, op::PushDouble};

bool pushesNumber(std::uint8_t opcode) {
    for (std::uint8_t o : kPushNumbers)
        if (o == opcode) return true;
    return false;
}

bool isCallProperty(std::uint8_t opcode) {
    return opcode == op::CallProperty || opcode == op::CallPropVoid || opcode == op::CallPropLex;
}

class AbcLoadScan {
public:
    explicit AbcLoadScan(std::span<const std::uint8_t> abc) : abc_(abc), block_(abc::readBlock(abc)) {}

    // Moves the results out, so a scan is good for one run.
    AbcLoads run() {
        for (const abc::MethodBody& body : block_.bodies) scanBody(body);
        return std::move(loads_);
    }

private:
    // Indices count from 1 because the pool's vectors leave out the implicit entry 0: index 3 is
    // names[2].
    std::optional<std::string_view> nameOf(std::uint32_t multiname) const {
        const auto& names = block_.pool.multinames;
        if (multiname == 0 || multiname > names.size()) return std::nullopt;
        return stringOf(names[multiname - 1].name);
    }
    std::optional<std::string_view> stringOf(std::uint32_t index) const {
        if (index == 0 || index > block_.pool.strings.size()) return std::nullopt;
        return block_.pool.strings[index - 1];
    }

    void scanBody(const abc::MethodBody& body) {
        // The body's code is a view into the block, so the pointer difference is its offset there:
        // code at 200 with a push at 7 gives pushAt 207.
        const std::size_t codeAt = std::size_t(body.code.data() - abc_.data());
        std::vector<Instruction> code;
        // The result is ignored on purpose of the scan below: instructions decoded before a stop
        // are still examined.
        abc::walkInstructions(body.code, [&](const Instruction& in) {
            code.push_back(in);
            return true;
        });
        for (std::size_t i = 0; i < code.size(); ++i) {
            const Instruction* before = i > 0 ? &code[i - 1] : nullptr;
            const Instruction* after = i + 1 < code.size() ? &code[i + 1] : nullptr;
            const std::optional<std::string_view> call = addressCall(code[i], before, after);
            if (!call) continue;
            const std::optional<std::string_view> text =
                before && before->opcode == op::PushString ? stringOf(before->first) : std::nullopt;
            // A push whose string index is out of range also counts as computed, while an empty
            // string is recorded in neither list.
            if (!text) {
                loads_.computed.push_back(*call);
            } else if (!text->empty()) {
                loads_.constants.push_back({before->first, codeAt + before->offset, *call, std::string(*text)});
            }
        }
    }

    // The call that takes an address from the stack's top at `in`, if it is one.
    std::optional<std::string_view> addressCall(const Instruction& in, const Instruction* before,
                                                const Instruction* after) const {
        // Runs before the opcode is known to take a name, so first may be a branch offset or a
        // register; the opcode tests below rule those out.
        const std::optional<std::string_view> name = nameOf(in.first);
        if (!name) return std::nullopt;
        if (in.opcode == op::ConstructProp && *name == "URLRequest" && in.second == 1) {
            // The new request is on top of the stack, so a call right after it takes it as its
            // last argument.
            if (after && isCallProperty(after->opcode)) {
                const std::optional<std::string_view> next = nameOf(after->first);
                if (next && (*next == "navigateToURL" || *next == "sendToURL")) return std::nullopt;
            }
            return "URLRequest";
        }
        if ((in.opcode == op::SetProperty || in.opcode == op::InitProperty) && *name == "url") return "URLRequest.url";
        if (isCallProperty(in.opcode) && *name == "play" && in.second == 1 && !(before && pushesNumber(before->opcode)))
            return "NetStream.play";
        return std::nullopt;
    }

    std::span<const std::uint8_t> abc_;
    abc::Block block_;
    AbcLoads loads_;
};

}  // namespace

AbcLoads findAbcLoads(std::span<const std::uint8_t> abc) { return AbcLoadScan(abc).run(); }

}  // namespace swf
