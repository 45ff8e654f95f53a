// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/abc_frames.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "base/byte_writer.h"
#include "code/abc_instructions.h"
#include "code/abc_reader.h"

namespace swf {

namespace {

using abc::Instruction;

namespace op = abc::opcode;

// What pushes one value and takes none: the scan only knows it is some value.
constexpr std::uint8_t kPushesAValue[] = {0x20, 0x21, 0x26, 0x27, 0x28, 0x31, 0x40, 0x57, 0x62,
                                          0x64, 0x65, 0x67, 0x6E, 0xD0, 0xD1, 0xD2, 0xD3};
// What takes one value and gives one back (conversions, unary operators, slot reads).
constexpr std::uint8_t kReplacesOne[] = {0x6C, 0x70, 0x73, 0x74, 0x75, 0x76, 0x77, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85,
                                         0x86, 0x88, 0x89, 0x90, 0x91, 0x93, 0x95, 0x96, 0x97, 0xB2, 0xC0, 0xC1, 0xC4};
// What takes two values and gives one (binary operators).
constexpr std::uint8_t kCombinesTwo[] = {0x87, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
                                         0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB3, 0xB4, 0xC5, 0xC6, 0xC7};
// What takes one value (setlocal, the conditional branches on one value, setglobalslot, switches).
// clang-format off
constexpr std::uint8_t kTakesOne[] = {0x63, 0xD4, 0xD5, 0xD6, 0xD7, 0x6F, op::IfTrue, op::IfFalse, op::LookupSwitch,
                                      op::Pop, op::PushScope, op::PushWith};
// clang-format on
// What changes nothing on the stack.
constexpr std::uint8_t kLeavesIt[] = {0x01, 0x02, 0x08, 0x09, 0x1D, 0x92, 0x94,
                                      0xC2, 0xC3, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3};

// N is deduced from the table, so a table can grow without a count to keep in step.
template <std::size_t N>
bool among(const std::uint8_t (&set)[N], std::uint8_t opcode) {
    return std::find(std::begin(set), std::end(set), opcode) != std::end(set);
}

// Names that mean the bytecode counts frames itself, and how a note says each.
struct FrameCountingName {
    std::string_view name, said;
};
constexpr FrameCountingName kFrameCountingNames[] = {
    {"currentFrame", "currentFrame"},
    {"totalFrames", "totalFrames"},
    {"framesLoaded", "framesLoaded"},
    {"nextFrame", "nextFrame()"},
    {"prevFrame", "prevFrame()"},
    {"nextScene", "nextScene()"},
    {"prevScene", "prevScene()"},
    {"currentScene", "currentScene"},
    {"scenes", "scenes"},
    {"ENTER_FRAME", "an enterFrame listener"},
    {"enterFrame", "an enterFrame listener"},
    {"EXIT_FRAME", "an exitFrame listener"},
    {"exitFrame", "an exitFrame listener"},
    {"FRAME_CONSTRUCTED", "a frameConstructed listener"},
    {"frameConstructed", "a frameConstructed listener"},
};
constexpr std::string_view kGotoNames[] = {"gotoAndPlay", "gotoAndStop"};
constexpr std::string_view kAddFrameScript = "addFrameScript";

bool isGotoName(std::string_view name) {
    return std::find(std::begin(kGotoNames), std::end(kGotoNames), name) != std::end(kGotoNames);
}

// The opcodes whose second operand is an argument count; call() relies on that when it takes
// in.second values off the stack.
bool isCall(std::uint8_t opcode) {
    return opcode == op::CallProperty || opcode == op::CallPropVoid || opcode == op::CallPropLex ||
           opcode == op::CallSuper || opcode == op::CallSuperVoid || opcode == op::ConstructProp;
}

// True for "12", false for "", "intro2" and "-1": one character that is not a digit makes the text
// a label.
bool namesFrameNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the scan knows of one stack entry. `number`, `form`, `operandAt` and `length` mean
// something only for Number, and `text` only for String; a default Value is Unknown, which is what
// an empty stack yields too.
struct Value {
    enum class Kind { Unknown, Number, PooledNumber, String };
    Kind kind = Kind::Unknown;
    std::int32_t number = 0;
    std::string_view text;
    AbcFrameConstant::Form form = AbcFrameConstant::Form::PushByte;
    std::size_t operandAt = 0, length = 0;  // in the block
};

// Follows each method body once from top to bottom with a model of the operand stack, to learn
// which literal reaches each goto or addFrameScript call. Literals that can be rewritten are
// collected in use_.constants; anything the scan cannot account for blocks the whole use and ends
// the scan. Losing track of a value is harmless, because Unknown leads to a block, whereas a
// wrongly known value would lead to a wrong rewrite. Any new opcode handling must keep to that
// side.
class AbcFrameScan {
public:
    explicit AbcFrameScan(std::span<const std::uint8_t> abc) : abc_(abc), block_(abc::readBlock(abc)) {}

