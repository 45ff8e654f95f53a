// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

#include "base/byte_search.h"
#include "base/byte_writer.h"
#include "code/avm1_stack.h"
#include "code/avm1_walk.h"

namespace swf {

namespace {

// A value on the stack of the code as far as the scan can tell: a constant pushed by the code,
// with where it lies, or anything.
struct Value {
    enum class Kind { Unknown, Number, String };
    Kind kind = Kind::Unknown;
    double number = 0;
    std::string_view text;
    FrameConstant::Form form = FrameConstant::Form::PushInteger;
    std::size_t offset = 0;  // of a pushed number's value
};

// Names that mean the code counts frames itself (read in any case: before version 7 names are
// case-insensitive), and how a note says each.
struct FrameCountingName {
    std::string_view name, said;
};
constexpr FrameCountingName kFrameCountingNames[] = {
    {"_currentframe", "_currentframe"}, {"_totalframes", "_totalframes"}, {"_framesloaded", "_framesloaded"},
    {"nextFrame", "nextFrame()"},       {"prevFrame", "prevFrame()"},     {"nextScene", "nextScene()"},
    {"prevScene", "prevScene()"},       {"onEnterFrame", "onEnterFrame"},
};
constexpr std::string_view kGotoNames[] = {"gotoAndPlay", "gotoAndStop"};

// GetProperty's indices of the frame properties.
struct FrameProperty {
    int index;
    std::string_view said;
};
constexpr FrameProperty kFrameProperties[] = {{4, "_currentframe"}, {5, "_totalframes"}, {12, "_framesloaded"}};

// The highest frame number taken as a constant: more than a timeline holds is no frame.
constexpr double kMaxFrameNumber = 0xFFFF;

bool isGotoName(std::string_view s) {
    return std::any_of(std::begin(kGotoNames), std::end(kGotoNames),
                       [s](std::string_view n) { return sameIgnoringCase(s, n); });
}

// A goto's text names a frame by number ("3", "clip:3") rather than by label.
bool namesFrameNumber(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    const std::string_view frame = colon == std::string_view::npos ? text : text.substr(colon + 1);
    return !frame.empty() && std::all_of(frame.begin(), frame.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class FrameScan {
public:
    explicit FrameScan(std::span<const std::uint8_t> code) : code_(code) {}

    Avm1FrameUse run() {
        std::vector<avm1::Record> records;
        const bool whole = avm1::walkRecordsStrictly(code_, [&](const avm1::Record& r) {
            records.push_back(r);
            return true;
        });
        if (!whole) block("code that cannot be read");
        resetAt_ = avm1::stackResets(records);
        for (const avm1::Record& r : records) {
            if (use_.blocked()) break;
            if (resetAt_.count(r.offset)) stack_.clear();
            scan(r);
        }
        if (!use_.blocked() && gotoNamesPushed_ != gotoNamesCalled_) block("a goto it computes");
        return std::move(use_).finished();
    }

private:
    void block(std::string_view why) { use_.block(why); }

    void scan(const avm1::Record& r) {
        using namespace avm1;
        ByteReader payload = payloadReader(r);
        switch (r.action) {
            case Push:
                push(r);
                break;
            case ConstantPool:
                pool(r);
                break;
            case GotoFrame:
            case WaitForFrame: {
                const std::uint16_t frame = payload.u16();
                // A frame index the record is too short to hold cannot be rewritten in place.
                if (!payload.ok()) return block("code that cannot be read");
                use_.constants.push_back({FrameConstant::Form::Index16, r.payloadOffset(), frame});
                break;
            }
            case GotoFrame2:
                if (payload.u8() & kGotoFrameSceneBias) block("a goto with a scene bias");
                gotoArgument(stack_.pop());
                break;
            case WaitForFrame2:
                gotoArgument(stack_.pop());
                break;
            case NextFrame:
                block("nextFrame()");
                break;
            case PreviousFrame:
                block("prevFrame()");
                break;
            case GetProperty:
                property();
                break;
            case CallMethod:
                call(true);
                break;
            case CallFunction:
                call(false);
                break;
            // The value lives on in a register too: rewriting it would change that use as well.
            case StoreRegister:
                if (!stack_.empty()) stack_.top() = Value{};
                break;
            default:
                if (!stack_.applyShared(r.action)) stack_.clear();  // what it does is not followed
                break;
        }
    }

    void push(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        while (!payload.atEnd()) {
            const std::size_t at = r.payloadOffset() + payload.pos() + 1;  // after the type byte
            const avm1::PushValue v = avm1::readPushValue(payload);
            if (!v.known || !payload.ok()) return block("code that cannot be read");
            stack_.push(valueOf(v, at));
        }
    }

    Value valueOf(const avm1::PushValue& v, std::size_t at) {
        Value value;
        switch (v.type) {
            case avm1::PushString:
                return pushedString(v.string.text);
            case avm1::PushConstant8:
            case avm1::PushConstant16:
                if (v.bits < pool_.size()) return pushedString(pool_[v.bits]);
                return value;
            case avm1::PushInteger:
                return number(double(std::int32_t(v.bits)), FrameConstant::Form::PushInteger, at);
            case avm1::PushDouble: {
                const std::uint64_t bits = std::uint64_t(v.bits) << 32 | v.lowBits;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                return number(d, FrameConstant::Form::PushDouble, at);
            }
            case avm1::PushFloat: {
                float f;
                std::memcpy(&f, &v.bits, sizeof f);
                return number(double(f), FrameConstant::Form::PushFloat, at);
            }
            default:
                return value;
        }
    }

    static Value number(double n, FrameConstant::Form form, std::size_t at) {
        Value v;
        v.kind = Value::Kind::Number;
        v.number = n;
        v.form = form;
        v.offset = at;
        return v;
    }

    Value pushedString(std::string_view text) {
        checkName(text);
        if (isGotoName(text)) ++gotoNamesPushed_;
        Value v;
        v.kind = Value::Kind::String;
        v.text = text;
        return v;
    }

    void checkName(std::string_view text) {
        for (const FrameCountingName& n : kFrameCountingNames)
            if (sameIgnoringCase(text, n.name)) block(n.said);
    }

    void pool(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        pool_.clear();
        for (const avm1::PayloadString& s : avm1::readConstantPool(payload).entries) {
            checkName(s.text);
            pool_.push_back(s.text);
        }
    }

    void property() {
        const Value index = stack_.pop();
        stack_.pop();  // the clip
        stack_.pushUnknown();
        if (index.kind != Value::Kind::Number) return block("a property it computes");
        for (const FrameProperty& p : kFrameProperties)
            if (index.number == p.index) block(p.said);
    }

    void call(bool method) {
        const avm1::ScannedCall<Value> call = stack_.popCall(method);
        if (call.name.kind != Value::Kind::String || !isGotoName(call.name.text)) return;
        ++gotoNamesCalled_;
        if (call.arguments.size() != 1) return block("a computed goto");
        gotoArgument(call.arguments[0]);
    }

    void gotoArgument(const Value& v) {
        if (v.kind == Value::Kind::String) {
            if (namesFrameNumber(v.text)) block("a goto to a frame number given as text");
            return;  // a label: it moves with its frame
        }
        if (v.kind != Value::Kind::Number || v.number < 1 || v.number > kMaxFrameNumber ||
            v.number != std::floor(v.number))
            return block("a computed goto");
        use_.constants.push_back({v.form, v.offset, std::size_t(v.number) - 1});
    }

    std::span<const std::uint8_t> code_;
    Avm1FrameUse use_;
    avm1::ScannedStack<Value> stack_;
    std::vector<std::string_view> pool_;
    std::set<std::size_t> resetAt_;
    std::size_t gotoNamesPushed_ = 0, gotoNamesCalled_ = 0;
};

void putValue(std::vector<std::uint8_t>& code, const FrameConstant& c, std::size_t outputFrame) {
    ByteWriter w;
    const double number = double(outputFrame + 1);  // pushed frame numbers count from 1
    switch (c.form) {
        // A goto past a timeline's end stays past it.
        case FrameConstant::Form::Index16:
            w.u16(std::uint16_t(std::min<std::size_t>(outputFrame, 0xFFFF)));
            break;
        case FrameConstant::Form::PushInteger:
            w.u32(std::uint32_t(outputFrame + 1));
            break;
        case FrameConstant::Form::PushFloat: {
            const float f = float(number);
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            w.u32(bits);
            break;
        }
        case FrameConstant::Form::PushDouble: {
            std::uint64_t bits;
            std::memcpy(&bits, &number, sizeof bits);
            w.u32(std::uint32_t(bits >> 32));  // the high half first
            w.u32(std::uint32_t(bits));
            break;
        }
    }
    std::copy(w.buffer().begin(), w.buffer().end(), code.begin() + std::ptrdiff_t(c.offset));
}

}  // namespace

Avm1FrameUse findAvm1FrameUse(std::span<const std::uint8_t> code) { return FrameScan(code).run(); }

std::vector<std::uint8_t> withAvm1FramesMapped(std::span<const std::uint8_t> code, const Avm1FrameUse& use,
                                               const std::function<std::size_t(std::size_t)>& outputFrame) {
    std::vector<std::uint8_t> out(code.begin(), code.end());
    for (const FrameConstant& c : use.constants) putValue(out, c, outputFrame(c.frame));
    return out;
}

}  // namespace swf
