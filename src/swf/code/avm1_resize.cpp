// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/avm1_resize.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/byte_writer.h"
#include "code/avm1_opcodes.h"
#include "code/avm1_records.h"
#include "code/avm1_walk.h"

namespace swf {

namespace {

using avm1::Record;

constexpr std::size_t kMaxPayload = std::numeric_limits<std::uint16_t>::max();

struct Rewritten {
    Record record;
    std::vector<std::uint8_t> payload;   // as it will be written
    std::vector<std::uint8_t> prologue;  // code written after the record, first in a function's body
    std::size_t newOffset = 0;

    std::size_t recordEnd() const { return newOffset + (avm1::hasPayload(record.action) ? 3 + payload.size() : 1); }
    std::size_t newEnd() const { return recordEnd() + prologue.size(); }
};

class Resizer {
public:
    Resizer(std::span<const std::uint8_t> code, const Avm1StringReplacement* replace,
            const Avm1FunctionRewrite* functions)
        : code_(code), replace_(replace), functions_(functions) {}

    std::optional<std::vector<std::uint8_t>> run() {
        std::size_t walked = 0;
        const bool whole = avm1::walkRecordsStrictly(code_, [&](const Record& r) {
            records_.push_back({r, {r.payload.begin(), r.payload.end()}, {}, 0});
            walked = r.end();
            return r.complete();
        });
        if (!whole || (replace_ && !replaceStrings()) || (functions_ && !startFunctions()) || !changed_)
            return std::nullopt;
        std::size_t at = 0;
        for (Rewritten& r : records_) {
            r.newOffset = at;
            newOffsets_[r.record.offset] = at;
            at = r.newEnd();
        }
        newOffsets_[walked] = at;  // the end of the walked code, where blocks may end
        if (!fixBranchesAndBlocks()) return std::nullopt;
        ByteWriter w;
        for (const Rewritten& r : records_) {
            if (!avm1::hasPayload(r.record.action)) {
                avm1::appendRecord(w, r.record.action);
                continue;
            }
            avm1::appendRecord(w, r.record.action, r.payload);
            w.bytes(r.prologue);
        }
        w.bytes(code_.subspan(walked));
        return std::move(w.buffer());
    }

private:
    // A string of the payload, zero-terminated, replaced where the caller says.
    bool copyString(avm1::PayloadString s, ByteWriter& w) {
        std::optional<std::string> replacement = (*replace_)(s.text);
        if (replacement && replacement->find('\0') != std::string::npos) return false;
        changed_ |= replacement.has_value() && *replacement != s.text;
        const std::string_view text = replacement ? std::string_view(*replacement) : s.text;
        w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        w.u8(0);
        return true;
    }

    bool replaceStrings() {
        for (Rewritten& r : records_) {
            ByteReader in = avm1::payloadReader(r.record);
            ByteWriter out;
            bool ok = true;
            switch (r.record.action) {
                case avm1::ConstantPool: {
                    const avm1::ConstantPoolEntries pool = avm1::readConstantPool(in);
                    if (!in.ok() || pool.entries.size() != pool.count) return false;
                    out.u16(std::uint16_t(pool.count));
                    for (const avm1::PayloadString& s : pool.entries) ok = ok && copyString(s, out);
                    break;
                }
                case avm1::Push:
                    while (ok && !in.atEnd()) {
                        const std::size_t start = in.pos();
                        const avm1::PushValue v = avm1::readPushValue(in);
                        if (!v.known || !in.ok()) return false;
                        if (v.type == avm1::PushString) {
                            out.u8(avm1::PushString);
                            ok = copyString(v.string, out);
                        } else {
                            out.bytes(r.record.payload.subspan(start, in.pos() - start));
                        }
                    }
                    break;
                case avm1::SetTarget: {
                    const std::span<const std::uint8_t> p = r.record.payload;
                    const auto zero = std::find(p.begin(), p.end(), 0);
                    if (zero == p.end()) return false;
                    const std::string_view text(reinterpret_cast<const char*>(p.data()), std::size_t(zero - p.begin()));
                    ok = copyString({text, 0}, out);
                    out.bytes(p.subspan(text.size() + 1));
                    break;
                }
                default:
                    continue;
            }
            if (!ok || out.buffer().size() > kMaxPayload) return false;
            r.payload = std::move(out.buffer());
        }
        return true;
    }

