// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small files of every structured kind as fuzzing seeds:  make_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "base/tag_codes.h"
#include "swf_builder.h"

namespace C = swf::TagCode;
using fixtures::Body;
using fixtures::Bytes;

// Four movies are built in memory and each is written in three containers, which makes twelve
// files. Within a movie the IDs are chosen by hand and must agree: in the first one, shape 2 fills
// with bitmap 1, text 4 and field 6 use font 3, button 5 and sprite 7 show shape 2, and the export
// and the last placement name sprite 7. Changing one ID means changing its uses too.
int main(int argc, char** argv) {
    // Exactly one argument is taken, and argv[1] below relies on this check. The folder has to
    // exist already, since opening a stream for writing creates a file but no folders.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    // clang-format off
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"shapes-text-buttons",
         fixtures::movie({
             fixtures::tag(C::FileAttributes, Body().u32(0)),
             fixtures::tag(C::DefineBitsLossless, Body().u16(1).raw({3, 1, 0, 1, 0, 0})),
             fixtures::tag(C::DefineShape2, Body().u16(2).rect(0, 10, 0, 10).u8(1).u8(0x41).u16(1).translate(0, 0)
                                                .u8(0).u8(0x10).ub(1, 0).ub(5, 0x10).align().u8(1).u8(0x41).u16(1)
                                                .translate(0, 0).u8(0).u8(0x10).ub(1, 0).ub(5, 0).align()),
             fixtures::tag(C::DefineFont, Body().u16(3).u16(0)),
             fixtures::tag(C::DefineText, Body().u16(4).rect(0, 1, 0, 1).translate(0, 0).u8(1).u8(1).u8(0x88).u16(3)
                                              .u16(100).u8(1).ub(1, 0).ub(1, 1).align().u8(0)),
             fixtures::tag(C::DefineButton2, Body().u16(5).u8(0).u16(0).u8(0x31).u16(2).u16(1).translate(0, 0)
                                                 .ub(2, 0).ub(4, 0).align().u8(1).u8(1).raw({0, 0, 1, 0, 0, 0, 1, 0, 1})
                                                 .u8(3).u8(0)),
             fixtures::tag(C::DefineEditText, Body().u16(6).rect(0, 1, 0, 1).u8(0x81).u8(0).u16(3).u16(200).str("v").str("hi")),
             fixtures::tag(C::DefineSprite, Body().u16(7).u16(1)
                                                .raw(fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(2)))
                                                .raw(fixtures::tag(C::ShowFrame, {})).raw({0, 0})),
             fixtures::tag(C::ExportAssets, Body().u16(1).u16(7).str("clip")),
             fixtures::tag(C::DoAction, Body().raw({0x96, 0x07, 0x00, 0x00}).str("hello").raw({0x26, 0x9B, 0x07, 0x00})
                                            .str("f").u16(0).u16(1).raw({0x07, 0x00})),
             fixtures::tag(C::PlaceObject2, Body().u8(0x86).u16(1).u16(7).translate(20, 20).u16(0).u32(1).u32(1).u32(2)
                                                .raw({0x07, 0x00}).u32(0)),
             fixtures::tag(C::ShowFrame, {}),
         })},
        {"jpeg-tables",
         fixtures::movie({fixtures::tag(C::JPEGTables, Body().raw({0xFF, 0xD8, 0xFF, 0xDB, 1, 0xFF, 0xD9})),
                          fixtures::tag(C::DefineBits, Body().u16(1).raw({0xFF, 0xD8, 0xFF, 0xC0, 1, 0xFF, 0xD9})),
                          fixtures::tag(C::PlaceObject2, Body().u8(0x02).u16(1).u16(1)), fixtures::tag(C::ShowFrame, {})})},
        {"clip-actions-v5",
         fixtures::movie({fixtures::tag(C::DefineFont, Body().u16(1).u16(0)),
                          fixtures::tag(C::PlaceObject2, Body().u8(0x82).u16(1).u16(1).u16(0).u16(2).u16(2).u32(2)
                                                             .raw({0x07, 0x00}).u16(0)),
                          fixtures::tag(C::ShowFrame, {})},
                         {5})},
        {"as3",
         fixtures::movie({fixtures::tag(C::FileAttributes, Body().u32(0x08)),
                          fixtures::tag(C::DoABC, Body().u32(1).str("").raw({0x10, 0x00, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
                          fixtures::tag(C::SymbolClass, Body().u16(1).u16(0).str("Main")),
                          fixtures::tag(C::ShowFrame, {})})},
    };
    // clang-format on
    for (const auto& [name, bytes] : seeds)
        for (swf::Container c : {swf::Container::Uncompressed, swf::Container::Zlib, swf::Container::Lzma}) {
            // The container's signature in the name keeps the three forms of one movie apart.
            // Without it each would overwrite the one before.
            const std::string path = std::string(argv[1]) + "/" + name + "-" + swf::containerSignature(c) + ".swf";
            // The movies are built uncompressed, so that form is written as it stands and the
            // other two are made from the same bytes. A reader should therefore find the same tags
            // in all three.
            const Bytes file = c == swf::Container::Uncompressed ? bytes : fixtures::compress(bytes, c);
            // Binary mode keeps bytes that look like line ends unchanged on platforms that
            // translate them. The stream is a temporary, so the file is flushed and closed at the
            // end of this statement, before the next one is opened. A seed from an earlier run is
            // replaced whole, because opening for output empties the file.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        }
    return 0;
}