    AbcFrameUse run() {
        // An incomplete block counts as blocked before the loop starts, so none of its bodies is
        // scanned.
        if (!block_.complete()) block("bytecode that cannot be read");
        for (const abc::MethodBody& body : block_.bodies) {
            if (use_.blocked()) break;
            scanBody(body);
        }
        // Treats use_ as spent, so a scan object is good for one run.
        return std::move(use_).finished();
    }

private:
    void block(std::string_view why) { use_.block(why); }

    void scanBody(const abc::MethodBody& body) {
        // body.code points into the same bytes as abc_, so the difference is the body's offset in
        // the block. Operand positions are kept relative to the block because withAbcFramesMapped
        // writes there without knowing about bodies.
        codeAt_ = std::size_t(body.code.data() - abc_.data());
        // The body is read in full before any of it is stepped through, because a backward branch
        // names a target that lies ahead of the branch itself.
        std::vector<Instruction> instructions;
        const bool whole = abc::walkInstructions(body.code, [&](const Instruction& in) {
            instructions.push_back(in);
            return true;
        });
        if (!whole) return block("bytecode that cannot be read");
        // Where the code may arrive from elsewhere nothing is known of the stack.
        std::set<std::size_t> joins;
        for (const Instruction& in : instructions) joins.insert(in.targets.begin(), in.targets.end());
        for (const abc::ExceptionHandler& e : body.exceptions) joins.insert(e.target);
        stack_.clear();
        for (const Instruction& in : instructions) {
            if (use_.blocked()) return;
            // Take clip.gotoAndStop(x ? 3 : 7): one path pushes 3 and jumps to the call, the other
            // pushes 7 and falls into it. Without the clearing only the 7 would be seen and
            // rewritten; with it the argument is Unknown and the goto blocks.
            if (joins.count(in.offset)) stack_.clear();
            step(in);
        }
    }

    // Taking from an empty stack is normal after a join and gives an Unknown value.
    Value pop() {
        if (stack_.empty()) return {};
        Value v = stack_.back();
        stack_.pop_back();
        return v;
    }
    void drop(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) pop();
    }
    void pushUnknown() { stack_.emplace_back(); }
    // Takes `n` values and gives one that the scan cannot know.
    void replace(std::size_t n) {
        // With n of 0 this is a plain push, as for an empty array literal.
        drop(n);
        pushUnknown();
    }

    const abc::Multiname* multiname(std::uint32_t index) const {
        // Pool indices count from 1 while the vector counts from 0; index 0 has no entry here.
        return index > 0 && index <= block_.pool.multinames.size() ? &block_.pool.multinames[index - 1] : nullptr;
    }
    std::optional<std::string_view> nameOf(std::uint32_t index) const {
        const abc::Multiname* m = multiname(index);
        if (!m || m->name == 0 || m->name > block_.pool.strings.size()) return std::nullopt;
        return block_.pool.strings[m->name - 1];
    }
    // The values a multiname takes from the stack for its namespace or name.
    std::size_t runtimeParts(std::uint32_t index) const {
        namespace k = abc::multiname_kind;
        const abc::Multiname* m = multiname(index);
        if (!m) return 0;
        // One part is on the stack: the namespace for the RTQName kinds, the name for the
        // MultinameL kinds.
        if (m->kind == k::RTQName || m->kind == k::RTQNameA || m->kind == k::MultinameL || m->kind == k::MultinameLA)
            return 1;
        if (m->kind == k::RTQNameL || m->kind == k::RTQNameLA) return 2;
        return 0;
    }

    // Compares the bare name only, whatever object or namespace it belongs to, so a class's own
    // property called "scenes" blocks as well.
    void checkName(std::string_view name) {
        for (const FrameCountingName& n : kFrameCountingNames)
            if (name == n.name) block(n.said);
    }

