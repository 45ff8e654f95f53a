// SPDX-License-Identifier: GPL-3.0-or-later
#include "code/movie_host.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "code/abc_assembly.h"
#include "code/abc_kinds.h"

namespace swf {

namespace {

// Constant pool indices (0 is the implicit empty entry of each pool).
namespace str {
// clang-format off
enum : std::uint8_t { Empty = 1, FlashDisplay, MovieClip, FlashUtils, ByteArray, Loader, AddChild, LoadBytes, Package, Host, Movie, End };
// clang-format on
}  // namespace str
namespace ns {
// The values are positions in the pool's namespace list, so they must follow the order of the loop
// in addPool: the empty name comes first and becomes Public = 1, and the join package comes last
// as Package = 4.
enum : std::uint8_t { Public = 1, FlashDisplay, FlashUtils, Package, End };
}
namespace mn {
// Keep these in the order of the qnames array in addPool. The bodies write them straight into the
// bytecode as one-byte operands, which holds for AVM2's variable-length indices only up to 127.
enum : std::uint8_t { Host = 1, MovieClip, Movie, ByteArray, Loader, AddChild, LoadBytes, End };
}
namespace method {
// Methods have no implicit entry, so these count from 0 and End is the number of methods that
// movieHostCode makes room for.
enum : std::uint8_t { ScriptInit, HostConstructor, HostClassInit, MovieConstructor, MovieClassInit, End };
}

using namespace abc::opcode;

void addPool(abc::ConstantPool& pool, const std::string& host, const std::string& movie) {
    // The list must match the str enumerators one for one, with the first string at index 1:
    // "MovieClip" is third here and str::MovieClip is 3, while `host` is tenth and str::Host is
    // 10. A string inserted in just one of the two places shifts the names after it.
    pool.strings = {"",         "flash.display", "MovieClip",       "flash.utils", "ByteArray", "Loader",
                    "addChild", "loadBytes",     abc::kJoinPackage, host,          movie};
    for (std::uint8_t name : {str::Empty, str::FlashDisplay, str::FlashUtils, str::Package})
        pool.namespaces.push_back({.start = 0, .name = name, .kind = abc::namespace_kind::Package});
    const std::pair<abc::Index, abc::Index> qnames[] = {
        {ns::Package, str::Host},         {ns::FlashDisplay, str::MovieClip}, {ns::Package, str::Movie},
        {ns::FlashUtils, str::ByteArray}, {ns::FlashDisplay, str::Loader},    {ns::Public, str::AddChild},
        {ns::Public, str::LoadBytes}};
    abc::addQNames(pool, qnames);
}

}  // namespace

// For index 3 the names end in ".Host3" and ".Movie3". The suffix must be built as in
// movieHostCode, or the tags would be bound to classes that the bytecode does not define.
MovieHostClasses movieHostClasses(std::size_t index) {
    const std::string n = std::to_string(index);
    return {std::string(abc::kJoinPackage) + ".Host" + n, std::string(abc::kJoinPackage) + ".Movie" + n};
}

std::vector<std::uint8_t> movieHostCode(std::size_t index) {
    const std::string n = std::to_string(index), host = "Host" + n, movie = "Movie" + n;
    abc::Block block = abc::newBlock();
    addPool(block.pool, host, movie);
    block.methods.resize(method::End);  // no parameters, any return type, no name, no flags
    // A class's position here is the number NewClass takes in the script's body: Host is 0 and
    // Movie is 1.
    block.instances = {abc::classOf(mn::Host, mn::MovieClip, abc::instance_flag::Sealed, method::HostConstructor),
                       abc::classOf(mn::Movie, mn::ByteArray, abc::instance_flag::Sealed, method::MovieConstructor)};
    // AVM2 pairs this list with the instances by position, so both must keep the same order and
    // length.
    block.classes = {{.init = method::HostClassInit, .traits = {}}, {.init = method::MovieClassInit, .traits = {}}};
    // Host goes in slot 1 as class 0 and Movie in slot 2 as class 1. The script's body fills the
    // slots by name with InitProperty, and the names resolve through these traits.
    block.scripts = {
        {.init = method::ScriptInit, .traits = {abc::classSlot(mn::Host, 1, 0), abc::classSlot(mn::Movie, 2, 1)}}};
    // clang-format off
    const abc::AssembledBody bodies[] = {
        // The script makes both classes and stores them in its slots.
        {method::ScriptInit, 2, 1,
         {GetLocal0, PushScope, GetLocal0, GetLex, mn::MovieClip, NewClass, 0, InitProperty, mn::Host, GetLocal0, GetLex,
          mn::ByteArray, NewClass, 1, InitProperty, mn::Movie, ReturnVoid}},
        // super(); var loader = new Loader(); addChild(loader); loader.loadBytes(new Movie<n>());
        {method::HostConstructor, 3, 2,
         {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, FindPropStrict, mn::Loader, ConstructProp, mn::Loader, 0,
          SetLocal1, GetLocal0, GetLocal1, CallPropVoid, mn::AddChild, 1, GetLocal1, FindPropStrict, mn::Movie,
          ConstructProp, mn::Movie, 0, CallPropVoid, mn::LoadBytes, 1, ReturnVoid}},
        {method::HostClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
        {method::MovieConstructor, 1, 1, {GetLocal0, PushScope, GetLocal0, ConstructSuper, 0, ReturnVoid}},
        {method::MovieClassInit, 1, 1, {GetLocal0, PushScope, ReturnVoid}},
    };
    // clang-format on
    abc::addBodies(block, bodies);
    return abc::doAbcBody(block);
}

}  // namespace swf
