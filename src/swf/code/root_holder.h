// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class the join binds to the clip that holds an ActionScript 3 input's root (`root1`). The
// player never puts a movie's root in the tab order, whatever its tabEnabled says, while a clip
// in button mode is in it by default: a document class that sets `buttonMode = true` (a whole
// movie that takes clicks) would take the focus first, ahead of its own buttons. So the holder
// takes its root out of the order at the end of every frame, after the frame's constructors and
// frame scripts, before any key the player delivers between frames:
//
//     package vantorel.join {
//         public class Holder extends flash.display.MovieClip {
//             public function Holder() { addEventListener("exitFrame", keep); }
//             private function keep(e) {
//                 var root = getChildByName("root1");
//                 if (root) root.tabEnabled = false;  // its input's own `tabEnabled = true` too
//             }
//         }
//     }
#include <cstdint>
#include <string_view>
#include <vector>

namespace swf {

inline constexpr std::string_view kRootHolderClass = "vantorel.join.Holder";

// A DoABC body (flags, name, bytecode) that defines the holder's class; `rootName` is the name
// of the root it holds.
std::vector<std::uint8_t> rootHolderCode(std::string_view rootName);

}  // namespace swf