    bool startFunctions() {
        for (Rewritten& r : records_) {
            if (r.record.action != avm1::DefineFunction2) continue;
            std::optional<Avm1FunctionStart> start = (*functions_)(r.record.payload);
            if (!start) continue;
            if (start->payload.size() != r.payload.size()) return false;
            changed_ = true;
            r.payload = std::move(start->payload);
            r.prologue = std::move(start->prologue);
        }
        return true;
    }

    // Gives nullopt for an offset that is not a record start or the walk's end, such as a branch
    // into the middle of a record; the rewrite is then given up.
    std::optional<std::size_t> newOffsetOf(std::size_t oldOffset) const {
        const auto found = newOffsets_.find(oldOffset);
        if (found == newOffsets_.end()) return std::nullopt;
        return found->second;
    }

    // A field of the payload that counts bytes from `from` (new offsets) to where `oldTarget` now is.
    bool setSpan(Rewritten& r, std::size_t fieldAt, std::size_t from, std::size_t oldTarget, bool isSigned) {
        const std::optional<std::size_t> target = newOffsetOf(oldTarget);
        if (!target || fieldAt + 2 > r.payload.size()) return false;
        const long long span = static_cast<long long>(*target) - static_cast<long long>(from);
        if (isSigned
                ? span < std::numeric_limits<std::int16_t>::min() || span > std::numeric_limits<std::int16_t>::max()
                : span < 0 || span > std::numeric_limits<std::uint16_t>::max())
            return false;
        const auto bits = static_cast<std::uint16_t>(span);
        r.payload[fieldAt] = std::uint8_t(bits & 0xFF);
        r.payload[fieldAt + 1] = std::uint8_t(bits >> 8);
        return true;
    }

    static std::size_t u16At(std::span<const std::uint8_t> p, std::size_t at) {
        return at + 2 <= p.size() ? std::size_t(p[at] | p[at + 1] << 8) : 0;
    }

    bool fixBranchesAndBlocks() {
        for (Rewritten& r : records_) {
            const std::span<const std::uint8_t> old = r.record.payload;
            const std::size_t oldEnd = r.record.end(), newEnd = r.newEnd();
            switch (r.record.action) {
                case avm1::Jump:
                case avm1::If: {
                    const auto offset = static_cast<std::int16_t>(u16At(old, 0));
                    if (!setSpan(r, 0, newEnd, std::size_t(static_cast<long long>(oldEnd) + offset), true))
                        return false;
                    break;
                }
                case avm1::DefineFunction:
                case avm1::DefineFunction2: {
                    if (old.size() < 2) return false;
                    const std::size_t at = old.size() - 2;  // the code size ends both records
                    // The body, its prologue included, starts after the record.
                    if (!setSpan(r, r.payload.size() - 2, r.recordEnd(), oldEnd + u16At(old, at), false)) return false;
                    break;
                }
                case avm1::With:
                    if (!setSpan(r, 0, newEnd, oldEnd + u16At(old, 0), false)) return false;
                    break;
                case avm1::Try: {
                    // The try, catch and finally blocks follow one another.
                    std::size_t oldStart = oldEnd, newStart = newEnd;
                    for (std::size_t field = 1; field <= 5; field += 2) {
                        const std::size_t oldStop = oldStart + u16At(old, field);
                        if (!setSpan(r, field, newStart, oldStop, false)) return false;
                        oldStart = oldStop;
                        newStart = *newOffsetOf(oldStop);
                    }
                    break;
                }
                default:
                    break;
            }
        }
        return true;
    }

    std::span<const std::uint8_t> code_;
    const Avm1StringReplacement* replace_;
    const Avm1FunctionRewrite* functions_;
    std::vector<Rewritten> records_;
    std::map<std::size_t, std::size_t> newOffsets_;  // record starts and the walk's end, old to new
    bool changed_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> withAvm1StringsReplaced(std::span<const std::uint8_t> code,
                                                                 const Avm1StringReplacement& replace) {
    return Resizer(code, &replace, nullptr).run();
}

std::optional<std::vector<std::uint8_t>> withAvm1FunctionsStarted(std::span<const std::uint8_t> code,
                                                                  const Avm1FunctionRewrite& rewrite) {
    return Resizer(code, nullptr, &rewrite).run();
}

}  // namespace swf
