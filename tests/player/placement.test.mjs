// SPDX-License-Identifier: GPL-3.0-or-later
// Where and under which name an input's clip shows: joined, an input must look and trace as it
// does alone, whatever its stage and its kind of code.
//
// - An ActionScript 3 movie's document object is the root, which the player names `root1` and
//   keeps at the stage's corner at scale 1: code that traces its name, x, y and scale must read
//   the same joined, in every mode, first or later, and scaled to fit another stage (-a).
// - A stage that starts off 0,0 (a header's frame size from -100, -100 pixels): the player shows
//   the stage's top left corner at the window's, so what the movie draws at 0,0 shows 100 pixels
//   in; joined, it must show there too, over the other input or under it, and read the mouse
//   where it reads it alone.
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { makeAs3Swf } from "./as3swf.mjs";
import { makeAvm1Swf, traceOf } from "./avm1swf.mjs";
import { caseDir, combine, makeSwf, playerMissing, playWithInput } from "./env.mjs";
import { checkJoin, KnownMovie, outputFrames, PlayedInput } from "./joined.mjs";

// The file with its stage rectangle moved by (dx, dy) twips, its size kept (uncompressed files).
function withStageAt(swf, dx, dy) {
    const nbits = swf[8] >> 3;
    const bitAt = (i) => (swf[8 + (i >> 3)] >> (7 - (i & 7))) & 1;
    const field = (k) => {
        let v = 0;
        for (let b = 0; b < nbits; b++) v = (v << 1) | bitAt(5 + k * nbits + b);
        return v >= 1 << (nbits - 1) ? v - (1 << nbits) : v;
    };
    const [xMin, xMax, yMin, yMax] = [0, 1, 2, 3].map(field);
    const moved = [xMin + dx, xMax + dx, yMin + dy, yMax + dy];
    const bits = Math.max(...moved.map((v) => (v < 0 ? ~v : v).toString(2).length + 1));
    const out = [];
    const put = (v, n) => { for (let b = n - 1; b >= 0; b--) out.push((v >> b) & 1); };
    put(bits, 5);
    moved.forEach((v) => put(v & ((1 << bits) - 1), bits));
    const rect = Buffer.alloc(Math.ceil(out.length / 8));
    out.forEach((bit, i) => { rect[i >> 3] |= bit << (7 - (i & 7)); });
    const rest = swf.subarray(8 + Math.ceil((5 + 4 * nbits) / 8));
    const file = Buffer.concat([swf.subarray(0, 8), rect, rest]);
    file.writeUInt32LE(file.length, 4);
    return file;
}

const RED = "e6194b", GREEN = "3cb44b", ORANGE = "f58231", PURPLE = "911eb4", BLUE = "4363d8", CYAN = "42d4f4";
const OFF = -2000;  // twips: the stage starts 100 pixels up and left of what the movie draws at 0,0

// Inputs, by letter. Known movies fill their stage; the others are played alone, and those whose
// stage starts off 0,0 leave the part of it above and left of 0,0 empty.
const MOVIES = {
    K: { known: { label: "K", colors: [RED, GREEN] } },
    W: { known: { label: "W", colors: [BLUE, CYAN], width: 550, height: 400 } },
    P: { as3: { className: "PMain", label: "P", colors: [ORANGE, PURPLE], geometry: true } },
    Q: { as3: { className: "QMain", label: "Q", colors: [BLUE], geometry: true } },
    G: { as3: { className: "GMain", label: "G", colors: [ORANGE, PURPLE], geometry: true, width: 55, height: 40 } },
    O: { older: { label: "O", colors: [ORANGE, PURPLE], version: 10 }, at: [OFF, OFF] },
    R: { as3: { className: "RMain", label: "R", colors: [ORANGE, PURPLE], geometry: true }, at: [OFF, OFF] },
};

const framesOf = (mode, counts) => (mode === "T" ? [1, 2] : Array.from({ length: outputFrames(mode, counts) }, (_, k) => k + 1));

