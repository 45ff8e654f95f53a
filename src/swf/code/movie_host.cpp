#include "code/movie_host.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <string_view>

#include "base/byte_writer.h"

namespace swf {

namespace {

constexpr std::string_view kPackage = "vantorel.join";

void abcString(ByteWriter& w, std::string_view s) {
    w.u30(std::uint32_t(s.size()));
    w.bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// Constant pool indices (0 is the implicit empty entry of each pool).
namespace str {
enum : std::uint8_t { Empty = 1, FlashDisplay, MovieClip, FlashUtils, ByteArray, Loader, AddChild, LoadBytes, Package, Host, Movie, End };
}
namespace ns {
enum : std::uint8_t { Public = 1, FlashDisplay, FlashUtils, Package, End };
}
namespace mn {
enum : std::uint8_t { Host = 1, MovieClip, Movie, ByteArray, Loader, AddChild, LoadBytes, End };
}
namespace method {
enum : std::uint8_t { ScriptInit, HostConstructor, HostClassInit, MovieConstructor, MovieClassInit, End };
}

// Opcodes used below.
enum : std::uint8_t {
    GetLocal0 = 0xD0, GetLocal1 = 0xD1, SetLocal1 = 0xD5, PushScope = 0x30, ReturnVoid = 0x47,
    ConstructSuper = 0x49, ConstructProp = 0x4A, CallPropVoid = 0x4F, FindPropStrict = 0x5D,
    GetLex = 0x60, NewClass = 0x58, InitProperty = 0x68,
};

struct Body {
    std::uint8_t method, maxStack, locals;
    std::initializer_list<std::uint8_t> code;  // every operand is below 128: one byte each
};

}  // namespace

MovieHostClasses movieHostClasses(std::size_t index) {
    const std::string n = std::to_string(index);
    return {std::string(kPackage) + ".Host" + n, std::string(kPackage) + ".Movie" + n};
}

std::vector<std::uint8_t> movieHostCode(std::size_t index) {
    const std::string n = std::to_string(index);
    ByteWriter w;
    w.u32(1);      // DoABC flags: lazy initialisation, as compilers write it
    w.u8(0);       // no name
    w.u16(16);     // minor version
    w.u16(46);     // major version
    w.u30(0);     // no ints
    w.u30(0);     // no uints
    w.u30(0);     // no doubles
    w.u30(str::End);
    for (std::string_view s : {std::string_view(""), std::string_view("flash.display"), std::string_view("MovieClip"),
                               std::string_view("flash.utils"), std::string_view("ByteArray"), std::string_view("Loader"),
                               std::string_view("addChild"), std::string_view("loadBytes"), kPackage})
        abcString(w, s);
    abcString(w, "Host" + n);
    abcString(w, "Movie" + n);
    w.u30(ns::End);
    for (std::uint8_t name : {str::Empty, str::FlashDisplay, str::FlashUtils, str::Package}) {
        w.u8(0x16);  // package namespace
        w.u30(name);
    }
    w.u30(0);  // no namespace sets
    w.u30(mn::End);
    const std::pair<std::uint8_t, std::uint8_t> qnames[] = {
        {ns::Package, str::Host},     {ns::FlashDisplay, str::MovieClip}, {ns::Package, str::Movie},
        {ns::FlashUtils, str::ByteArray}, {ns::FlashDisplay, str::Loader}, {ns::Public, str::AddChild},
        {ns::Public, str::LoadBytes}};
    for (auto [space, name] : qnames) {
        w.u8(0x07);  // QName
        w.u30(space);
        w.u30(name);
    }
    w.u30(method::End);
    for (int m = 0; m < method::End; ++m) {
        w.u30(0);  // no parameters
        w.u30(0);  // any return type
        w.u30(0);  // no name
        w.u8(0);    // no flags
    }
    w.u30(0);  // no metadata
    w.u30(2);  // classes: Host, Movie
    for (auto [name, base, constructor] : {std::tuple{mn::Host, mn::MovieClip, method::HostConstructor},
                                           std::tuple{mn::Movie, mn::ByteArray, method::MovieConstructor}}) {
        w.u30(name);
        w.u30(base);
        w.u8(0x01);  // sealed
        w.u30(0);   // no interfaces
        w.u30(constructor);
        w.u30(0);   // no instance traits
    }
    for (std::uint8_t init : {method::HostClassInit, method::MovieClassInit}) {
        w.u30(init);
        w.u30(0);  // no class traits
    }
    w.u30(1);  // one script
    w.u30(method::ScriptInit);
    w.u30(2);  // its traits: the two classes, in slots 1 and 2
    for (std::uint8_t c = 0; c < 2; ++c) {
        w.u30(c == 0 ? mn::Host : mn::Movie);
        w.u8(4);  // class trait
        w.u30(c + 1u);
        w.u30(c);
    }
    const Body bodies[] = {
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
    w.u30(std::uint32_t(std::size(bodies)));
    for (const Body& b : bodies) {
        w.u30(b.method);
        w.u30(b.maxStack);
        w.u30(b.locals);
        w.u30(0);  // initial scope depth
        w.u30(1);  // maximum scope depth
        w.u30(std::uint32_t(b.code.size()));
        for (std::uint8_t op : b.code) w.u8(op);
        w.u30(0);  // no exception handlers
        w.u30(0);  // no traits
    }
    return std::move(w.buffer());
}

}  // namespace swf
