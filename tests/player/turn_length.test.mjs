// SPDX-License-Identifier: GPL-3.0-or-later
// How long a concatenated turn lasts for a movie whose main timeline is one frame holding a clip
// that animates: alone that frame stands while the clip plays its 6 frames, so joined with -a the
// turn is held for them, the frame's code run once. Older code as a clip (beside older code) and
// carried (beside ActionScript 3, its 12 fps retimed to 24), and ActionScript 3 whose one frame
// holds such a clip, each first and second; stacked (-t, -T) the clip stays to the end as before.
// Checked frame by frame against each input alone (joined.mjs RetimedInput).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { defineRect, makeAvm1Swf, MOVIES, placeObject2, readSwf, tag, traceOf, writeSwf } from "./avm1swf.mjs";
import { caseDir, play, playerMissing } from "./env.mjs";
import { Joined, PlayedInput, RetimedInput } from "./joined.mjs";

const RED = "e6194b", ORANGE = "f58231", PURPLE = "911eb4", YELLOW = "ffe119", BLUE = "4363d8";
const CLIP_COLORS = ["3cb44b", "f032e6", "008080", "9a6324", "800000", "000075"];
const CLIP_ID = 200, CLIP_DEPTH = 20;
const u16 = (v) => { const b = Buffer.alloc(2); b.writeUInt16LE(v); return b; };

// A clip of CLIP_COLORS.length frames, frame k a square of its own colour and place (traced
// "<label> clip frame k" where the movie runs older code), and its placement on the main frame.
function animatedClip(label, traced) {
    const shapes = CLIP_COLORS.map((color, k) => defineRect(CLIP_ID + 1 + k, { color, x: 20 + 20 * k, y: 80, w: 25, h: 25 }));
    const inner = CLIP_COLORS.flatMap((_, k) => [
        ...(k > 0 ? [tag(28, u16(1))] : []),
        placeObject2({ depth: 1, id: CLIP_ID + 1 + k }),
        ...(traced ? [tag(12, Buffer.concat([...traceOf(`${label} clip frame ${k + 1}`), Buffer.from([0])]))] : []),
        tag(1),
    ]);
    const sprite = tag(39, Buffer.concat([u16(CLIP_ID), u16(CLIP_COLORS.length), ...inner, tag(0)]));
    return { defined: [...shapes, sprite], placed: placeObject2({ depth: CLIP_DEPTH, id: CLIP_ID, name: "spinner" }) };
}

// ActionScript 3 of one frame (its document class traces) with the clip placed on that frame.
function as3HoldingClip() {
    const { bytes, tagsAt, tags } = readSwf(makeAs3Swf({ className: "HeldTurn", label: "S", colors: [ORANGE], fps: 24 }));
    const clip = animatedClip("S", false);
    const frameEnd = tags.findIndex((t) => t.code === 1);
    return writeSwf(bytes.subarray(0, tagsAt), [...tags.slice(0, frameEnd), ...clip.defined, clip.placed, ...tags.slice(frameEnd)]);
}

const CLIP_FRAMES = CLIP_COLORS.length;
const MOVIES_HERE = {
    // Older code, one frame at 12 fps tracing "M frame 1", holding the clip.
    M: { fps: 12, frames: CLIP_FRAMES, as3: false, make: () => {
        const clip = animatedClip("M", true);
        return makeAvm1Swf({ fps: 12, extraTags: clip.defined,
            frames: [{ rects: [{ color: RED, x: 10, y: 10, w: 60, h: 40 }], placeTags: [clip.placed], actions: traceOf("M frame 1") }] });
    } },
    // Older code, a plain animation of two frames at 12 fps.
    N: { fps: 12, frames: 2, as3: false, make: () => makeAvm1Swf({ ...MOVIES.plain({ label: "N", colors: [YELLOW, BLUE], at: [20, 20, 60, 40] }), fps: 12 }) },
    // ActionScript 3, two frames at 24 fps, looping.
    Q: { fps: 24, frames: 2, as3: true, make: () => makeAs3Swf({ className: "BesideHeld", label: "Q", colors: [ORANGE, PURPLE], fps: 24 }) },
    // ActionScript 3, one frame at 24 fps holding the clip.
    S: { fps: 24, frames: CLIP_FRAMES, as3: true, make: as3HoldingClip },
};

async function input(dir, label, j, runs, rate) {
    const m = MOVIES_HERE[label];
    const file = path.join(dir, `${label}.swf`);
    fs.writeFileSync(file, m.make());
    const alone = new PlayedInput(file, 0, { label: `${label}.swf (input ${j + 1})`, fillsStage: m.as3 });
    alone.played = await play(file, Array.from({ length: runs }, (_, n) => n + 1));
    const meta = alone.played.meta;
    Object.assign(alone, { width: meta.width, height: meta.height, frameRate: meta.frameRate, background: alone.played.background });
    return new RetimedInput(alone, { fps: m.fps, frames: m.frames, frameOfRun: (n) => ((n - 1) % m.frames) + 1 }, rate);
}

const CASES = [
    ...[["M", "N"], ["N", "M"]].map((order) => ({ order, mode: "a", what: "older code as a clip" })),
    ...[["M", "Q"], ["Q", "M"]].map((order) => ({ order, mode: "a", what: "older code carried beside ActionScript 3" })),
    ...[["S", "Q"], ["Q", "S"]].map((order) => ({ order, mode: "a", what: "ActionScript 3" })),
    ...["t", "T"].map((mode) => ({ order: ["M", "N"], mode, what: "older code as a clip" })),
];

describe("a one-frame movie whose clip animates holds its concatenated turn for the clip", { skip: playerMissing ?? false }, () => {
    for (const { order, mode, what } of CASES)
        test(`${what}, ${order.join(", ")}, -${mode} (${mode === "a"
            ? "fault: only the clip's first frame shows before the next input"
            : "guard: stacked, the clip stays to the end and plays on"})`, async () => {
            const name = `held turn ${order.join("")} -${mode}`;
            const dir = caseDir(`${name} inputs`);
            const rate = Math.max(...order.map((l) => MOVIES_HERE[l].fps));
            const turns = order.map((l) => Math.round((MOVIES_HERE[l].frames * rate) / MOVIES_HERE[l].fps));
            const frames = mode === "a" ? turns.reduce((a, b) => a + b, 0) : 2 * CLIP_FRAMES;
            const inputs = await Promise.all(order.map((label, j) => input(dir, label, j, frames, rate)));
            const joined = await Joined.make({ name, mode, inputs, outFrames: Array.from({ length: frames }, (_, k) => k + 1) });
            if (order.includes("Q") && order.includes("M")) assert.match(joined.stderr, /M\.swf plays in a separate part of the joined movie/);
            joined.check({ checkTraces: true });
        });
});
