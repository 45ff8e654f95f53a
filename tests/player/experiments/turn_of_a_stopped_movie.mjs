// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: a movie that stops on its frame 1 until it is clicked, alone,
// joined before N with -a as today (its turn is its two main frames, so the click comes too late),
// and the same join changed by hand as a join could make it: on the turn's last frame the main
// timeline stops and a clip of the join's own resumes it once the input's clip has reached its own
// last frame. The click comes after frame 3 each time, once S's turn of today is over. Prints each trace line with its frame.
//   BUILD_DIR=build node tests/player/experiments/turn_of_a_stopped_movie.mjs
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { A, callMethod, makeAvm1Swf, MOVIES, readSwf, traceOf, writeSwf } from "../avm1swf.mjs";
import { chromium, combine, oracleDir, playerDir } from "../env.mjs";

const equals2 = Buffer.from([0x49]), not = Buffer.from([0x12]);
// S: frame 1 stops and waits; a mouse press anywhere (a clip's mouseDown event) plays on to
// frame 2, which stops.
const waits = {
    sprites: [{ name: "pad", rects: [{ color: "000075", x: 120, y: 10, w: 20, h: 20 }] }],
    frames: [
        { rects: [{ color: "f58231", x: 10, y: 60, w: 60, h: 40 }], actions: [...traceOf("S frame 1 waits"), A.stop],
          place: [{ sprite: "pad", name: "pad", depth: 20, clipActions: [{ events: 0x10, actions: [...traceOf("S pressed"), ...callMethod("_root", "play")] }] }] },
        { rects: [{ color: "911eb4", x: 10, y: 60, w: 60, h: 40 }], actions: [...traceOf("S frame 2"), A.stop] },
    ],
};

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "stopped-"));
const file = (name, bytes) => { const f = path.join(dir, name); fs.writeFileSync(f, bytes); return f; };
const S = file("S.swf", makeAvm1Swf({ ...waits, version: 8 }));
const N = file("N.swf", makeAvm1Swf({ ...MOVIES.plain({ label: "N", colors: ["ffe119", "4363d8"], at: [20, 80, 60, 40] }), version: 8 }));
const joined = path.join(dir, "joined.swf");
await combine("a", [S, N], joined);

// The turn held: on main frame 2 (S's last), stop, and a watcher clip plays on once Frame00 is on
// its last frame.
const watch = [
    A.stop,
    ...callMethod("_root", "createEmptyMovieClip", "turnWatch", 30000),
    A.push("_root.turnWatch"), A.getVariable, A.push("onEnterFrame"),
    A.func((() => {
        const resume = Buffer.concat([...callMethod("_root", "play"), A.push("this"), A.getVariable, A.push("onEnterFrame", null), A.setMember]);
        return [A.push("_root.Frame00._currentframe"), A.getVariable, A.push("_root.Frame00._totalframes"), A.getVariable,
            equals2, not, A.ifTrue(resume.length), resume];
    })()),
    A.setMember,
];
const { bytes, tagsAt, tags } = readSwf(fs.readFileSync(joined));
const shows = tags.map((t, i) => (t.code === 1 ? i : -1)).filter((i) => i >= 0);
const held = [...tags.slice(0, shows[1]), { code: 12, body: Buffer.concat([...watch, Buffer.from([0])]) }, ...tags.slice(shows[1])];
const heldFile = file("held.swf", writeSwf(Buffer.from(bytes.subarray(0, tagsAt)), held));

const events = [...Array(2).fill({ type: "Wait" }), { type: "MouseMove", pos: [100, 100] }, { type: "MouseDown", pos: [100, 100], btn: "Left" },
    { type: "MouseUp", pos: [100, 100], btn: "Left" }];
const eventsFile = file("events.json", Buffer.from(JSON.stringify(events)));
for (const [name, f] of [["S alone", S], ["-a S N", joined], ["-a S N, the turn held until S's last frame", heldFile]]) {
    const out = path.join(dir, path.basename(f, ".swf"));
    await promisify(execFile)(process.execPath, [path.join(playerDir, "play_input.mjs"), f, out, "--input", eventsFile, "--frames", "14"],
        { env: { ...process.env, ORACLE_DIR: oracleDir, CHROMIUM: chromium } });
    console.log(`${name}:`);
    for (const t of JSON.parse(fs.readFileSync(path.join(out, "frames.json"), "utf8"))) console.log(`    frame ${t.frame}: ${t.text}`);
}
