#include "code/abc_timers.h"

#include <algorithm>
#include <exception>

#include "code/abc_kinds.h"
#include "code/abc_reader.h"
#include "code/abc_writer.h"

namespace swf {

namespace {

namespace mk = abc::multiname_kind;
namespace nk = abc::namespace_kind;

constexpr std::string_view kTimerPackage = "flash.utils", kTimer = "Timer";

std::string_view stringAt(const abc::ConstantPool& pool, abc::Index index) {
    return index >= 1 && index <= pool.strings.size() ? pool.strings[index - 1] : std::string_view();
}

bool isTimerPackage(const abc::ConstantPool& pool, abc::Index ns) {
    if (ns < 1 || ns > pool.namespaces.size()) return false;
    const abc::Namespace& space = pool.namespaces[ns - 1];
    return space.kind == nk::Package && stringAt(pool, space.name) == kTimerPackage;
}

bool setHoldsTimerPackage(const abc::ConstantPool& pool, abc::Index set) {
    if (set < 1 || set > pool.nsSetCount()) return false;
    const auto members = pool.nsSet(set - 1);
    return std::any_of(members.begin(), members.end(), [&pool](abc::Index ns) { return isTimerPackage(pool, ns); });
}

// A Timer of the block's own would be found through a namespace set too.
bool definesTimer(const abc::Block& block) {
    return std::any_of(block.instances.begin(), block.instances.end(), [&block](const abc::Instance& instance) {
        const abc::Index name = instance.name;
        return name >= 1 && name <= block.pool.multinames.size() &&
               stringAt(block.pool, block.pool.multinames[name - 1].name) == kTimer;
    });
}

bool namesTimer(const abc::ConstantPool& pool, const abc::Multiname& m, bool bySet) {
    if (stringAt(pool, m.name) != kTimer) return false;
    if (m.kind == mk::QName) return isTimerPackage(pool, m.ns);
    return bySet && m.kind == mk::Multiname && setHoldsTimerPackage(pool, m.nsSet);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> withTimersIn(std::span<const std::uint8_t> abc, std::string_view package) {
    try {
        abc::Block block = abc::readBlock(abc);
        if (!block.complete()) return std::nullopt;
        abc::ConstantPool& pool = block.pool;
        const bool bySet = !definesTimer(block);
        std::vector<abc::Multiname*> timers;
        for (abc::Multiname& m : pool.multinames)
            if (namesTimer(pool, m, bySet)) timers.push_back(&m);
        if (timers.empty()) return std::nullopt;
        pool.strings.push_back(package);
        pool.namespaces.push_back({.start = 0, .name = abc::Index(pool.strings.size()), .kind = nk::Package});
        for (abc::Multiname* m : timers) {
            m->kind = mk::QName;
            m->ns = abc::Index(pool.namespaces.size());
            m->nsSet = 0;
        }
        return abc::writeBlock(block);
    } catch (const std::exception&) {
        return std::nullopt;  // the block is kept as it is
    }
}

}  // namespace swf
