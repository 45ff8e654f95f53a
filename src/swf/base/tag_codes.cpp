// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tag_codes.h"

#include <array>

namespace swf {

namespace {

namespace C = TagCode;

// Turns a numeric tag code into a printable name with one array lookup. The table of code and name
// pairs is spread at compile time into an array indexed by code, and tagName() reads that array
// after a range check. Nothing is built or changed at run time, so no set-up call is needed. The
// names are string literals, so a returned pointer stays valid for the whole program.
struct TagNaming {
    std::uint16_t code;
    const char* name;
};

// Every tag kind from End (0) to PlaceObject4 (94). Codes missing here were never assigned.
constexpr TagNaming kNames[] = {
    {C::End, "End"},
    {C::ShowFrame, "ShowFrame"},
    {C::DefineShape, "DefineShape"},
    {C::FreeCharacter, "FreeCharacter"},
    {C::PlaceObject, "PlaceObject"},
    {C::RemoveObject, "RemoveObject"},
    {C::DefineBits, "DefineBits"},
    {C::DefineButton, "DefineButton"},
    {C::JPEGTables, "JPEGTables"},
    {C::SetBackgroundColor, "SetBackgroundColor"},
    {C::DefineFont, "DefineFont"},
    {C::DefineText, "DefineText"},
    {C::DoAction, "DoAction"},
    {C::DefineFontInfo, "DefineFontInfo"},
    {C::DefineSound, "DefineSound"},
    {C::StartSound, "StartSound"},
    {C::StopSound, "StopSound"},
    {C::DefineButtonSound, "DefineButtonSound"},
    {C::SoundStreamHead, "SoundStreamHead"},
    {C::SoundStreamBlock, "SoundStreamBlock"},
    {C::DefineBitsLossless, "DefineBitsLossless"},
    {C::DefineBitsJPEG2, "DefineBitsJPEG2"},
    {C::DefineShape2, "DefineShape2"},
    {C::DefineButtonCxform, "DefineButtonCxform"},
    {C::Protect, "Protect"},
    {C::PathsArePostScript, "PathsArePostScript"},
    {C::PlaceObject2, "PlaceObject2"},
    {C::RemoveObject2, "RemoveObject2"},
    {C::SyncFrame, "SyncFrame"},
    {C::FreeAll, "FreeAll"},
    {C::DefineShape3, "DefineShape3"},
    {C::DefineText2, "DefineText2"},
    {C::DefineButton2, "DefineButton2"},
    {C::DefineBitsJPEG3, "DefineBitsJPEG3"},
    {C::DefineBitsLossless2, "DefineBitsLossless2"},
    {C::DefineEditText, "DefineEditText"},
    {C::DefineVideo, "DefineVideo"},
    {C::DefineSprite, "DefineSprite"},
    {C::NameCharacter, "NameCharacter"},
    {C::ProductInfo, "ProductInfo"},
    {C::DefineTextFormat, "DefineTextFormat"},
    {C::FrameLabel, "FrameLabel"},
    {C::SoundStreamHead2, "SoundStreamHead2"},
    {C::DefineMorphShape, "DefineMorphShape"},
    {C::GenerateFrame, "GenerateFrame"},
    {C::DefineFont2, "DefineFont2"},
    {C::GeneratorCommand, "GeneratorCommand"},
    {C::DefineCommandObject, "DefineCommandObject"},
    {C::CharacterSet, "CharacterSet"},
    {C::ExternalFont, "ExternalFont"},
    {C::ExportAssets, "ExportAssets"},
    {C::ImportAssets, "ImportAssets"},
    {C::EnableDebugger, "EnableDebugger"},
    {C::DoInitAction, "DoInitAction"},
    {C::DefineVideoStream, "DefineVideoStream"},
    {C::VideoFrame, "VideoFrame"},
    {C::DefineFontInfo2, "DefineFontInfo2"},
    {C::DebugID, "DebugID"},
    {C::EnableDebugger2, "EnableDebugger2"},
    {C::ScriptLimits, "ScriptLimits"},
    {C::SetTabIndex, "SetTabIndex"},
    {C::FileAttributes, "FileAttributes"},
    {C::PlaceObject3, "PlaceObject3"},
    {C::ImportAssets2, "ImportAssets2"},
    {C::DoABCDefine, "DoABCDefine"},
    {C::DefineFontAlignZones, "DefineFontAlignZones"},
    {C::CSMTextSettings, "CSMTextSettings"},
    {C::DefineFont3, "DefineFont3"},
    {C::SymbolClass, "SymbolClass"},
    {C::Metadata, "Metadata"},
    {C::DefineScalingGrid, "DefineScalingGrid"},
    {C::DoABC, "DoABC"},
    {C::DefineShape4, "DefineShape4"},
    {C::DefineMorphShape2, "DefineMorphShape2"},
    {C::DefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData"},
    {C::DefineBinaryData, "DefineBinaryData"},
    {C::DefineFontName, "DefineFontName"},
    {C::StartSound2, "StartSound2"},
    {C::DefineBitsJPEG4, "DefineBitsJPEG4"},
    {C::DefineFont4, "DefineFont4"},
    {C::EnableTelemetry, "EnableTelemetry"},
    {C::PlaceObject4, "PlaceObject4"},
};

// The highest code in the table, giving the index 95 slots, 0 to 94. Raise it when adding a higher
// code, or buildIndex() writes past the array and the build fails.
constexpr std::size_t kMaxCode = C::PlaceObject4;

constexpr std::array<const char*, kMaxCode + 1> buildIndex() {
    // The empty braces set every slot to null, which is how tagName() recognises a code without a
    // name.
    std::array<const char*, kMaxCode + 1> index{};
    // Each entry goes to the slot of its own code, so table order is free; of two entries with one
    // code, the later would win.
    for (const TagNaming& n : kNames) index[n.code] = n.name;
    return index;
}

constexpr auto kIndex = buildIndex();

}  // namespace

const char* tagName(std::uint16_t code) {
    // The range check guards the array, as code can be any 16-bit value: 94 reads the last slot,
    // 95 gives null without a read.
    const char* name = code <= kMaxCode ? kIndex[code] : nullptr;
    // Codes past the end and gaps inside the range both arrive as null and share this text, so the
    // result is never null and SwfError::compose() can make a string of it directly.
    return name ? name : "Unknown";
}

}  // namespace swf
