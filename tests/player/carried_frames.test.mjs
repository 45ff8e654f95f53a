// SPDX-License-Identifier: GPL-3.0-or-later
// A carried movie of one frame at a lower rate than the joined file's stays on the stage as long
// as its frame lasts at its own rate, as a clip of one frame does: a version 8 movie of one frame
// at 12 fps whose code traces, carried beside an ActionScript 3 movie at 24 fps, shows for two
// joined frames. Checked frame by frame against each input alone (joined.mjs RetimedInput).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, play, playerMissing } from "./env.mjs";
import { Joined, PlayedInput, RetimedInput } from "./joined.mjs";

const RED = "e6194b", ORANGE = "f58231", PURPLE = "911eb4";
const RATE = 24;
// O: older code, one frame at 12 fps; Q: ActionScript 3, two frames at 24 fps, looping.
const MOVIES_HERE = {
    O: { fps: 12, frames: 1, make: () => makeAvm1Swf({ ...MOVIES.plain({ label: "O", colors: [RED], at: [10, 10, 60, 40] }), fps: 12 }) },
    Q: { fps: RATE, frames: 2, make: () => makeAs3Swf({ className: "OneFrameBeside", label: "Q", colors: [ORANGE, PURPLE], fps: RATE }) },
};
const LOOPS = 2;  // played twice through: the carried movie is loaded afresh on its second turn

async function input(dir, label, j, runs) {
    const m = MOVIES_HERE[label];
    const file = path.join(dir, `${label}.swf`);
    fs.writeFileSync(file, m.make());
    const alone = new PlayedInput(file, 0, { label: `${label}.swf (input ${j + 1})`, fillsStage: label !== "O" });
    alone.played = await play(file, Array.from({ length: runs }, (_, n) => n + 1));
    const meta = alone.played.meta;
    Object.assign(alone, { width: meta.width, height: meta.height, frameRate: meta.frameRate, background: alone.played.background });
    return new RetimedInput(alone, { fps: m.fps, frames: m.frames, frameOfRun: (n) => ((n - 1) % m.frames) + 1 }, RATE);
}

describe("a carried movie of one frame keeps its frame's time", { skip: playerMissing ?? false }, () => {
    for (const order of [["O", "Q"], ["Q", "O"]])
        for (const mode of ["a", "t", "T"])
            test(`one frame at 12 fps carried beside ActionScript 3 at 24 fps, ${order.join(", ")}, -${mode} (${mode === "a"
                ? "fault: the carried movie of one frame is shown for one joined frame, half its time"
                : "guard: stacked, the carried movie stays to the end, its one frame shown once and its code run once"})`, async () => {
                const name = `carried one frame ${order.join("")} -${mode}`;
                const dir = caseDir(`${name} inputs`);
                const turns = order.map((l) => Math.round((MOVIES_HERE[l].frames * RATE) / MOVIES_HERE[l].fps));
                const frames = (mode === "a" ? turns.reduce((a, b) => a + b, 0) : mode === "t" ? order.length : 4) * LOOPS;
                const inputs = await Promise.all(order.map((label, j) => input(dir, label, j, frames)));
                const joined = await Joined.make({ name, mode, inputs, outFrames: Array.from({ length: frames }, (_, k) => k + 1) });
                assert.match(joined.stderr, /O\.swf plays in a separate part of the joined movie/);
                joined.check({ checkTraces: true });
            });
});