    // The tables come first, for opcodes with a fixed effect and no literal worth keeping. The
    // switch handles literals and the moves that matter to them, then come opcodes with a
    // multiname, and argumentCall takes all the rest.
    void step(const Instruction& in) {
        const std::uint8_t o = in.opcode;
        if (among(kPushesAValue, o)) return pushUnknown();
        // The result is Unknown even for a literal, so a frame number that passes through a
        // conversion becomes a computed goto.
        if (among(kReplacesOne, o)) return replace(1);
        if (among(kCombinesTwo, o)) return replace(2);
        if (among(kTakesOne, o)) return drop(1);
        if (among(kLeavesIt, o)) return;
        switch (o) {
            case op::PushByte:
                // The operand is signed: 0xFB becomes -5, which both argument checks refuse,
                // rather than frame 251.
                return pushNumber(std::int8_t(in.first), AbcFrameConstant::Form::PushByte, in);
            case op::PushShort:
                return pushNumber(std::int16_t(in.first), AbcFrameConstant::Form::PushShort, in);
            case op::PushInt:
            case op::PushUint:
            case op::PushDouble: {
                // Only the kind is kept. The operand is an index, and the pool entry behind it may
                // serve other instructions too, so there is no number here to rewrite in place.
                Value v;
                v.kind = Value::Kind::PooledNumber;
                return stack_.push_back(v);
            }
            case op::PushString:
                return pushString(in.first);
            case op::Dup: {
                // The value goes two ways: rewriting it would change both.
                drop(1);
                pushUnknown();
                return pushUnknown();
            }
            case op::Swap: {
                // `a` is the old top, so it goes back first. Unlike after a dup, each value still
                // has a single use, and both stay known along with their operand positions.
                const Value a = pop(), b = pop();
                stack_.push_back(a);
                return stack_.push_back(b);
            }
            default:
                break;
        }
        if (multinameOperand(o)) return withMultiname(in);
        argumentCall(in);
    }

    static bool multinameOperand(std::uint8_t o) {
        return isCall(o) || o == op::GetSuper || o == op::SetSuper || o == op::FindPropStrict ||
               o == op::FindProperty || o == op::FindDef || o == op::GetLex || o == op::SetProperty ||
               o == op::GetProperty || o == op::InitProperty || o == op::DeleteProperty || o == op::GetDescendants;
    }

    void pushNumber(std::int32_t n, AbcFrameConstant::Form form, const Instruction& in) {
        Value v;
        v.kind = Value::Kind::Number;
        v.number = n;
        v.form = form;
        v.operandAt = codeAt_ + in.operandAt;
        // The opcode is one byte and the rest of the instruction is its operand: a three-byte
        // pushshort has a two-byte operand.
        v.length = in.length - 1;
        stack_.push_back(v);
    }

    void pushString(std::uint32_t index) {
        Value v;
        if (index > 0 && index <= block_.pool.strings.size()) {
            v.kind = Value::Kind::String;
            v.text = block_.pool.strings[index - 1];
            // A listener may be given its event as text, so a pushed "enterFrame" counts just as
            // ENTER_FRAME read as a property does.
            checkName(v.text);
        }
        stack_.push_back(v);
    }

    void withMultiname(const Instruction& in) {
        const std::optional<std::string_view> name = nameOf(in.first);
        if (name) checkName(*name);
        const std::size_t parts = runtimeParts(in.first);
        const std::uint8_t o = in.opcode;
        if (isCall(o)) return call(in, name, parts);
        if (name && (isGotoName(*name) || *name == kAddFrameScript)) block("a goto it computes");
        switch (o) {
            case op::FindPropStrict:
            case op::FindProperty:
            case op::FindDef:
            case op::GetLex:
                return replace(parts);
            case op::GetProperty:
            case op::GetSuper:
            case op::GetDescendants:
            case op::DeleteProperty:
                return replace(parts + 1);
            default:
                return drop(parts + 2);  // setproperty, initproperty, setsuper: the value and the object
        }
    }

    // callproperty and its kin: the object, the name's runtime parts, then the arguments.
    void call(const Instruction& in, const std::optional<std::string_view>& name, std::size_t parts) {
        std::vector<Value> args(in.second);
        // The last argument is on top, so filling from the back leaves args[0] as the first one
        // written.
        for (std::size_t i = in.second; i-- > 0;) args[i] = pop();
        drop(parts + 1);
        if (in.opcode != op::CallPropVoid && in.opcode != op::CallSuperVoid) pushUnknown();
        if (!name) {
            // As in clip[method](5): the name is a value on the stack and might be a goto's.
            if (parts) block("a method it names at run time");
            return;
        }
        if (isGotoName(*name)) return gotoArguments(args);
        if (*name == kAddFrameScript) return frameScriptArguments(args);
    }

