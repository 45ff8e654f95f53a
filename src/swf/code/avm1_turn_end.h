// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of a turn for an older-ActionScript movie that an ActionScript 3 file loads as a
// movie of its own. The loading file cannot reach that movie's timelines, and the player runs a
// loaded movie on after its clip has left the stage, so the movie ends its own turn: the join
// adds to it a clip whose load and enterFrame events count the frames (n is 1 in the turn's
// first frame):
//
//     onClipEvent (load, enterFrame) {
//         n = (n | 0) + 1;
//         function halt(c, last) {
//             c.stop();
//             if (last) delete c.onEnterFrame;
//             for (var k in c) {
//                 var o = c[k];
//                 if (typeof o == "movieclip" && o._parent == c) {
//                     halt(o, last);
//                     if (last) { o.swapDepths(1048575); o.removeMovieClip(); }
//                 }
//             }
//         }
//         if (n == turnFrames) {
//             halt(_root, false);
//             var e = _root.createEmptyMovieClip("vantorelTurnEnd", 1048574);
//             e.onEnterFrame = function () { halt(_root, true); _root._visible = false; };
//         }
//         if (n == turnFrames + 1) { halt(_root, true); _root._visible = false; }
//     }
//
// The movie's intervals and timeouts are the player's, not its clips': setInterval and setTimeout
// in its code are renamed to functions of the join's that record what they start (defined on
// _global under names that hold the input's number, before any of the movie's code runs), and the
// turn's last frame clears them.
//
// In the turn's last frame every timeline stops, so none goes on to a frame of its own after the
// turn; what that frame shows stays until it is drawn. In the frame after, when the movie's clip
// has left the stage, the clips are removed (a removed clip gets no more events: its clip events
// and onEnterFrame end with it, and the controller with them). The player runs the newest clips'
// events first, so the removal is done by an empty clip made in the last frame, ahead of the
// events of clips the movie made after the controller; where the movie's version has no
// createEmptyMovieClip, the controller's own event does it. The loop walks a snapshot of the
// names, so removing as it goes is safe.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace swf {

// The action bytes of the controller's load and enterFrame events for input `input`, ending the
// turn on frame `turnFrames`.
std::vector<std::uint8_t> turnEndActions(std::uint32_t turnFrames, std::size_t input);

// Initialisation actions that define the recording setInterval and setTimeout of input `input`.
std::vector<std::uint8_t> timerRecordingActions(std::size_t input);

// Where code of input `input` holds the strings "setInterval" or "setTimeout": the code naming
// the recording functions instead (see avm1_resize.h); nullopt where it names neither or cannot
// be rewritten.
std::optional<std::vector<std::uint8_t>> withTimersRecorded(std::span<const std::uint8_t> code, std::size_t input);

}  // namespace swf
