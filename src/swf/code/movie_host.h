// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ActionScript 3 host that plays an older-ActionScript movie inside an ActionScript 3 file.
// A player runs one kind of ActionScript per file, so a movie of the other kind is carried whole,
// as binary data, and started by a clip whose class loads it as a movie of its own:
//
//     package vantorel.join {
//         public class Host<n> extends flash.display.MovieClip {
//             public function Host<n>() { var loader = new Loader(); addChild(loader);
//                                         loader.loadBytes(new Movie<n>()); }
//         }
//         public class Movie<n> extends flash.utils.ByteArray {}  // bound to the binary data
//     }
//
// The loaded movie keeps its own _root, _global, SWF version and code; it plays at the file's
// frame rate, as any loaded movie plays at the stage's. Once loaded, it runs on even when its
// clip leaves the stage (the player here neither stops nor unloads it, and panics when it
// unloads itself), so the join uses hosts only where no clip ever leaves the stage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swf {

struct MovieHostClasses {
    std::string host;   // bound to the clip that starts the movie
    std::string movie;  // bound to the binary data that holds it
};

// The qualified class names for the movie carried for input `index`.
MovieHostClasses movieHostClasses(std::size_t index);

// A DoABC body (flags, name, bytecode) that defines both classes of input `index`.
std::vector<std::uint8_t> movieHostCode(std::size_t index);

}  // namespace swf
