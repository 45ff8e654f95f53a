// SPDX-License-Identifier: GPL-3.0-or-later
// Pace: inputs of different frame rates whose older ActionScript names frames by constants
// (gotoAndPlay(3), gotoAndStop(4) on a clip, a label, stop()) each keep their own pace in the
// joined file, which plays at the highest rate: each of their frames is shown for as many of its
// frames as cover the same time, their frame code runs on the first showing, and their gotos land
// on the first showing of the frame they name.
//
// Checked frame by frame: an input's n-th frame run alone (loops and gotos counted) shows frame f
// of its own, which the join shows for round((f) * R / r) - round((f - 1) * R / r) frames of the
// joined rate R (r its own), tracing what it traced alone in the first of them. And by movie
// time, where the rates divide evenly: at time t of its own an input shows in the joined file what
// it shows alone at t.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { callMethod, makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, combine, play, playAtTimes, playerMissing } from "./env.mjs";
import { Joined, PlayedInput, RetimedInput, round } from "./joined.mjs";
import { compare, TOLERANCE } from "./pictures.mjs";

const RED = "e6194b", GREEN = "3cb44b", BLUE = "4363d8", ORANGE = "f58231", PURPLE = "911eb4", CYAN = "42d4f4",
    MAGENTA = "f032e6", TEAL = "469990", BROWN = "9a6324", NAVY = "000075", OLIVE = "808000", PINK = "fabed4";

// The movies, each with the frame of its own that its n-th frame run shows.
const PACED = {
    // gotoAndPlay(3) in frame 1 (a GotoFrame action): 3, 4, 5, 3, 4, 5, ...
    G: { fps: 12, movie: "gotoNumber", colors: [RED, GREEN, BLUE, ORANGE, PURPLE], frameOfRun: (n) => 3 + ((n - 1) % 3) },
    // this.gotoAndStop(4) in frame 2 (a method call with its frame pushed): 1, then 4 for good.
    M: { fps: 24, movie: "methodGoto", colors: [CYAN, MAGENTA, TEAL, BROWN, NAVY], frameOfRun: (n) => (n === 1 ? 1 : 4) },
    // gotoAndPlay("target") in frame 1, the label on frame 3: 3, 4, 3, 4, ...
    L: { fps: 15, movie: "gotoLabel", colors: [OLIVE, PINK, RED, GREEN], target: "target", labelAt: 3, frameOfRun: (n) => 3 + ((n - 1) % 2) },
    // stop() in its last frame, at the highest rate: 1, 2, 3, 3, ...
    S: { fps: 30, movie: "stopAtEnd", colors: [BLUE, ORANGE, PURPLE], frameOfRun: (n) => Math.min(n, 3) },
};

// ActionScript 3 movies (as3swf.mjs): frame n fills the stage with colour n and its frame script
// traces "<label> frame n", then does what frameCode says. Which frame a run shows is read from
// its picture.
const PACED_AS3 = {
    // gotoAndPlay(3) in frame 1's script.
    P: { fps: 12, colors: [RED, GREEN, BLUE, ORANGE, PURPLE], frameCode: [{ gotoAndPlay: 3 }, {}, {}, {}, {}] },
    // gotoAndStop(4) in frame 2's script.
    Q: { fps: 24, colors: [CYAN, MAGENTA, TEAL, BROWN, NAVY], frameCode: [{}, { gotoAndStop: 4 }, {}, {}, {}] },
    // stop() in its last frame's script.
    R: { fps: 15, colors: [OLIVE, PINK, RED], frameCode: [{}, {}, { stop: true }] },
};

const MOVIES_HERE = {
    ...MOVIES,
    // this.gotoAndStop(4) in frame 2.
    methodGoto: (o) => {
        const m = MOVIES.plain(o);
        m.frames[1].actions.push(...callMethod("this", "gotoAndStop", 4));
        return m;
    },
};

function pacedAs3Movie(dir, label) {
    const p = PACED_AS3[label];
    const file = path.join(dir, `${label}.swf`);
    fs.writeFileSync(file, makeAs3Swf({ className: `Paced${label}`, label, colors: p.colors, fps: p.fps, frameCode: p.frameCode }));
    return file;
}

