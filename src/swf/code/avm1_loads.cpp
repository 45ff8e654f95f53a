// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_loads.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/byte_search.h"
#include "code/avm1_records.h"
#include "code/avm1_stack.h"
#include "code/avm1_walk.h"

namespace swf {

namespace {

// A value on the stack as far as the scan can tell: a constant string with where it lies, a
// number (an argument count), or anything.
struct Value {
    // Level: a target put together from "_level" and a number, as loadMovieNum(url, n) and
    // loadVariablesNum(url, n) give GetURL2 for a level they compute.
    enum class Kind { Unknown, Number, String, Level };
    Kind kind = Kind::Unknown;
    double number = 0;
    std::string_view text;
    Avm1LoadConstant::Form form = Avm1LoadConstant::Form::PushString;
    std::size_t offset = 0;  // of a string's first byte
};

// The methods and functions that load from the address given as their first argument. Names are
// read in any case: before version 7 they are case-insensitive. play() with no argument is a
// clip's; NetStream.play names what it plays.
constexpr std::string_view kLoadingCalls[] = {"loadMovie",        "loadMovieNum", "loadVariables",
                                              "loadVariablesNum", "loadClip",     "load",
                                              "sendAndLoad",      "loadSound",    "play"};

std::optional<std::string_view> loadingCall(std::string_view name) {
    for (std::string_view call : kLoadingCalls)
        if (sameIgnoringCase(name, call)) return call;
    return std::nullopt;
}

// A target of "_level" and a number: a level of the player, where loadMovieNum and loadVariablesNum load.
bool namesLevel(std::string_view target) {
    constexpr std::string_view kLevel = "_level";
    if (target.size() <= kLevel.size() || !sameIgnoringCase(target.substr(0, kLevel.size()), kLevel)) return false;
    const std::string_view digits = target.substr(kLevel.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class LoadScan {
public:
    explicit LoadScan(std::span<const std::uint8_t> code) : code_(code) {}

    Avm1Loads run() {
        std::vector<avm1::Record> records;
        avm1::walkRecordsStrictly(code_, [&](const avm1::Record& r) {
            records.push_back(r);
            return true;
        });
        resetAt_ = avm1::stackResets(records);
        for (const avm1::Record& r : records) {
            if (resetAt_.count(r.offset)) stack_.clear();
            if (!scan(r)) break;
        }
        return std::move(loads_);
    }

private:
    // False where the code cannot be read on.
    bool scan(const avm1::Record& r) {
        using namespace avm1;
        switch (r.action) {
            case Push:
                return push(r);
            case ConstantPool:
                pool(r);
                break;
            case GetURL:
                getUrl(r);
                break;
            case GetURL2:
                getUrl2(r);
                break;
            case CallMethod:
                call(true);
                break;
            case CallFunction:
                call(false);
                break;
            case Add:
            case Add2:
            case StringAdd:
                joined();
                break;
            case PushDuplicate:
                if (!stack_.empty()) stack_.push(stack_.top());
                break;
            case StackSwap: {
                const Value a = stack_.pop(), b = stack_.pop();
                stack_.push(a);
                stack_.push(b);
                break;
            }
            // The value stays on the stack as it was.
            case StoreRegister:
            case GotoFrame:
                break;
            default:
                if (!stack_.applyShared(r.action)) stack_.clear();  // what it does is not followed
                break;
        }
        return true;
    }

    void joined() {
        stack_.pop();
        const Value first = stack_.pop();
        Value v;
        if (first.kind == Value::Kind::String && sameIgnoringCase(first.text, "_level")) v.kind = Value::Kind::Level;
        stack_.push(v);
    }

    bool push(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        while (!payload.atEnd()) {
            const avm1::PushValue v = avm1::readPushValue(payload);
            if (!v.known || !payload.ok()) return false;
            stack_.push(valueOf(v, r.payloadOffset()));
        }
        return true;
    }

    Value valueOf(const avm1::PushValue& v, std::size_t payloadAt) const {
        Value value;
        switch (v.type) {
            case avm1::PushString:
                value.kind = Value::Kind::String;
                value.text = v.string.text;
                value.offset = payloadAt + v.string.offset;
                return value;
            case avm1::PushConstant8:
            case avm1::PushConstant16:
                if (v.bits < pool_.size()) {
                    value.kind = Value::Kind::String;
                    value.text = pool_[v.bits].text;
                    value.form = Avm1LoadConstant::Form::PoolEntry;
                    value.offset = pool_[v.bits].offset;
                }
                return value;
            case avm1::PushInteger:
                value.kind = Value::Kind::Number;
                value.number = double(std::int32_t(v.bits));
                return value;
            default:
                return value;  // an argument count is pushed as an integer: other numbers are not followed
        }
    }

    void pool(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        pool_.clear();
        for (const avm1::PayloadString& s : avm1::readConstantPool(payload).entries)
            pool_.push_back({s.text, r.payloadOffset() + s.offset});
    }

    // An empty address unloads what the call loaded.
    void found(std::string_view call, const Value& address) {
        if (address.kind == Value::Kind::String && address.text.empty()) return;
        if (address.kind != Value::Kind::String) return loads_.computed.push_back(call);
        loads_.constants.push_back({address.form, address.offset, call, std::string(address.text)});
    }

    // GetURL loads a movie into a level; into a window it opens a page, which is no file of the movie's.
    void getUrl(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        const std::size_t urlAt = r.payloadOffset() + payload.pos();
        const std::string_view url = payload.cstring();
        const std::string_view target = payload.cstring();
        if (!payload.ok() || !namesLevel(target)) return;
        Value v;
        v.kind = Value::Kind::String;
        v.text = url;
        v.form = Avm1LoadConstant::Form::GetUrlField;
        v.offset = urlAt;
        found("loadMovieNum", v);
    }

    // GetURL2 takes the target on top and the url under it; its flags say whether it loads
    // variables or a movie into a clip. Without them it loads a movie only into a level named by
    // a constant: another target is a window, and a target it computes may be either.
    void getUrl2(const avm1::Record& r) {
        ByteReader payload = avm1::payloadReader(r);
        const std::uint8_t flags = payload.u8();
        const Value target = stack_.pop(), url = stack_.pop();
        const bool level =
            target.kind == Value::Kind::Level || (target.kind == Value::Kind::String && namesLevel(target.text));
        if (flags & avm1::kGetUrlLoadVariables)
            found(level ? "loadVariablesNum" : "loadVariables", url);
        else if (flags & avm1::kGetUrlLoadTarget)
            found(level ? "loadMovieNum" : "loadMovie", url);
        else if (level)
            found("loadMovieNum", url);
    }

    void call(bool method) {
        const avm1::ScannedCall<Value> call = stack_.popCall(method);
        if (call.name.kind != Value::Kind::String) return;
        const std::optional<std::string_view> loading = loadingCall(call.name.text);
        if (!loading || (call.counted && call.arguments.empty())) return;
        found(*loading, call.counted ? call.arguments.front() : Value{});
    }

    struct PoolEntry {
        std::string_view text;
        std::size_t offset = 0;
    };

    std::span<const std::uint8_t> code_;
    Avm1Loads loads_;
    avm1::ScannedStack<Value> stack_;
    std::vector<PoolEntry> pool_;
    std::set<std::size_t> resetAt_;
};

}  // namespace

Avm1Loads findAvm1Loads(std::span<const std::uint8_t> code) { return LoadScan(code).run(); }

}  // namespace swf
