#include "tag_facts.h"

#include <array>

#include "finders.h"

namespace swf {

namespace {

using namespace finders;
namespace C = TagCode;

// Every tag kind from End (0) to PlaceObject4 (94). Codes missing here were never assigned.
constexpr TagFacts kFacts[] = {
    {C::End, "End", false, nullptr},
    {C::ShowFrame, "ShowFrame", false, nullptr},
    {C::DefineShape, "DefineShape", true, shape},
    {C::FreeCharacter, "FreeCharacter", false, refersFirst},
    {C::PlaceObject, "PlaceObject", false, placement},
    {C::RemoveObject, "RemoveObject", false, refersFirst},
    {C::DefineBits, "DefineBits", true, definesFirst},
    {C::DefineButton, "DefineButton", true, button},
    {C::JPEGTables, "JPEGTables", false, nullptr},
    {C::SetBackgroundColor, "SetBackgroundColor", false, nullptr},
    {C::DefineFont, "DefineFont", true, definesFirst},
    {C::DefineText, "DefineText", true, text},
    {C::DoAction, "DoAction", false, nullptr},
    {C::DefineFontInfo, "DefineFontInfo", false, refersFirst},
    {C::DefineSound, "DefineSound", true, definesFirst},
    {C::StartSound, "StartSound", false, startSound},
    {16, "StopSound", false, nullptr},
    {C::DefineButtonSound, "DefineButtonSound", false, buttonSound},
    {C::SoundStreamHead, "SoundStreamHead", false, nullptr},
    {C::SoundStreamBlock, "SoundStreamBlock", false, nullptr},
    {C::DefineBitsLossless, "DefineBitsLossless", true, definesFirst},
    {C::DefineBitsJPEG2, "DefineBitsJPEG2", true, definesFirst},
    {C::DefineShape2, "DefineShape2", true, shape},
    {C::DefineButtonCxform, "DefineButtonCxform", false, refersFirst},
    {C::Protect, "Protect", false, nullptr},
    {C::PathsArePostScript, "PathsArePostScript", false, nullptr},
    {C::PlaceObject2, "PlaceObject2", false, placement},
    {C::RemoveObject2, "RemoveObject2", false, nullptr},
    {C::SyncFrame, "SyncFrame", false, nullptr},
    {C::FreeAll, "FreeAll", false, nullptr},
    {C::DefineShape3, "DefineShape3", true, shape},
    {C::DefineText2, "DefineText2", true, text},
    {C::DefineButton2, "DefineButton2", true, button},
    {C::DefineBitsJPEG3, "DefineBitsJPEG3", true, definesFirst},
    {C::DefineBitsLossless2, "DefineBitsLossless2", true, definesFirst},
    {C::DefineEditText, "DefineEditText", true, editText},
    {C::DefineVideo, "DefineVideo", true, definesFirst},
    {C::DefineSprite, "DefineSprite", true, sprite},
    {C::NameCharacter, "NameCharacter", false, refersFirst},
    {C::ProductInfo, "ProductInfo", false, nullptr},
    {C::DefineTextFormat, "DefineTextFormat", false, nullptr},
    {C::FrameLabel, "FrameLabel", false, nullptr},
    {C::SoundStreamHead2, "SoundStreamHead2", false, nullptr},
    {C::DefineMorphShape, "DefineMorphShape", true, morphShape},
    {C::GenerateFrame, "GenerateFrame", false, nullptr},
    {C::DefineFont2, "DefineFont2", true, definesFirst},
    {C::GeneratorCommand, "GeneratorCommand", false, nullptr},
    {C::DefineCommandObject, "DefineCommandObject", false, nullptr},
    {C::CharacterSet, "CharacterSet", false, nullptr},
    {C::ExternalFont, "ExternalFont", false, nullptr},
    {C::ExportAssets, "ExportAssets", false, exportAssets},
    {C::ImportAssets, "ImportAssets", false, importAssets},
    {C::EnableDebugger, "EnableDebugger", false, nullptr},
    {C::DoInitAction, "DoInitAction", false, refersFirst},
    {C::DefineVideoStream, "DefineVideoStream", true, definesFirst},
    {C::VideoFrame, "VideoFrame", false, refersFirst},
    {C::DefineFontInfo2, "DefineFontInfo2", false, refersFirst},
    {C::DebugID, "DebugID", false, nullptr},
    {C::EnableDebugger2, "EnableDebugger2", false, nullptr},
    {C::ScriptLimits, "ScriptLimits", false, nullptr},
    {C::SetTabIndex, "SetTabIndex", false, nullptr},
    {C::FileAttributes, "FileAttributes", false, nullptr},
    {C::PlaceObject3, "PlaceObject3", false, placement},
    {C::ImportAssets2, "ImportAssets2", false, importAssets},
    {C::DoABCDefine, "DoABCDefine", false, nullptr},
    {C::DefineFontAlignZones, "DefineFontAlignZones", false, refersFirst},
    {C::CSMTextSettings, "CSMTextSettings", false, refersFirst},
    {C::DefineFont3, "DefineFont3", true, definesFirst},
    {C::SymbolClass, "SymbolClass", false, symbolClass},
    {C::Metadata, "Metadata", false, nullptr},
    {C::DefineScalingGrid, "DefineScalingGrid", false, refersFirst},
    {C::DoABC, "DoABC", false, nullptr},
    {C::DefineShape4, "DefineShape4", true, shape},
    {C::DefineMorphShape2, "DefineMorphShape2", true, morphShape},
    {C::DefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", false, nullptr},
    {C::DefineBinaryData, "DefineBinaryData", true, definesFirst},
    {C::DefineFontName, "DefineFontName", false, refersFirst},
    {C::StartSound2, "StartSound2", false, nullptr},
    {C::DefineBitsJPEG4, "DefineBitsJPEG4", true, definesFirst},
    {C::DefineFont4, "DefineFont4", true, definesFirst},
    {C::EnableTelemetry, "EnableTelemetry", false, nullptr},
    {C::PlaceObject4, "PlaceObject4", false, placement},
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