// The frame (from 1) whose colour a picture shows in its middle.
function frameShown(picture, colors) {
    const i = (Math.floor(picture.height / 2) * picture.width + Math.floor(picture.width / 2)) * 4;
    const pixel = [0, 1, 2].map((n) => picture.data[i + n]);
    const f = colors.findIndex((c) => [0, 2, 4].every((n, k) => Math.abs(parseInt(c.slice(n, n + 2), 16) - pixel[k]) <= TOLERANCE));
    if (f < 0) throw new Error(`a picture of none of the colours ${colors.join(", ")}: ${pixel.join(",")}`);
    return f + 1;
}

function pacedMovie(dir, label) {
    const p = PACED[label];
    const file = path.join(dir, `${label}.swf`);
    const movie = MOVIES_HERE[p.movie]({ label, colors: p.colors, at: [10, 10, 60, 40], target: p.target, labelAt: p.labelAt });
    fs.writeFileSync(file, makeAvm1Swf({ ...movie, fps: p.fps }));
    return file;
}

async function playedAlone(file, runs) {
    const input = new PlayedInput(file, 0, { label: path.basename(file) });
    input.played = await play(file, Array.from({ length: runs }, (_, i) => i + 1));
    const m = input.played.meta;
    return Object.assign(input, { width: m.width, height: m.height, frameRate: m.frameRate, background: input.played.background });
}

// Three concatenated inputs too: the last clip must leave the first one's place free when the
// joined file loops.
const ORDERS = [["G", "M", "L", "S"], ["S", "L", "M", "G"], ["G", "M", "L"]];
// Played twice through: every input whose clip left starts afresh at its turn.
const LOOPS = { a: 2, t: 2 };

