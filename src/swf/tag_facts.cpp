#include "tag_facts.h"

#include <array>

#include "finders.h"

namespace swf {

namespace {

using namespace finders;
namespace C = TagCode;

// Every tag kind from End (0) to PlaceObject4 (94). Codes missing here were never assigned.
// Columns: code, name, defines a character, belongs to a timeline (allowed inside a sprite),
// character finder.
constexpr TagFacts kFacts[] = {
    {C::End, "End", false, true, nullptr},
    {C::ShowFrame, "ShowFrame", false, true, nullptr},
    {C::DefineShape, "DefineShape", true, false, shape},
    {C::FreeCharacter, "FreeCharacter", false, false, refersFirst},
    {C::PlaceObject, "PlaceObject", false, true, placement},
    {C::RemoveObject, "RemoveObject", false, true, refersFirst},
    {C::DefineBits, "DefineBits", true, false, definesFirst},
    {C::DefineButton, "DefineButton", true, false, button},
    {C::JPEGTables, "JPEGTables", false, false, nullptr},
    {C::SetBackgroundColor, "SetBackgroundColor", false, false, nullptr},
    {C::DefineFont, "DefineFont", true, false, definesFirst},
    {C::DefineText, "DefineText", true, false, text},
    {C::DoAction, "DoAction", false, true, nullptr},
    {C::DefineFontInfo, "DefineFontInfo", false, false, refersFirst},
    {C::DefineSound, "DefineSound", true, false, definesFirst},
    {C::StartSound, "StartSound", false, true, startSound},
    {16, "StopSound", false, false, nullptr},
    {C::DefineButtonSound, "DefineButtonSound", false, false, buttonSound},
    {C::SoundStreamHead, "SoundStreamHead", false, true, nullptr},
    {C::SoundStreamBlock, "SoundStreamBlock", false, true, nullptr},
    {C::DefineBitsLossless, "DefineBitsLossless", true, false, definesFirst},
    {C::DefineBitsJPEG2, "DefineBitsJPEG2", true, false, definesFirst},
    {C::DefineShape2, "DefineShape2", true, false, shape},
    {C::DefineButtonCxform, "DefineButtonCxform", false, false, refersFirst},
    {C::Protect, "Protect", false, false, nullptr},
    {C::PathsArePostScript, "PathsArePostScript", false, false, nullptr},
    {C::PlaceObject2, "PlaceObject2", false, true, placement},
    {C::RemoveObject2, "RemoveObject2", false, true, nullptr},
    {C::SyncFrame, "SyncFrame", false, false, nullptr},
    {C::FreeAll, "FreeAll", false, false, nullptr},
    {C::DefineShape3, "DefineShape3", true, false, shape},
    {C::DefineText2, "DefineText2", true, false, text},
    {C::DefineButton2, "DefineButton2", true, false, button},
    {C::DefineBitsJPEG3, "DefineBitsJPEG3", true, false, definesFirst},
    {C::DefineBitsLossless2, "DefineBitsLossless2", true, false, definesFirst},
    {C::DefineEditText, "DefineEditText", true, false, editText},
    {C::DefineVideo, "DefineVideo", true, false, definesFirst},
    {C::DefineSprite, "DefineSprite", true, false, sprite},
    {C::NameCharacter, "NameCharacter", false, false, refersFirst},
    {C::ProductInfo, "ProductInfo", false, false, nullptr},
    {C::DefineTextFormat, "DefineTextFormat", false, false, nullptr},
    {C::FrameLabel, "FrameLabel", false, true, nullptr},
    {C::SoundStreamHead2, "SoundStreamHead2", false, true, nullptr},
    {C::DefineMorphShape, "DefineMorphShape", true, false, morphShape},
    {C::GenerateFrame, "GenerateFrame", false, false, nullptr},
    {C::DefineFont2, "DefineFont2", true, false, definesFirst},
    {C::GeneratorCommand, "GeneratorCommand", false, false, nullptr},
    {C::DefineCommandObject, "DefineCommandObject", false, false, nullptr},
    {C::CharacterSet, "CharacterSet", false, false, nullptr},
    {C::ExternalFont, "ExternalFont", false, false, nullptr},
    {C::ExportAssets, "ExportAssets", false, false, exportAssets},
    {C::ImportAssets, "ImportAssets", false, false, importAssets},
    {C::EnableDebugger, "EnableDebugger", false, false, nullptr},
    {C::DoInitAction, "DoInitAction", false, false, refersFirst},
    {C::DefineVideoStream, "DefineVideoStream", true, false, definesFirst},
    {C::VideoFrame, "VideoFrame", false, true, refersFirst},
    {C::DefineFontInfo2, "DefineFontInfo2", false, false, refersFirst},
    {C::DebugID, "DebugID", false, false, nullptr},
    {C::EnableDebugger2, "EnableDebugger2", false, false, nullptr},
    {C::ScriptLimits, "ScriptLimits", false, false, nullptr},
    {C::SetTabIndex, "SetTabIndex", false, false, nullptr},
    {C::FileAttributes, "FileAttributes", false, false, nullptr},
    {C::PlaceObject3, "PlaceObject3", false, true, placement},
    {C::ImportAssets2, "ImportAssets2", false, false, importAssets},
    {C::DoABCDefine, "DoABCDefine", false, false, nullptr},
    {C::DefineFontAlignZones, "DefineFontAlignZones", false, false, refersFirst},
    {C::CSMTextSettings, "CSMTextSettings", false, false, refersFirst},
    {C::DefineFont3, "DefineFont3", true, false, definesFirst},
    {C::SymbolClass, "SymbolClass", false, false, symbolClass},
    {C::Metadata, "Metadata", false, false, nullptr},
    {C::DefineScalingGrid, "DefineScalingGrid", false, false, refersFirst},
    {C::DoABC, "DoABC", false, false, nullptr},
    {C::DefineShape4, "DefineShape4", true, false, shape},
    {C::DefineMorphShape2, "DefineMorphShape2", true, false, morphShape},
    {C::DefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", false, false, nullptr},
    {C::DefineBinaryData, "DefineBinaryData", true, false, definesFirst},
    {C::DefineFontName, "DefineFontName", false, false, refersFirst},
    {C::StartSound2, "StartSound2", false, true, nullptr},
    {C::DefineBitsJPEG4, "DefineBitsJPEG4", true, false, definesFirst},
    {C::DefineFont4, "DefineFont4", true, false, definesFirst},
    {C::EnableTelemetry, "EnableTelemetry", false, false, nullptr},
    {C::PlaceObject4, "PlaceObject4", false, true, placement},
};

constexpr std::size_t kMaxCode = C::PlaceObject4;

constexpr std::array<const TagFacts*, kMaxCode + 1> buildIndex() {
    std::array<const TagFacts*, kMaxCode + 1> index{};
    for (const TagFacts& f : kFacts) index[f.code] = &f;
    return index;
}

constexpr auto kIndex = buildIndex();

}  // namespace

const TagFacts* tagFacts(std::uint16_t code) { return code <= kMaxCode ? kIndex[code] : nullptr; }

const char* tagName(std::uint16_t code) {
    const TagFacts* f = tagFacts(code);
    return f ? f->name : "Unknown";
}

}  // namespace swf