    // call, construct, callmethod and the like: values the scan does not follow.
    void argumentCall(const Instruction& in) {
        switch (in.opcode) {
            case op::Call:
                // Besides the arguments, a call takes the function and its receiver.
                return replace(in.first + 2);
            case op::Construct:
                return replace(in.first + 1);
            case op::ConstructSuper:
                return drop(in.first + 1);
            case op::CallMethod:
            case op::CallStatic:
                return replace(in.second + 1);
            case op::NewObject:
                // Each property is a name and a value, so an object literal with two properties
                // takes four values.
                return replace(2 * std::size_t(in.first));
            case op::NewArray:
                return replace(in.first);
            case op::Jump:
            case op::ReturnVoid:
            case op::ReturnValue:
            case op::Throw:
            default:
                stack_.clear();
                return;  // what follows is reached by a branch, or not followed
        }
    }

    void gotoArguments(const std::vector<Value>& args) {
        if (args.size() != 1) return block(args.size() == 2 ? "a goto to a scene" : "a computed goto");
        const Value& v = args[0];
        if (v.kind == Value::Kind::String) {
            // A label needs no rewriting and is left alone, but digits in text are a frame number
            // that cannot be recorded as a constant.
            if (namesFrameNumber(v.text)) block("a goto to a frame number given as text");
            return;
        }
        if (v.kind == Value::Kind::PooledNumber) return block("a frame number kept in the constant pool");
        if (v.kind != Value::Kind::Number || v.number < 1) return block("a computed goto");
        // Gotos count frames from 1 and the record from 0: gotoAndStop(5) is stored as frame 4
        // with oneBased set.
        addConstant(v, std::size_t(v.number) - 1, true);
    }

    // addFrameScript(index, script, index, script, ...)
    void frameScriptArguments(const std::vector<Value>& args) {
        if (args.size() % 2) return block("a frame script added at a computed frame");
        for (std::size_t i = 0; i < args.size(); i += 2) {
            const Value& v = args[i];
            // addFrameScript counts from 0, so 0 is valid here, though a goto refuses it. A pooled
            // number is turned away as computed.
            if (v.kind != Value::Kind::Number || v.number < 0) return block("a frame script added at a computed frame");
            addConstant(v, std::size_t(v.number), false);
        }
    }

    void addConstant(const Value& v, std::size_t frame, bool oneBased) {
        use_.constants.push_back({v.form, v.operandAt, v.length, frame, oneBased});
    }

    std::span<const std::uint8_t> abc_;
    abc::Block block_;
    AbcFrameUse use_;
    std::size_t codeAt_ = 0;
    std::vector<Value> stack_;  // empty below: anything
};

// The operand bytes of a new number, or nullopt when it does not fit the old ones.
std::optional<std::vector<std::uint8_t>> operandFor(const AbcFrameConstant& c, std::size_t number) {
    ByteWriter w;
    if (c.form == AbcFrameConstant::Form::PushByte) {
        // The byte is read back as signed, so 0x80 would come out as -128; the limit for pushshort
        // below has the same reason.
        if (number > 0x7F) return std::nullopt;
        w.u8(std::uint8_t(number));
    } else {
        if (number > 0x7FFF) return std::nullopt;
        w.u30(std::uint32_t(number));
    }
    // The operand is overwritten in place, so its size must not change, or the code after it would
    // shift and branch offsets would miss. At 7 bits a byte 20000 needs three bytes, so it cannot
    // replace a 300 that had two.
    if (w.buffer().size() != c.length) return std::nullopt;
    return std::move(w.buffer());
}

}  // namespace

AbcFrameUse findAbcFrameUse(std::span<const std::uint8_t> abc) { return AbcFrameScan(abc).run(); }

// `use` must come from findAbcFrameUse on these same bytes, since its offsets are applied
// unchecked. The result is all or nothing: one number that does not fit gives nullopt and the
// partly changed copy is dropped.
std::optional<std::vector<std::uint8_t>> withAbcFramesMapped(
    std::span<const std::uint8_t> abc, const AbcFrameUse& use,
    const std::function<std::size_t(std::size_t)>& outputFrame) {
    std::vector<std::uint8_t> out(abc.begin(), abc.end());
    for (const AbcFrameConstant& c : use.constants) {
        // outputFrame takes and returns frames counted from 0. If it maps 4 to 10, a goto to 5
        // becomes a goto to 11, while a script added at 4 moves to 10.
        const std::size_t number = outputFrame(c.frame) + (c.oneBased ? 1 : 0);
        const auto operand = operandFor(c, number);
        if (!operand) return std::nullopt;
        std::copy(operand->begin(), operand->end(), out.begin() + std::ptrdiff_t(c.operandAt));
    }
    return out;
}

}  // namespace swf