describe("pace of inputs with code", { skip: playerMissing ?? false }, () => {
    for (const order of ORDERS)
        for (const mode of ["a", "t"])
            test(`older code at 12, 24, 15 and 30 fps, ${order.join(", ")}, -${mode} (fault: an input with code plays at the joined rate, faster or slower than alone, or its gotos land on the wrong frame)`, async () => {
                const name = `pace ${order.join("")} -${mode}`;
                const dir = caseDir(`${name} inputs`);
                const rate = Math.max(...order.map((l) => PACED[l].fps));
                const inputs = await Promise.all(order.map(async (label) => {
                    const file = pacedMovie(dir, label);
                    // Enough runs for its turn, and for as many frames as the stack has.
                    const runs = Math.max(round((PACED[label].colors.length * rate) / PACED[label].fps), order.length);
                    return new RetimedInput(await playedAlone(file, runs), { ...PACED[label], frames: PACED[label].colors.length }, rate);
                }));
                const frames = mode === "a" ? inputs.reduce((n, i) => n + i.turn, 0) * LOOPS.a : inputs.length;
                const joined = await Joined.make({ name, mode, inputs, outFrames: Array.from({ length: frames }, (_, k) => k + 1) });
                joined.check({ checkTraces: true });
            });

    // An input of either kind, played alone for `runs` frames, as input j of a join at `rate`.
    async function retimedInput(dir, label, j, rate, runs) {
        if (PACED[label]) {
            // An older movie draws a rectangle: stacked, what lies under it shows around it.
            const alone = Object.assign(await playedAlone(pacedMovie(dir, label), runs), { fillsStage: false });
            return new RetimedInput(alone, { ...PACED[label], frames: PACED[label].colors.length }, rate);
        }
        const p = PACED_AS3[label];
        const alone = await playedAlone(pacedAs3Movie(dir, label), runs);
        const shown = Array.from({ length: runs }, (_, n) => frameShown(alone.picture(n + 1), p.colors));
        // Alone the class traces the main timeline's name, which its clip has joined.
        const [constructed] = alone.played.tracesIn(1);
        assert.equal(constructed, `${label} constructed`);
        return new RetimedInput(alone, { fps: p.fps, frames: p.colors.length, frameOfRun: (n) => shown[n - 1] }, rate);
    }
    const fpsOf = (label) => (PACED[label] ?? PACED_AS3[label]).fps;
    const colorsOf = (label) => (PACED[label] ?? PACED_AS3[label]).colors;

    // Concatenated, a clip taken off the stage must not run the frame script of the frame it had
    // reached, nor run on; looping, each input's class is built afresh. Mixed with older code,
    // each older movie is carried whole, retimed in its own bytes, and ends its own turn; looping,
    // each turn loads it afresh.
    for (const order of [["P", "Q", "R"], ["R", "Q", "P"], ["G", "Q", "L"], ["Q", "G"]])
        for (const mode of ["a", "t"])
            test(`ActionScript 3${order.some((l) => PACED[l]) ? " and older code" : ""} at ${order.map(fpsOf).join(", ")} fps, ${order.join(", ")}, -${mode} (fault: an input with frame scripts plays at the joined rate, its gotos and frame scripts land on the wrong frame, or a carried movie runs on after its turn)`, async () => {
                const name = `pace as3 ${order.join("")} -${mode}`;
                const dir = caseDir(`${name} inputs`);
                const rate = Math.max(...order.map(fpsOf));
                const loops = LOOPS[mode];
                const inputs = await Promise.all(order.map((label, j) =>
                    retimedInput(dir, label, j, rate, Math.max(round((colorsOf(label).length * rate) / fpsOf(label)), order.length) * loops)));
                const frames = (mode === "a" ? inputs.reduce((n, i) => n + i.turn, 0) : inputs.length) * loops;
                const joined = await Joined.make({ name, mode, inputs, outFrames: Array.from({ length: frames }, (_, k) => k + 1) });
                joined.check({ checkTraces: true });
            });

    // All clips in one frame (-T), an input with older code beside ActionScript 3 is carried whole
    // and loaded as a movie of its own, which plays at the joined file's rate: so it is retimed in
    // its own bytes. The older movie draws a rectangle over the ActionScript 3 movie's stage.
    test("older code carried beside ActionScript 3, at 12 and 24 fps, -T (fault: a carried movie plays at the joined rate, faster than alone)", async () => {
        const dir = caseDir("pace carried inputs");
        const rate = 24, runs = 12;
        const q = await playedAlone(pacedAs3Movie(dir, "Q"), runs);
        const qShown = Array.from({ length: runs }, (_, n) => frameShown(q.picture(n + 1), PACED_AS3.Q.colors));
        const g = await playedAlone(pacedMovie(dir, "G"), runs);
        g.fillsStage = false;
        const inputs = [new RetimedInput(q, { fps: 24, frames: 5, frameOfRun: (n) => qShown[n - 1] }, rate),
            new RetimedInput(g, { ...PACED.G, frames: PACED.G.colors.length }, rate)];
        const joined = await Joined.make({ name: "pace carried -T", mode: "T", inputs, outFrames: Array.from({ length: runs }, (_, k) => k + 1) });
        joined.check({ checkTraces: true });
    });

    // Rates that divide evenly: every frame boundary of the input falls on one of the joined file.
    for (const order of [["G", "M"], ["M", "G"]])
        test(`older code at 12 and 24 fps by movie time, ${order.join(", ")}, -a (fault: an input with code plays faster or slower than alone)`, async () => {
            const dir = caseDir(`pace by time ${order.join("")} inputs`);
            const files = order.map((label) => pacedMovie(dir, label));
            const durations = order.map((l) => (PACED[l].colors.length / PACED[l].fps) * 1000);
            // A quarter and three quarters into every frame of the slower rate.
            const timesOf = (j) => Array.from({ length: Math.round((durations[j] * 12) / 1000) * 2 }, (_, k) => Math.round(((k + 0.5) * 500) / 12))
                .filter((t) => t < durations[j]);
            const alone = await Promise.all(files.map((f, j) => playAtTimes(f, timesOf(j))));
            const out = path.join(caseDir(`pace by time ${order.join("")}`), "joined.swf");
            await combine("a", files, out);
            const starts = durations.map((_, j) => durations.slice(0, j).reduce((a, b) => a + b, 0));
            const joined = await playAtTimes(out, files.flatMap((_, j) => timesOf(j).map((t) => Math.round(starts[j] + t))));
            const problems = [];
            files.forEach((_, j) => {
                for (const t of timesOf(j)) {
                    const c = compare(alone[j].shot(t), joined.shot(Math.round(starts[j] + t)), alone[j].background);
                    if (!c.ok) problems.push(`${order[j]} (${PACED[order[j]].fps} fps) at ${t} ms of its own: ${c.why}`);
                }
            });
            assert.deepEqual(problems, [], `${out} against its inputs alone`);
        });
});
