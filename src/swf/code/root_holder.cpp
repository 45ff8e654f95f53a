// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/root_holder.h"

#include <utility>

#include "code/abc_assembly.h"
#include "code/abc_kinds.h"

namespace swf {

namespace {

// Constant pool indices (0 is the implicit empty entry of each pool).
namespace str {
// The values are positions in pool.strings, counted from 1, and must keep the order of the list in
// addPool: RootName is 12 and `rootName` is the twelfth string there.
enum : std::uint8_t {
    Empty = 1,
    FlashDisplay,
    MovieClip,
    Package,
    Holder,
    Private,
    AddEventListener,
    ExitFrame,
    Keep,
    GetChildByName,
    TabEnabled,
    RootName,
    End
};
}
namespace ns {
// Same order as the namespaces array in addPool. Public is the package with the empty name, where
// the player's public methods and properties are looked up.
enum : std::uint8_t { Public = 1, FlashDisplay, Package, Private, End };
}
namespace mn {
// Same order as the qnames array in addPool; the bodies use these as one-byte operands.
enum : std::uint8_t { Holder = 1, MovieClip, AddEventListener, Keep, GetChildByName, TabEnabled, End };
}
namespace method {
// Counted from 0, as methods have no implicit entry. End is the number of methods.
enum : std::uint8_t { ScriptInit, Constructor, ClassInit, Keep, End };
}

using namespace abc::opcode;

// The operand of IfFalse is a 24-bit offset, low byte first, counted from the instruction after
// the branch. It skips GetLocal2 (1 byte), PushFalse (1) and SetProperty with its name (2), so 4
// in all. A change to those instructions needs a new offset.
constexpr std::uint8_t kForward4 = 4, kHigh = 0x00;

void addPool(abc::ConstantPool& pool, std::string_view rootName) {
    pool.strings = {"",       "flash.display",        "MovieClip",        std::string_view(abc::kJoinPackage),
                    "Holder", "vantorel.join:Holder", "addEventListener", "exitFrame",
                    "keep",   "getChildByName",       "tabEnabled",       rootName};
    const std::pair<std::uint8_t, std::uint8_t> namespaces[] = {{str::Empty, abc::namespace_kind::Package},
                                                                {str::FlashDisplay, abc::namespace_kind::Package},
                                                                {str::Package, abc::namespace_kind::Package},
                                                                {str::Private, abc::namespace_kind::Private}};
    // `keep` is found in the private namespace both by its trait and by the constructor's
    // GetProperty, because both go through the same multiname and so the same namespace entry.
    for (auto [name, kind] : namespaces) pool.namespaces.push_back({.start = 0, .name = name, .kind = kind});
    const std::pair<abc::Index, abc::Index> qnames[] = {
        {ns::Package, str::Holder}, {ns::FlashDisplay, str::MovieClip}, {ns::Public, str::AddEventListener},
        {ns::Private, str::Keep},   {ns::Public, str::GetChildByName},  {ns::Public, str::TabEnabled}};
    abc::addQNames(pool, qnames);
}

}  // namespace

std::vector<std::uint8_t> rootHolderCode(std::string_view rootName) {
    abc::Block block = abc::newBlock();
    addPool(block.pool, rootName);
    block.methods.resize(method::End);             // any return type, no name, no flags
    // Type index 0 stands for any type. The parameter must be declared, as the player passes the
    // event to the listener and AVM2 refuses a call with too many arguments. It takes local 1,
    // which is why the root goes in local 2.
    block.methods[method::Keep].paramTypes = {0};  // the event
    abc::Instance holder = abc::classOf(mn::Holder, mn::MovieClip, abc::instance_flag::Sealed, method::Constructor);
    // The trait has to be in place before the next line, which copies `holder` into the block.
    holder.traits = {abc::methodTrait(mn::Keep, method::Keep)};
    block.instances = {holder};
    block.classes = {{.init = method::ClassInit, .traits = {}}};
    block.scripts = {{.init = method::ScriptInit, .traits = {abc::classSlot(mn::Holder, 1, 0)}}};
    // In the constructor the stack reaches 3: the holder, "exitFrame" and the method read from the
    // holder. That read yields a method bound to the holder, so `this` in keep is the holder when
    // the player calls it. When no child has the root's name, getChildByName gives null and
    // IfFalse jumps to the return, as setting a property on null would throw.
    const abc::AssembledBody bodies[] = {
        {method::ScriptInit,
         2,
         1,
         {GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Holder, ReturnVoid}},
        // super(); addEventListener("exitFrame", keep);
        {method::Constructor,
         3,
         1,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, GetLocal0, PushString, str::ExitFrame, GetLocal0,
          GetProperty, mn::Keep, CallPropVoid, mn::AddEventListener, 2, ReturnVoid}},
        {method::ClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
        // var root = getChildByName("<root>"); if (root) root.tabEnabled = false;
        {method::Keep,
         2,
         3,
         {GetLocal0, PushScope, GetLocal0, PushString, str::RootName, CallProperty, mn::GetChildByName, 1, SetLocal2,
          GetLocal2, IfFalse, kForward4, kHigh, kHigh,  // to the return
          GetLocal2, PushFalse, SetProperty, mn::TabEnabled, ReturnVoid}},
    };
    abc::addBodies(block, bodies);
    return abc::doAbcBody(block);
}

}  // namespace swf