async function inputOf(dir, letter) {
    const m = MOVIES[letter];
    const file = path.join(dir, `${letter}.swf`);
    if (m.known) return new KnownMovie(file, m.known);
    const bytes = m.as3 ? makeAs3Swf(m.as3) : makeSwf(m.older);
    fs.writeFileSync(file, m.at ? withStageAt(bytes, ...m.at) : bytes);
    return new PlayedInput(file, (m.as3 ?? m.older).colors.length, { label: `${letter}.swf`, fillsStage: !m.at });
}

const both = (a, b) => [[a, b], [b, a]];
const CASES = [
    ...both("P", "Q").map((order) => ({ order, modes: ["a", "t", "T"],
        proves: "the document object is named after the join's clip (Frame00, Frame01) instead of root1" })),
    ...both("K", "O").map((order) => ({ order, modes: ["t", "T", "A"],
        proves: "older code's stage off 0,0 shows where it starts instead of at the corner, or the joined stage grows" })),
    ...both("K", "R").map((order) => ({ order, modes: ["a", "t", "T"],
        proves: "an ActionScript 3 stage off 0,0 shows where it starts, or its document object reads the move as its own x and y" })),
    ...both("W", "G").map((order) => ({ order, modes: ["a"],
        proves: "an ActionScript 3 document object fitted into a larger stage reads the fit as its own x, y and scale" })),
];

describe("where and as what an input's clip shows", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const { order, modes, proves } of CASES)
        for (const mode of modes)
            test(`${order.join(", ")}, -${mode} (fault: ${proves})`, async () => {
                const name = `placement ${order.join("")} -${mode}`;
                const dir = caseDir(`${name} inputs`);
                const inputs = await Promise.all(order.map((letter) => inputOf(dir, letter)));
                const counts = inputs.map((i) => i.frames);
                const outFrames = framesOf(mode, counts);
                await Promise.all(inputs.map((input, index) => input.playFor?.([{ mode, counts, index, outFrames }])));
                await checkJoin({ name, mode, inputs, outFrames, checkTraces: true });
            });
});

// Older code reads the mouse in its root's own coordinates: alone, a stage from -100, -100 reads
// the window's point (60, 40) as (-40, -60), one from 0,0 as (60, 40); stacked in one frame, each
// must read it so beside the other. (Stacked a frame apart, -t, the second input's clip comes back
// afresh each time the joined file loops, so it never plays its second frame.)
describe("an input whose stage starts off 0,0 reads the mouse as alone", { concurrency: true, skip: playerMissing ?? false }, () => {
    const frames = 3;
    const mouseMovie = (label, at) => withStageAt(makeAvm1Swf({ fps: 12, frames: Array.from({ length: frames }, (_, k) => ({
        rects: [{ color: [ORANGE, PURPLE, CYAN][k], x: 0, y: 0, w: 200, h: 150 }],
        actions: traceOf(`${label} mouse `, { get: "_xmouse" }, ",", { get: "_ymouse" }) })) }), at, at);
    const events = [{ type: "MouseMove", pos: [60, 40] }, { type: "Wait" }, { type: "MouseMove", pos: [150, 120] }];
    const movies = { M: OFF, N: 0 };
    for (const order of both("M", "N"))
        test(`${order.join(", ")}, -T (fault: the stage that starts at 0,0 grows the joined one, and its clip reads the mouse 100 pixels off)`, async () => {
            const dir = caseDir(`placement mouse ${order.join("")} -T`);
            const files = order.map((label) => path.join(dir, `${label}.swf`)), out = path.join(dir, "joined.swf");
            order.forEach((label, j) => fs.writeFileSync(files[j], mouseMovie(label, movies[label])));
            await combine("T", files, out);
            // Before the first move the player puts the mouse at the stage's 0,0, wherever that
            // shows: only what comes after it is the pointer's.
            const lines = (played) => played.filter((l) => l.frame > 1).map((l) => `frame ${l.frame}: ${l.text}`).sort();
            const alone = (await Promise.all(files.map((f) => playWithInput(f, events, frames)))).flatMap(lines).sort();
            assert.ok(alone.includes("frame 2: M mouse -40,-60") && alone.includes("frame 2: N mouse 60,40"), `alone: ${alone.join("; ")}`);
            assert.deepEqual(lines(await playWithInput(out, events, frames)), alone, out);
        });
});
