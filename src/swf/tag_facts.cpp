/*
 * Keeps what the program knows about each kind of tag in one constant table and finds a row
 * directly from the tag's code. The rows are written as a plain list; while compiling, buildIndex
 * turns them into an array of pointers with one slot per code, so a lookup costs one comparison
 * and one array access. tagFacts does that lookup, and the rest builds on it: tagName here,
 * displayListOf in the header, and findCharacters, which calls the finder of the row it gets. A
 * code without a row gives nullptr, and each of these callers has its own answer for that. All
 * data is constant, so no setup call is needed.
 */
#include "tag_facts.h"

#include <array>

#include "finders.h"

namespace swf {

namespace {

using namespace finders;
namespace C = TagCode;
using D = DisplayList;
using J = InJoin;

// Every tag kind from End (0) to PlaceObject4 (94). Codes missing here were never assigned.
// Columns: code, name, defines a character, belongs to a timeline (allowed inside a sprite),
// what it does to the display list, how a join treats it, character finder.
constexpr TagFacts kFacts[] = {
    {C::End, "End", false, true, D::None, J::Copied, nullptr},
    {C::ShowFrame, "ShowFrame", false, true, D::None, J::Copied, nullptr},
    {C::DefineShape, "DefineShape", true, false, D::None, J::Copied, shape},
    {C::FreeCharacter, "FreeCharacter", false, false, D::None, J::Copied, refersFirst},
    {C::PlaceObject, "PlaceObject", false, true, D::Place, J::Copied, placement},
    {C::RemoveObject, "RemoveObject", false, true, D::Remove, J::Copied, refersFirst},
    {C::DefineBits, "DefineBits", true, false, D::None, J::Copied, definesFirst},
    {C::DefineButton, "DefineButton", true, false, D::None, J::Copied, button},
    {C::JPEGTables, "JPEGTables", false, false, D::None, J::Merged, nullptr},
    {C::SetBackgroundColor, "SetBackgroundColor", false, false, D::None, J::OnceUnlessClips, nullptr},
    {C::DefineFont, "DefineFont", true, false, D::None, J::Copied, definesFirst},
    {C::DefineText, "DefineText", true, false, D::None, J::Copied, text},
    {C::DoAction, "DoAction", false, true, D::None, J::Copied, nullptr},
    {C::DefineFontInfo, "DefineFontInfo", false, false, D::None, J::Copied, refersFirst},
    {C::DefineSound, "DefineSound", true, false, D::None, J::Copied, definesFirst},
    {C::StartSound, "StartSound", false, true, D::None, J::Copied, startSound},
    {16, "StopSound", false, false, D::None, J::Copied, nullptr},
    {C::DefineButtonSound, "DefineButtonSound", false, false, D::None, J::Copied, buttonSound},
    {C::SoundStreamHead, "SoundStreamHead", false, true, D::None, J::Copied, nullptr},
    {C::SoundStreamBlock, "SoundStreamBlock", false, true, D::None, J::Copied, nullptr},
    {C::DefineBitsLossless, "DefineBitsLossless", true, false, D::None, J::Copied, definesFirst},
    {C::DefineBitsJPEG2, "DefineBitsJPEG2", true, false, D::None, J::Copied, definesFirst},
    {C::DefineShape2, "DefineShape2", true, false, D::None, J::Copied, shape},
    {C::DefineButtonCxform, "DefineButtonCxform", false, false, D::None, J::Copied, refersFirst},
    {C::Protect, "Protect", false, false, D::None, J::Once, nullptr},
    {C::PathsArePostScript, "PathsArePostScript", false, false, D::None, J::Copied, nullptr},
    {C::PlaceObject2, "PlaceObject2", false, true, D::PlaceWithClipActions, J::Copied, placement},
    {C::RemoveObject2, "RemoveObject2", false, true, D::Remove, J::Copied, nullptr},
    {C::SyncFrame, "SyncFrame", false, false, D::None, J::Copied, nullptr},
    {C::FreeAll, "FreeAll", false, false, D::None, J::Copied, nullptr},
    {C::DefineShape3, "DefineShape3", true, false, D::None, J::Copied, shape},
    {C::DefineText2, "DefineText2", true, false, D::None, J::Copied, text},
    {C::DefineButton2, "DefineButton2", true, false, D::None, J::Copied, button},
    {C::DefineBitsJPEG3, "DefineBitsJPEG3", true, false, D::None, J::Copied, definesFirst},
    {C::DefineBitsLossless2, "DefineBitsLossless2", true, false, D::None, J::Copied, definesFirst},
    {C::DefineEditText, "DefineEditText", true, false, D::None, J::Copied, editText},
    {C::DefineVideo, "DefineVideo", true, false, D::None, J::Copied, definesFirst},
    {C::DefineSprite, "DefineSprite", true, false, D::None, J::Copied, sprite},
    {C::NameCharacter, "NameCharacter", false, false, D::None, J::Copied, refersFirst},
    {C::ProductInfo, "ProductInfo", false, false, D::None, J::Once, nullptr},
    {C::DefineTextFormat, "DefineTextFormat", false, false, D::None, J::Copied, nullptr},
    {C::FrameLabel, "FrameLabel", false, true, D::None, J::Copied, nullptr},
    {C::SoundStreamHead2, "SoundStreamHead2", false, true, D::None, J::Copied, nullptr},
    {C::DefineMorphShape, "DefineMorphShape", true, false, D::None, J::Copied, morphShape},
    {C::GenerateFrame, "GenerateFrame", false, false, D::None, J::Copied, nullptr},
    {C::DefineFont2, "DefineFont2", true, false, D::None, J::Copied, definesFirst},
    {C::GeneratorCommand, "GeneratorCommand", false, false, D::None, J::Copied, nullptr},
    {C::DefineCommandObject, "DefineCommandObject", false, false, D::None, J::Copied, nullptr},
    {C::CharacterSet, "CharacterSet", false, false, D::None, J::Copied, nullptr},
    {C::ExternalFont, "ExternalFont", false, false, D::None, J::Copied, nullptr},
    {C::ExportAssets, "ExportAssets", false, false, D::None, J::Copied, exportAssets},
    {C::ImportAssets, "ImportAssets", false, false, D::None, J::Copied, importAssets},
    {C::EnableDebugger, "EnableDebugger", false, false, D::None, J::Once, nullptr},
    {C::DoInitAction, "DoInitAction", false, false, D::None, J::Copied, refersFirst},
    {C::DefineVideoStream, "DefineVideoStream", true, false, D::None, J::Copied, definesFirst},
    {C::VideoFrame, "VideoFrame", false, true, D::None, J::Copied, refersFirst},
    {C::DefineFontInfo2, "DefineFontInfo2", false, false, D::None, J::Copied, refersFirst},
    {C::DebugID, "DebugID", false, false, D::None, J::Once, nullptr},
    {C::EnableDebugger2, "EnableDebugger2", false, false, D::None, J::Once, nullptr},
    {C::ScriptLimits, "ScriptLimits", false, false, D::None, J::Once, nullptr},
    {C::SetTabIndex, "SetTabIndex", false, false, D::None, J::Copied, nullptr},
    {C::FileAttributes, "FileAttributes", false, false, D::None, J::Merged, nullptr},
    {C::PlaceObject3, "PlaceObject3", false, true, D::PlaceWithClipActions, J::Copied, placement},
    {C::ImportAssets2, "ImportAssets2", false, false, D::None, J::Copied, importAssets},
    {C::DoABCDefine, "DoABCDefine", false, false, D::None, J::Copied, nullptr},
    {C::DefineFontAlignZones, "DefineFontAlignZones", false, false, D::None, J::Copied, refersFirst},
    {C::CSMTextSettings, "CSMTextSettings", false, false, D::None, J::Copied, refersFirst},
    {C::DefineFont3, "DefineFont3", true, false, D::None, J::Copied, definesFirst},
    {C::SymbolClass, "SymbolClass", false, false, D::None, J::Copied, symbolClass},
    {C::Metadata, "Metadata", false, false, D::None, J::Once, nullptr},
    {C::DefineScalingGrid, "DefineScalingGrid", false, false, D::None, J::Copied, refersFirst},
    {C::DoABC, "DoABC", false, false, D::None, J::Copied, nullptr},
    {C::DefineShape4, "DefineShape4", true, false, D::None, J::Copied, shape},
    {C::DefineMorphShape2, "DefineMorphShape2", true, false, D::None, J::Copied, morphShape},
    {C::DefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", false, false, D::None, J::FirstMainTimeline, nullptr},
    {C::DefineBinaryData, "DefineBinaryData", true, false, D::None, J::Copied, definesFirst},
    {C::DefineFontName, "DefineFontName", false, false, D::None, J::Copied, refersFirst},
    {C::StartSound2, "StartSound2", false, true, D::None, J::Copied, nullptr},
    {C::DefineBitsJPEG4, "DefineBitsJPEG4", true, false, D::None, J::Copied, definesFirst},
    {C::DefineFont4, "DefineFont4", true, false, D::None, J::Copied, definesFirst},
    {C::EnableTelemetry, "EnableTelemetry", false, false, D::None, J::Once, nullptr},
    {C::PlaceObject4, "PlaceObject4", false, true, D::PlaceWithClipActions, J::Copied, placement},
};

// The highest code in the table, which sets both the size of the index and the bound that tagFacts
// checks. A row with a higher code needs this raised as well: buildIndex would otherwise write
// past its array, which a constant expression may not do, so the build stops instead of the
// program misbehaving.
constexpr std::size_t kMaxCode = C::PlaceObject4;

// Places a pointer to each row in the slot of that row's code. The result has 95 slots, 0 to 94,
// because the highest code itself needs one. Since rows are found by their code field, their order
// in kFacts has no effect on lookups; it only helps the reader.
constexpr std::array<const TagFacts*, kMaxCode + 1> buildIndex() {
    // The empty braces set every slot to nullptr. Slots that no row fills, such as 27, 30 and 44,
    // keep that value, and this is how a gap between known codes is later told from a known tag.
    std::array<const TagFacts*, kMaxCode + 1> index{};
    // The loop variable must be a reference: the address taken is then that of the row inside
    // kFacts, which lives as long as the program. A copy would leave pointers to a variable that
    // is gone after each turn. If two rows had the same code, the later one would take the slot
    // and the earlier one could no longer be found.
    for (const TagFacts& f : kFacts) index[f.code] = &f;
    return index;
}

// Being constexpr, this forces buildIndex to run in the compiler, so the index is ready before any
// other static object's constructor could ask for a tag.
constexpr auto kIndex = buildIndex();

}  // namespace

// The bound is tested before the array is touched, because a code read from a file can be larger
// than the table: the 10 bits of a tag header reach 1023. Code 94 gives the last slot, 95 gives
// nullptr through the test, and 27 gives nullptr through its empty slot, so callers need only one
// check for both cases. The pointer refers to static data and must not be freed.
const TagFacts* tagFacts(std::uint16_t code) { return code <= kMaxCode ? kIndex[code] : nullptr; }

// Never returns nullptr, so the result can go straight into a std::string, as
// findReferenceProblems does. The text is a string literal and stays valid for the whole run.
const char* tagName(std::uint16_t code) {
    const TagFacts* f = tagFacts(code);
    return f ? f->name : "Unknown";
}

}  // namespace swf
