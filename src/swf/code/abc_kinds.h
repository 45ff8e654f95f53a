// SPDX-License-Identifier: GPL-3.0-or-later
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
    {multiname_kind::QName, true, true, false, false},       {multiname_kind::QNameA, true, true, false, false},
    {multiname_kind::RTQName, false, true, false, false},    {multiname_kind::RTQNameA, false, true, false, false},
    {multiname_kind::RTQNameL, false, false, false, false},  {multiname_kind::RTQNameLA, false, false, false, false},
    {multiname_kind::Multiname, false, true, true, false},   {multiname_kind::MultinameA, false, true, true, false},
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

// The kinds of a default value (of an optional parameter, a slot or a constant).
namespace value_kind {
constexpr std::uint8_t Int = 0x03;
}

namespace instance_flag {
constexpr std::uint8_t Sealed = 0x01, Final = 0x02, Interface = 0x04, ProtectedNamespace = 0x08;
}

// The instructions the engine writes itself, or follows by name when it reads bytecode.
namespace opcode {
constexpr std::uint8_t Throw = 0x03, GetSuper = 0x04, SetSuper = 0x05, Jump = 0x10, IfTrue = 0x11, IfFalse = 0x12;
constexpr std::uint8_t LookupSwitch = 0x1B, PushWith = 0x1C, PushByte = 0x24, PushShort = 0x25, Pop = 0x29, Dup = 0x2A;
constexpr std::uint8_t Swap = 0x2B, PushString = 0x2C, PushInt = 0x2D, PushUint = 0x2E, PushDouble = 0x2F;
constexpr std::uint8_t PushScope = 0x30, Call = 0x41, Construct = 0x42, CallMethod = 0x43, CallStatic = 0x44;
constexpr std::uint8_t CallSuper = 0x45, CallProperty = 0x46, ReturnVoid = 0x47, ReturnValue = 0x48,
                       ConstructSuper = 0x49;
constexpr std::uint8_t ConstructProp = 0x4A, CallPropLex = 0x4C, CallSuperVoid = 0x4E, CallPropVoid = 0x4F;
constexpr std::uint8_t NewObject = 0x55, NewArray = 0x56, NewClass = 0x58, GetDescendants = 0x59, FindPropStrict = 0x5D;
constexpr std::uint8_t FindProperty = 0x5E, FindDef = 0x5F, GetLex = 0x60, SetProperty = 0x61, GetProperty = 0x66;
constexpr std::uint8_t InitProperty = 0x68, DeleteProperty = 0x6A, GetLocal0 = 0xD0, GetLocal1 = 0xD1, SetLocal1 = 0xD5;
constexpr std::uint8_t Label = 0x09, IfLt = 0x15, IfStrictNe = 0x1A, IsTypeLate = 0xB3, IncLocalI = 0xC2;
constexpr std::uint8_t PushNull = 0x20, GetLocal2 = 0xD2, GetLocal3 = 0xD3, SetLocal2 = 0xD6, SetLocal3 = 0xD7;
constexpr std::uint8_t PushFalse = 0x27, NewFunction = 0x40;
}  // namespace opcode

}  // namespace swf::abc
