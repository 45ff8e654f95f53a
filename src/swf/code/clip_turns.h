// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class the join binds to the main timeline of an ActionScript 3 file whose clips take
// turns. A clip the timeline takes off the stage is not ended by the player: it runs on, off
// the stage, playing its frames and their scripts and sounds until it is collected. So the
// class ends each turn itself:
//
//     package vantorel.join {
//         public dynamic class Turns extends flash.display.MovieClip {
//             {   // input i's addEventListener calls name its own function (see abc_listeners.h)
//                 for each clip name c of the join ("Frame00", ...) {
//                     var f = function () {  // `this`: the dispatcher called
//                         this.addEventListener.apply(this, arguments);
//                         arguments.callee.list.push(this, type, listener, useCapture);
//                     };
//                     f.list = []; f.timers = []; f.intervals = []; f.timeouts = [];  // the input's own
//                     EventDispatcher.prototype["vantorel.join::addEventListener:" + c] = f;  // not enumerable
//                 }
//             }
//             public function Turns() { addEventListener("removed", ended); }
//             private function ended(e) {        // "removed" reaches the timeline from below
//                 var clip = e.target;
//                 if (clip.parent != this) return;  // a clip's own removals are its own
//                 halt(clip); flash.media.SoundMixer.stopAll(); release(clip);
//             }
//             private function drain(list, f) { while (list.length) f(list.pop()); }
//             private function stopTimer(t) { t.stop(); }
//             private function release(clip) {  // the player sends enterFrame and its kin to every
//                 stage.frameRate = loaderInfo.frameRate;  // listener; the rate: the file's own
//                 var f = EventDispatcher.prototype["vantorel.join::addEventListener:" + clip.name];
//                 if (!f) return;  // the clip's input's only: stacked, the others stay and tick on
//                 drain(f.timers, stopTimer); drain(f.intervals, flash.utils.clearInterval);
//                 drain(f.timeouts, flash.utils.clearTimeout);
//                 remove each of f.list's listeners (target.removeEventListener(type, listener, useCapture));
//             }
//             private function halt(o) {          // every timeline in the clip
//                 if (!o) return;                   // a child the player made no object for
//                 if (o is MovieClip) {             // and a frame script queued already
//                     o.stop();
//                     for (var f = 0; f < o.totalFrames; f++) o.addFrameScript(f, null);
//                 }
//                 if (o is DisplayObjectContainer)
//                     for (var i = 0; i < o.numChildren; i++) halt(o.getChildAt(i));
//             }
//         }
//     }
//     package vantorel.join.Frame00 {  // one per input, which its code's names point at (abc_timers.h)
//         public class Timer extends flash.utils.Timer {  // its lists: f of its clip above
//             public function Timer(delay, repeatCount = 0) { super(delay, repeatCount); f.timers.push(this); }
//         }
//         public function setInterval(closure, delay, ...rest) {  // and setTimeout alike
//             var id = flash.utils.setInterval.apply(null, [closure, delay].concat(rest));
//             f.intervals.push(id); return id;
//         }
//     }
//
// Dynamic, as the main timeline's own class is: inputs' code may store on the root.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

inline constexpr std::string_view kClipTurnsClass = "vantorel.join.Turns";
// What names the function each input's code adds its listeners through, which every dispatcher
// gets from its prototype: the start of a name no compiled code can have.
inline constexpr std::string_view kRecordingListenerPrefix = "vantorel.join::addEventListener:";

// The instance name of input `input`'s clip on the main timeline.
std::string clipInstanceName(std::size_t input);
// The name input `input`'s code adds its listeners through.
std::string recordingListenerName(std::size_t input);
// The package of the Timer, setInterval and setTimeout that record input `input`'s timers.
std::string recordingTimerPackage(std::size_t input);

// A DoABC body (flags, name, bytecode) that defines Turns and each input's Timer and functions, for
// a join of `inputs` inputs.
std::vector<std::uint8_t> clipTurnsCode(std::size_t inputs);

}  // namespace swf
