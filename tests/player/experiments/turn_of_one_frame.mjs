// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: how long does Concatenate give a movie whose main timeline is
// one frame while a clip in it animates, and does holding that frame for as many frames as the
// clip's timeline has give the movie its whole animation? M has one main frame holding a clip of
// six frames that trace; joined before N with -a, then the same join with M's turn held by hand
// (ShowFrame tags added to the joined main timeline after M's frame), as a join that lengthened
// the turn would make it. Prints what each traced.
//   BUILD_DIR=build node tests/player/experiments/turn_of_one_frame.mjs
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { A, makeAvm1Swf, MOVIES, placeObject2, readSwf, tag, traceOf, writeSwf } from "../avm1swf.mjs";
import { combine, play } from "../env.mjs";

const CLIP_FRAMES = 6;
const doAction = (actions) => tag(12, Buffer.concat([...actions, Buffer.from([0])]));
const u16 = (v) => { const b = Buffer.alloc(2); b.writeUInt16LE(v); return b; };
// DefineSprite 200: frame k traces "M clip frame k".
const clipTags = [];
for (let k = 1; k <= CLIP_FRAMES; k++) clipTags.push(doAction(traceOf(`M clip frame ${k}`)), tag(1));
const animatedClip = tag(39, Buffer.concat([u16(200), u16(CLIP_FRAMES), ...clipTags, tag(0)]));
const oneFrame = { extraTags: [animatedClip], frames: [{ rects: [{ color: "e6194b", x: 10, y: 10, w: 60, h: 40 }],
    placeTags: [placeObject2({ depth: 20, id: 200, name: "spinner" })], actions: traceOf("M frame 1") }] };

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "turn-"));
const file = (name, bytes) => { const f = path.join(dir, name); fs.writeFileSync(f, bytes); return f; };
const M = file("M.swf", makeAvm1Swf({ ...oneFrame, version: 8 }));
const N = file("N.swf", makeAvm1Swf({ ...MOVIES.plain({ label: "N", colors: ["ffe119", "4363d8"], at: [20, 80, 60, 40] }), version: 8 }));
const joined = path.join(dir, "joined.swf");
await combine("a", [M, N], joined);

// The joined file with its first main frame (M's turn) followed by CLIP_FRAMES - 1 more.
const { bytes, tagsAt, tags } = readSwf(fs.readFileSync(joined));
const first = tags.findIndex((t) => t.code === 1);
const held = [...tags.slice(0, first + 1), ...Array(CLIP_FRAMES - 1).fill({ code: 1, body: Buffer.alloc(0) }), ...tags.slice(first + 1)];
const header = Buffer.from(bytes.subarray(0, tagsAt));
header.writeUInt16LE(header.readUInt16LE(tagsAt - 2) + CLIP_FRAMES - 1, tagsAt - 2);
const heldFile = file("held.swf", writeSwf(header, held));

for (const [name, f] of [["M alone", M], ["-a M N", joined], ["-a M N, M's turn held for its clip", heldFile]]) {
    const played = await play(f, [2 * CLIP_FRAMES + 4]);
    console.log(`${name}:`);
    for (const t of played.run.traces) console.log(`    ${t.text}`);
}
