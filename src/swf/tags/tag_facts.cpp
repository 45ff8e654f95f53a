// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/tag_facts.h"

#include <array>

#include "tags/finders.h"

namespace swf {

namespace {

using namespace finders;
namespace C = TagCode;
using D = DisplayList;
using J = InJoin;

// Every tag kind from End (0) to PlaceObject4 (94). Codes missing here were never assigned.
// Columns: code, defines a character, belongs to a timeline (allowed inside a sprite),
// what it does to the display list, how a join treats it, character finder.
constexpr TagFacts kFacts[] = {
    {C::End, false, true, D::None, J::Copied, nullptr},
    {C::ShowFrame, false, true, D::None, J::Copied, nullptr},
    {C::DefineShape, true, false, D::None, J::Copied, shape},
    {C::FreeCharacter, false, false, D::None, J::Copied, refersFirst},
    {C::PlaceObject, false, true, D::Place, J::Copied, placement},
    {C::RemoveObject, false, true, D::Remove, J::Copied, refersFirst},
    {C::DefineBits, true, false, D::None, J::Copied, definesFirst},
    {C::DefineButton, true, false, D::None, J::Copied, button},
    {C::JPEGTables, false, false, D::None, J::Merged, nullptr},
    {C::SetBackgroundColor, false, false, D::None, J::OnceUnlessClips, nullptr},
    {C::DefineFont, true, false, D::None, J::Copied, definesFirst},
    {C::DefineText, true, false, D::None, J::Copied, text},
    {C::DoAction, false, true, D::None, J::Copied, nullptr},
    {C::DefineFontInfo, false, false, D::None, J::Copied, refersFirst},
    {C::DefineSound, true, false, D::None, J::Copied, definesFirst},
    {C::StartSound, false, true, D::None, J::Copied, startSound},
    {C::StopSound, false, false, D::None, J::Copied, nullptr},
    {C::DefineButtonSound, false, false, D::None, J::Copied, buttonSound},
    {C::SoundStreamHead, false, true, D::None, J::Copied, nullptr},
    {C::SoundStreamBlock, false, true, D::None, J::Copied, nullptr},
    {C::DefineBitsLossless, true, false, D::None, J::Copied, definesFirst},
    {C::DefineBitsJPEG2, true, false, D::None, J::Copied, definesFirst},
    {C::DefineShape2, true, false, D::None, J::Copied, shape},
    {C::DefineButtonCxform, false, false, D::None, J::Copied, refersFirst},
    {C::Protect, false, false, D::None, J::Once, nullptr},
    {C::PathsArePostScript, false, false, D::None, J::Copied, nullptr},
    {C::PlaceObject2, false, true, D::PlaceWithClipActions, J::Copied, placement},
    {C::RemoveObject2, false, true, D::Remove, J::Copied, nullptr},
    {C::SyncFrame, false, false, D::None, J::Copied, nullptr},
    {C::FreeAll, false, false, D::None, J::Copied, nullptr},
    {C::DefineShape3, true, false, D::None, J::Copied, shape},
    {C::DefineText2, true, false, D::None, J::Copied, text},
    {C::DefineButton2, true, false, D::None, J::Copied, button},
    {C::DefineBitsJPEG3, true, false, D::None, J::Copied, definesFirst},
    {C::DefineBitsLossless2, true, false, D::None, J::Copied, definesFirst},
    {C::DefineEditText, true, false, D::None, J::Copied, editText},
    {C::DefineVideo, true, false, D::None, J::Copied, definesFirst},
    {C::DefineSprite, true, false, D::None, J::Copied, sprite},
    {C::NameCharacter, false, false, D::None, J::Copied, refersFirst},
    {C::ProductInfo, false, false, D::None, J::Once, nullptr},
    {C::DefineTextFormat, false, false, D::None, J::Copied, nullptr},
    {C::FrameLabel, false, true, D::None, J::Copied, nullptr},
    {C::SoundStreamHead2, false, true, D::None, J::Copied, nullptr},
    {C::DefineMorphShape, true, false, D::None, J::Copied, morphShape},
    {C::GenerateFrame, false, false, D::None, J::Copied, nullptr},
    {C::DefineFont2, true, false, D::None, J::Copied, definesFirst},
    {C::GeneratorCommand, false, false, D::None, J::Copied, nullptr},
    {C::DefineCommandObject, false, false, D::None, J::Copied, nullptr},
    {C::CharacterSet, false, false, D::None, J::Copied, nullptr},
    {C::ExternalFont, false, false, D::None, J::Copied, nullptr},
    {C::ExportAssets, false, false, D::None, J::Copied, exportAssets},
    {C::ImportAssets, false, false, D::None, J::Copied, importAssets},
    {C::EnableDebugger, false, false, D::None, J::Once, nullptr},
    {C::DoInitAction, false, false, D::None, J::Copied, refersFirst},
    {C::DefineVideoStream, true, false, D::None, J::Copied, definesFirst},
    {C::VideoFrame, false, true, D::None, J::Copied, refersFirst},
    {C::DefineFontInfo2, false, false, D::None, J::Copied, refersFirst},
    {C::DebugID, false, false, D::None, J::Once, nullptr},
    {C::EnableDebugger2, false, false, D::None, J::Once, nullptr},
    {C::ScriptLimits, false, false, D::None, J::Once, nullptr},
    {C::SetTabIndex, false, false, D::None, J::Copied, nullptr},
    {C::FileAttributes, false, false, D::None, J::Merged, nullptr},
    {C::PlaceObject3, false, true, D::PlaceWithClipActions, J::Copied, placement},
    {C::ImportAssets2, false, false, D::None, J::Copied, importAssets},
    {C::DoABCDefine, false, false, D::None, J::Copied, nullptr},
    {C::DefineFontAlignZones, false, false, D::None, J::Copied, refersFirst},
    {C::CSMTextSettings, false, false, D::None, J::Copied, refersFirst},
    {C::DefineFont3, true, false, D::None, J::Copied, definesFirst},
    {C::SymbolClass, false, false, D::None, J::Copied, symbolClass},
    {C::Metadata, false, false, D::None, J::Once, nullptr},
    {C::DefineScalingGrid, false, false, D::None, J::Copied, refersFirst},
    {C::DoABC, false, false, D::None, J::Copied, nullptr},
    {C::DefineShape4, true, false, D::None, J::Copied, shape},
    {C::DefineMorphShape2, true, false, D::None, J::Copied, morphShape},
    {C::DefineSceneAndFrameLabelData, false, false, D::None, J::FirstMainTimeline, nullptr},
    {C::DefineBinaryData, true, false, D::None, J::Copied, definesFirst},
    {C::DefineFontName, false, false, D::None, J::Copied, refersFirst},
    {C::StartSound2, false, true, D::None, J::Copied, nullptr},
    {C::DefineBitsJPEG4, true, false, D::None, J::Copied, definesFirst},
    {C::DefineFont4, true, false, D::None, J::Copied, definesFirst},
    {C::EnableTelemetry, false, false, D::None, J::Once, nullptr},
    {C::PlaceObject4, false, true, D::PlaceWithClipActions, J::Copied, placement},
};

// The table's highest code, 94, so the index has 95 slots, 0 to 94. A row with a higher code needs
// this raised with it: buildIndex would otherwise write past the array, which constant evaluation
// does not allow, so the build would stop.
constexpr std::size_t kMaxCode = C::PlaceObject4;

// Spreads the rows out by code, so that tagFacts finds one with a single array read instead of a
// search. A row's place in kFacts carries no meaning, since its slot comes from its code field
// alone, so a new row may go anywhere. Two rows with one code would not be refused: the later one
// would take the slot and the earlier one would not be found.
constexpr std::array<const TagFacts*, kMaxCode + 1> buildIndex() {
    // The empty braces set the slots to nullptr, so a code that has no row stays null after the
    // loop. Without them such a slot would hold no value and kIndex could not be a constant.
    std::array<const TagFacts*, kMaxCode + 1> index{};
    // Taken by reference because the slot keeps the row's own address: kFacts lasts as long as the
    // program, while a loop copy would be gone after its turn.
    for (const TagFacts& f : kFacts) index[f.code] = &f;
    return index;
}

// Built during compilation, so a look-up needs no set-up call, works even in code that runs before
// main, and needs no lock between threads. The slots hold pointers into kFacts, so a caller gets
// the row itself, which stays valid for the whole run.
constexpr auto kIndex = buildIndex();

}  // namespace

// The range test comes first because a code can be any 16-bit number while the array ends at 94.
// So 94 gives the row of PlaceObject4, 95 gives nullptr from the test, and a gap below 94 gives
// nullptr from its unfilled slot. A caller must test the result before using it, as displayListOf
// does when it takes an unknown code for None. A null result is not the same as a null finder: a
// row that is found may have no finder, so code that calls one has to test both.
const TagFacts* tagFacts(std::uint16_t code) { return code <= kMaxCode ? kIndex[code] : nullptr; }

}  // namespace swf
