// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operand stack as the scans of older code follow it (the frame numbers' and the loads'):
// values they know (a constant, with where it lies) or nothing known, the actions whose effect on
// the stack they share, and the places where code may arrive from elsewhere, where nothing is
// known of the stack.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "code/avm1_opcodes.h"
#include "code/avm1_records.h"

namespace swf::avm1 {

// Branch targets and the edges of nested blocks (a function's body runs when it is called, with
// a stack of its own), as offsets in the code.
std::set<std::size_t> stackResets(std::span<const Record> records);

// A call as the stack gives it: the name, and the arguments (the first first) when their count
// was a constant; without one the stack below is not known.
template <typename Value>
struct ScannedCall {
    Value name;
    bool counted = false;
    std::vector<Value> arguments;
};

// Value: what a scan knows of one value (a kind of Unknown, Number or String and a number among
// what it holds); default-constructed, a value it cannot know. Below the
// values it holds, the stack holds anything: a pop there gives a value not known.
template <typename Value>
class ScannedStack {
public:
    bool empty() const { return values_.empty(); }
    Value& top() { return values_.back(); }
    void push(Value value) { values_.push_back(std::move(value)); }
    void pushUnknown() { values_.emplace_back(); }
    void clear() { values_.clear(); }
    Value pop() {
        if (values_.empty()) return {};
        Value value = std::move(values_.back());
        values_.pop_back();
        return value;
    }
    void drop(int n) {
        for (int i = 0; i < n; ++i) pop();
    }
    // Takes n values and gives one that the scan cannot know.
    void replaceTop(int n) {
        drop(n);
        pushUnknown();
    }

    // CallMethod (method: name, object, count, arguments, the first on top) or CallFunction (no
    // object): takes them and gives the call's result, which the scan cannot know.
    ScannedCall<Value> popCall(bool method) {
        ScannedCall<Value> call;
        call.name = pop();
        if (method) pop();
        const Value count = pop();
        call.counted = count.kind == Value::Kind::Number && count.number >= 0 && count.number <= 255 &&
                       count.number == std::floor(count.number);
        if (call.counted)
            for (int i = 0; i < int(count.number); ++i) call.arguments.push_back(pop());
        else
            clear();
        pushUnknown();
        return call;
    }

    // Applies what the actions every scan treats alike do to the stack; false for any other,
    // which the scan follows itself or, not following it, clears the stack for.
    bool applyShared(std::uint8_t action) {
        switch (action) {
            case Play:
            case Stop:
            case GotoLabel:
            case SetTarget:
            case StopSounds:
                return true;
            case Pop:
            case Trace:
            case DefineLocal2:
            case If:
                drop(1);
                return true;
            case SetVariable:
            case DefineLocal:
                drop(2);
                return true;
            case SetMember:
                drop(3);
                return true;
            case GetVariable:
                replaceTop(1);
                return true;
            case GetMember:
                replaceTop(2);
                return true;
            default:
                return false;
        }
    }

private:
    std::vector<Value> values_;
};

}  // namespace swf::avm1
