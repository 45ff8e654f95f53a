// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: which paths does the player write out for an older-code input
// alone, as a clip of each join mode, on the main timeline itself (-A) and carried into an
// ActionScript 3 file; and what does the main-timeline placement cost (a stop() in an input, a
// goto, _currentframe and _totalframes, one root shared by the inputs)? Plays each file in the
// shared harness and prints the lines each traced, in order; a text given plays only the cases
// whose names hold it.
//   BUILD_DIR=build node tests/player/experiments/paths_written_out.mjs [TEXT]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { makeAs3Swf } from "../as3swf.mjs";
import { A, makeAvm1Swf, MOVIES, traceOf } from "../avm1swf.mjs";
import { combine, play } from "../env.mjs";

const targetPath = Buffer.from([0x45]);
const getMember = (object, name) => [A.push(object), A.getVariable, A.push(name), A.getMember];
// trace(label + value) for a value the actions leave on the stack.
const traceValue = (label, value) => [A.push(label), ...value, A.add2, A.trace];

// P: the paths of its root and of its clip, written out every way older code can; the clip traces
// its own `this` from its own frame.
const paths = {
    sprites: [{ name: "inner", rects: [{ color: "000075", x: 120, y: 10, w: 20, h: 20 }],
        actions: traceValue("P clip this=", [A.push("this"), A.getVariable]) }],
    frames: [
        { rects: [{ color: "e6194b", x: 10, y: 10, w: 60, h: 40 }], place: [{ sprite: "inner", name: "clip", depth: 20 }],
          actions: [
              ...traceValue("P this=", [A.push("this"), A.getVariable]),
              ...traceValue("P targetPath(this)=", [A.push("this"), A.getVariable, targetPath]),
              ...traceValue("P _target=", [A.push("_target"), A.getVariable]),
              ...traceValue("P String(clip)=", [A.push("clip"), A.getVariable]),
              ...traceValue("P targetPath(clip)=", [A.push("clip"), A.getVariable, targetPath]),
              ...traceValue("P clip._target=", getMember("clip", "_target")),
              ...traceValue("P _root=", [A.push("_root"), A.getVariable]),
          ] },
        { rects: [{ color: "3cb44b", x: 10, y: 10, w: 60, h: 40 }], actions: [A.stop] },
    ],
};
// S: stops on its frame 1, as a movie waiting for a click does.
const stopsAtOnce = { frames: [{ rects: [{ color: "f58231", x: 10, y: 60, w: 60, h: 40 }], actions: [...traceOf("S frame 1"), A.stop] },
    { rects: [{ color: "911eb4", x: 10, y: 60, w: 60, h: 40 }], actions: traceOf("S frame 2") }] };
// G: gotoAndStop(2) in frame 1; frame 2 traces where it is and how long it is.
const goesTo = { frames: [
    { rects: [{ color: "46f0f0", x: 80, y: 60, w: 60, h: 40 }], actions: [...traceOf("G frame 1"), A.gotoFrame(2), A.stop] },
    { rects: [{ color: "f032e6", x: 80, y: 60, w: 60, h: 40 }], actions: [
        ...traceValue("G frame 2 _currentframe=", [A.push("_currentframe"), A.getVariable]),
        ...traceValue("G _totalframes=", [A.push("_totalframes"), A.getVariable])] },
    { rects: [{ color: "bcf60c", x: 80, y: 60, w: 60, h: 40 }], actions: traceOf("G frame 3") }] };

// R1 and R2: R1 puts a variable and an onEnterFrame handler on its root; R2 reads the variable.
const rootHandler = { frames: [{ rects: [{ color: "800000", x: 10, y: 10, w: 30, h: 30 }], actions: [
    A.push("_root"), A.getVariable, A.push("x", "R1's"), A.setMember,
    A.push("_root"), A.getVariable, A.push("onEnterFrame"), A.func(traceOf("R1 enterFrame")), A.setMember] }] };
const rootReader = { frames: [{ rects: [{ color: "008080", x: 10, y: 10, w: 30, h: 30 }],
    actions: traceOf("R2 sees x=", { get: "x" }) }, { rects: [{ color: "008080", x: 10, y: 10, w: 30, h: 30 }] }] };

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "paths-"));
const file = (name, bytes) => { const f = path.join(dir, name); fs.writeFileSync(f, bytes); return f; };
const P = file("P.swf", makeAvm1Swf({ ...paths, version: 8 }));
const N = file("N.swf", makeAvm1Swf({ ...MOVIES.plain({ label: "N", colors: ["ffe119", "4363d8"], at: [20, 80, 60, 40] }), version: 8 }));
const S = file("S.swf", makeAvm1Swf({ ...stopsAtOnce, version: 8 }));
const G = file("G.swf", makeAvm1Swf({ ...goesTo, version: 8 }));
const R1 = file("R1.swf", makeAvm1Swf({ ...rootHandler, version: 8 }));
const R2 = file("R2.swf", makeAvm1Swf({ ...rootReader, version: 8 }));
const H = file("H.swf", makeAs3Swf({ className: "Host3", label: "H", colors: ["808080"] }));

const cases = [
    ["P alone", null, [P]],
    ...["a", "t", "T", "A"].map((m) => [`-${m} N P`, m, [N, P]]),
    ["-a H P (P carried)", "a", [H, P]],
    ["-T H P (P carried)", "T", [H, P]],
    ["S alone", null, [S]], ["G alone", null, [G]],
    ...["a", "A"].flatMap((m) => [[`-${m} S N`, m, [S, N]], [`-${m} N G`, m, [N, G]], [`-${m} R1 R2`, m, [R1, R2]]]),
];
// Only the cases whose names hold the text given, if one is given.
const only = process.argv[2];
for (const [name, mode, inputs] of cases) {
    if (only && !name.includes(only)) continue;
    const out = mode ? path.join(dir, `${name.replace(/[^A-Za-z0-9]+/g, "_")}.swf`) : inputs[0];
    if (mode) await combine(mode, inputs, out);
    const played = await play(out, [8]);
    console.log(`${name}:`);
    for (const t of played.run.traces) console.log(`    ${t.text}`);
}
