#pragma once
// One table of facts about every tag kind: its code, its name, whether it is a definition (and
// so belongs at the top level), what it does to the display list, how a join treats it, and how
// to find the character IDs it defines and refers to.
#include <cstdint>

#include "characters.h"

namespace swf {

namespace TagCode {
inline constexpr std::uint16_t End = 0, ShowFrame = 1, DefineShape = 2, FreeCharacter = 3, PlaceObject = 4,
    RemoveObject = 5, DefineBits = 6, DefineButton = 7, JPEGTables = 8, SetBackgroundColor = 9,
    DefineFont = 10, DefineText = 11, DoAction = 12, DefineFontInfo = 13, DefineSound = 14,
    StartSound = 15, DefineButtonSound = 17, SoundStreamHead = 18, SoundStreamBlock = 19,
    DefineBitsLossless = 20, DefineBitsJPEG2 = 21, DefineShape2 = 22, DefineButtonCxform = 23,
    Protect = 24, PathsArePostScript = 25, PlaceObject2 = 26, RemoveObject2 = 28, SyncFrame = 29,
    FreeAll = 31, DefineShape3 = 32, DefineText2 = 33, DefineButton2 = 34, DefineBitsJPEG3 = 35,
    DefineBitsLossless2 = 36, DefineEditText = 37, DefineVideo = 38, DefineSprite = 39,
    NameCharacter = 40, ProductInfo = 41, DefineTextFormat = 42, FrameLabel = 43,
    SoundStreamHead2 = 45, DefineMorphShape = 46, GenerateFrame = 47, DefineFont2 = 48,
    GeneratorCommand = 49, DefineCommandObject = 50, CharacterSet = 51, ExternalFont = 52,
    ExportAssets = 56, ImportAssets = 57, EnableDebugger = 58, DoInitAction = 59,
    DefineVideoStream = 60, VideoFrame = 61, DefineFontInfo2 = 62, DebugID = 63, EnableDebugger2 = 64,
    ScriptLimits = 65, SetTabIndex = 66, FileAttributes = 69, PlaceObject3 = 70, ImportAssets2 = 71,
    DoABCDefine = 72, DefineFontAlignZones = 73, CSMTextSettings = 74, DefineFont3 = 75,
    SymbolClass = 76, Metadata = 77, DefineScalingGrid = 78, DoABC = 82, DefineShape4 = 83,
    DefineMorphShape2 = 84, DefineSceneAndFrameLabelData = 86, DefineBinaryData = 87,
    DefineFontName = 88, StartSound2 = 89, DefineBitsJPEG4 = 90, DefineFont4 = 91,
    EnableTelemetry = 93, PlaceObject4 = 94;
}  // namespace TagCode

// What a tag does to the objects a timeline shows, by depth.
enum class DisplayList : std::uint8_t {
    None,
    Place,                 // PlaceObject: character and depth, nothing else
    PlaceWithClipActions,  // PlaceObject2, 3, 4: may move what a depth holds, may carry clip actions
    Remove,                // empties a depth
};

// How a join treats a tag of an input.
enum class InJoin : std::uint8_t {
    Copied,
    Once,             // a file holds it once: the first one met is kept
    OnceUnlessClips,  // the background: once; with inputs in clips, each clip draws its own instead
    Merged,           // replaced by what the join makes of all inputs' ones
    FirstMainTimeline,  // describes the main timeline: kept only where that is the first input's
};

struct TagFacts {
    std::uint16_t code;
    const char* name;
    bool definition;          // defines a character: stays at the top level of a file
    bool timeline;            // a control tag of a timeline: may stand inside a sprite
    DisplayList displayList;
    InJoin inJoin;
    CharacterFinder finder;   // nullptr: the tag holds no character IDs
};

// nullptr for a code the table does not know (such tags are kept as they are).
const TagFacts* tagFacts(std::uint16_t code);

inline DisplayList displayListOf(std::uint16_t code) {
    const TagFacts* f = tagFacts(code);
    return f ? f->displayList : DisplayList::None;
}
// PlaceObject2, 3 and 4: the placements whose flags may announce clip actions.
inline bool mayCarryClipActions(std::uint16_t code) { return displayListOf(code) == DisplayList::PlaceWithClipActions; }
// The tag's name, or "Unknown" for a code the table does not know.
const char* tagName(std::uint16_t code);

}  // namespace swf
