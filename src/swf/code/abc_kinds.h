#pragma once
// The kinds, flags and opcodes of ActionScript 3 bytecode (ABC) that the engine reads or writes.
#include <cstdint>

namespace swf::abc {

namespace namespace_kind {
constexpr std::uint8_t Private = 0x05;
constexpr std::uint8_t Namespace = 0x08;  // a user namespace
constexpr std::uint8_t Package = 0x16;
constexpr std::uint8_t PackageInternal = 0x17;
constexpr std::uint8_t Protected = 0x18;
constexpr std::uint8_t Explicit = 0x19;
constexpr std::uint8_t StaticProtected = 0x1A;
}  // namespace namespace_kind

namespace multiname_kind {
constexpr std::uint8_t QName = 0x07, QNameA = 0x0D;
constexpr std::uint8_t RTQName = 0x0F, RTQNameA = 0x10;
constexpr std::uint8_t RTQNameL = 0x11, RTQNameLA = 0x12;
constexpr std::uint8_t Multiname = 0x09, MultinameA = 0x0E;
constexpr std::uint8_t MultinameL = 0x1B, MultinameLA = 0x1C;
constexpr std::uint8_t TypeName = 0x1D;
}  // namespace multiname_kind

// Which fields follow a multiname's kind byte, in this order: namespace, name, namespace set.
// A TypeName is followed by its generic type and parameters instead.
struct MultinameLayout {
    std::uint8_t kind;
    bool ns, name, nsSet, typeName;
};

inline constexpr MultinameLayout kMultinameLayouts[] = {
    {multiname_kind::QName, true, true, false, false},      {multiname_kind::QNameA, true, true, false, false},
    {multiname_kind::RTQName, false, true, false, false},   {multiname_kind::RTQNameA, false, true, false, false},
    {multiname_kind::RTQNameL, false, false, false, false}, {multiname_kind::RTQNameLA, false, false, false, false},
    {multiname_kind::Multiname, false, true, true, false},  {multiname_kind::MultinameA, false, true, true, false},
    {multiname_kind::MultinameL, false, false, true, false}, {multiname_kind::MultinameLA, false, false, true, false},
    {multiname_kind::TypeName, false, false, false, true},
};

// The layout of a kind, or null for a kind the format does not have.
constexpr const MultinameLayout* multinameLayout(std::uint8_t kind) {
    for (const MultinameLayout& layout : kMultinameLayouts)
        if (layout.kind == kind) return &layout;
    return nullptr;
}

// The low four bits of a trait's kind byte; the high four are its attributes.
namespace trait_kind {
constexpr std::uint8_t Slot = 0, Method = 1, Getter = 2, Setter = 3, Class = 4, Function = 5, Const = 6;
constexpr std::uint8_t KindMask = 0x0F;
}  // namespace trait_kind

namespace trait_attribute {
constexpr std::uint8_t Final = 0x10, Override = 0x20, Metadata = 0x40;
}

namespace method_flag {
constexpr std::uint8_t NeedArguments = 0x01, NeedActivation = 0x02, NeedRest = 0x04, HasOptional = 0x08;
constexpr std::uint8_t SetDxns = 0x40, HasParamNames = 0x80;
}  // namespace method_flag

namespace instance_flag {
constexpr std::uint8_t Sealed = 0x01, Final = 0x02, Interface = 0x04, ProtectedNamespace = 0x08;
}

// The instructions the engine writes itself.
namespace opcode {
constexpr std::uint8_t PushScope = 0x30, ReturnVoid = 0x47, ConstructSuper = 0x49, ConstructProp = 0x4A;
constexpr std::uint8_t CallPropVoid = 0x4F, NewClass = 0x58, FindPropStrict = 0x5D, GetLex = 0x60;
constexpr std::uint8_t InitProperty = 0x68, GetLocal0 = 0xD0, GetLocal1 = 0xD1, SetLocal1 = 0xD5;
}  // namespace opcode

}  // namespace swf::abc
