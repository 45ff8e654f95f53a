// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code of every tag kind, and its name: the vocabulary every part of the engine speaks, from
// error messages up.
#include <cstdint>

namespace swf {

namespace TagCode {
// These are plain 16-bit integers inside a namespace, not a scoped enum, so a code taken from a
// file compares with them without a cast, even when it has no name here, and they still work as
// case labels. The values are fixed by the SWF format and must not be renumbered. The sequence has
// gaps, such as 27, 30, 44 and 53 to 55, so a code below 94 may match no constant. Later forms of
// a tag have codes of their own: shapes come as 2, 22, 32 and 83, so a test for DefineShape alone
// misses the other three.
inline constexpr std::uint16_t End = 0, ShowFrame = 1, DefineShape = 2, FreeCharacter = 3, PlaceObject = 4,
                               RemoveObject = 5, DefineBits = 6, DefineButton = 7, JPEGTables = 8,
                               SetBackgroundColor = 9, DefineFont = 10, DefineText = 11, DoAction = 12,
                               DefineFontInfo = 13, DefineSound = 14, StartSound = 15, StopSound = 16,
                               DefineButtonSound = 17, SoundStreamHead = 18, SoundStreamBlock = 19,
                               DefineBitsLossless = 20, DefineBitsJPEG2 = 21, DefineShape2 = 22,
                               DefineButtonCxform = 23, Protect = 24, PathsArePostScript = 25, PlaceObject2 = 26,
                               RemoveObject2 = 28, SyncFrame = 29, FreeAll = 31, DefineShape3 = 32, DefineText2 = 33,
                               DefineButton2 = 34, DefineBitsJPEG3 = 35, DefineBitsLossless2 = 36, DefineEditText = 37,
                               DefineVideo = 38, DefineSprite = 39, NameCharacter = 40, ProductInfo = 41,
                               DefineTextFormat = 42, FrameLabel = 43, SoundStreamHead2 = 45, DefineMorphShape = 46,
                               GenerateFrame = 47, DefineFont2 = 48, GeneratorCommand = 49, DefineCommandObject = 50,
                               CharacterSet = 51, ExternalFont = 52, ExportAssets = 56, ImportAssets = 57,
                               EnableDebugger = 58, DoInitAction = 59, DefineVideoStream = 60, VideoFrame = 61,
                               DefineFontInfo2 = 62, DebugID = 63, EnableDebugger2 = 64, ScriptLimits = 65,
                               SetTabIndex = 66, FileAttributes = 69, PlaceObject3 = 70, ImportAssets2 = 71,
                               DoABCDefine = 72, DefineFontAlignZones = 73, CSMTextSettings = 74, DefineFont3 = 75,
                               SymbolClass = 76, Metadata = 77, DefineScalingGrid = 78, DoABC = 82, DefineShape4 = 83,
                               DefineMorphShape2 = 84, DefineSceneAndFrameLabelData = 86, DefineBinaryData = 87,
                               DefineFontName = 88, StartSound2 = 89, DefineBitsJPEG4 = 90, DefineFont4 = 91,
                               EnableTelemetry = 93, PlaceObject4 = 94;
}  // namespace TagCode

// The tag's name, or "Unknown" for a code that was never assigned.
const char* tagName(std::uint16_t code);

}  // namespace swf
