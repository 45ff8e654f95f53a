// SPDX-License-Identifier: GPL-3.0-or-later
// What an ActionScript 3 input's turn leaves running: where clips take turns (-a, and -t, whose
// later clips leave as the joined file loops), an input's Event.ENTER_FRAME listeners (on its
// document, added as a class adds its own, on the stage, on a Shape of its own off the display
// list) and an Event.EXIT_FRAME listener on the stage must go with its clip, and
// a stage.frameRate its code sets must hold while its clip is there only. The player sends
// enterFrame to every listener, on the stage or off it, and keeps one frame rate for the file.
//
// Checked against each input played alone, looping the joined file: every line in the frame it
// comes in, and each frame's time. A frame is told by its time: each input's frame script traces
// "<label> frame n" in every frame, and the lines of one frame come at one tick of the player's
// clock; the rate can change, so frames are not counted from the header's rate.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { caseDir, combine, play, playerMissing } from "./env.mjs";
import { layersAt } from "./joined.mjs";

const RATE = 24;  // every input's own, and so the joined file's
const MOVIES = {
    L: { className: "Listening", colors: ["e6194b", "3cb44b", "4363d8"], enterFrame: ["document", "stage", "shape"], exitFrame: ["stage"] },
    P: { className: "Plain", colors: ["911eb4", "42d4f4"] },
    F: { className: "Fast", colors: ["f58231", "469990", "9a6324"], frameRate: 60 },
};

// The lines a play traced, grouped by frame (the n-th group: frame n), with each frame's start.
function framesOf(played) {
    const frames = [];
    for (const t of played.run.traces) {
        if (!frames.length || frames.at(-1).t !== t.t_ms) frames.push({ t: t.t_ms, lines: [] });
        frames.at(-1).lines.push(t.text);
    }
    return frames;
}

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
// The player's clock ticks every few milliseconds: a frame of 60 fps (16.7 ms) is 15 or 20 ms
// long, one of 24 fps (41.7 ms) 40 or 45; the margin keeps the two apart.
const PACE_MARGIN_MS = 9;

describe("what an ActionScript 3 input's turn leaves running", { concurrency: true, skip: playerMissing ?? false }, () => {
    const alone = new Map();  // label -> its frames played alone, and its frame length in ms
    let dir;
    const playAlone = (label) => {
        dir ??= caseDir("turns inputs");
        if (!alone.has(label))
            alone.set(label, (async () => {
                const file = path.join(dir, `${label}.swf`);
                fs.writeFileSync(file, makeAs3Swf({ ...MOVIES[label], label, fps: RATE, frameTraces: true }));
                const frames = framesOf(await play(file, [16]));
                const gaps = frames.slice(1).map((f, n) => f.t - frames[n].t);
                return { file, frames, frameMs: mean(gaps) };
            })());
        return alone.get(label);
    };

    const fault = { L: "its listeners trace on in the other input's frames", F: "its rate holds in the other input's frames" };
    const CASES = [];
    for (const mode of ["a", "t"])
        for (const order of [["L", "P"], ["P", "L"], ["F", "P"], ["P", "F"]]) {
            // Stacked, the first clip stays for good: what it started must not end with the others'.
            const guard = mode === "t" && order[0] !== "P";
            CASES.push({ mode, order, what: guard ? `guard: the first clip stays, and so does what it started` : `fault: ${fault[order.find((l) => l !== "P")]}` });
        }

    for (const { mode, order, what } of CASES)
        test(`${order.join(", ")}, -${mode}, looping: each line in its frame and each frame at its pace as alone (${what})`, async () => {
            const inputs = await Promise.all(order.map(playAlone));
            const counts = order.map((label) => MOVIES[label].colors.length);
            const frames = mode === "a" ? 2 * counts.reduce((a, b) => a + b) : 4 * counts.length;  // twice round, or four times
            const out = path.join(caseDir(`turns ${order.join("")} ${mode}`), "joined.swf");
            await combine(mode, inputs.map((i) => i.file), out);
            const joined = framesOf(await play(out, [frames + 2]));
            assert.ok(joined.length > frames, `${out}: ${joined.length} frames traced, ${frames + 1} wanted`);

            const problems = [];
            for (let k = 1; k <= frames; k++) {
                const layers = layersAt(mode, counts, k);
                // The document class traces its root's name, root1 alone and joined.
                const expected = layers.flatMap(({ input, frame }) => inputs[input].frames[frame - 1].lines);
                let actual = joined[k - 1].lines;
                // In a stack the player decides which clip runs first; and once the joined file
                // has looped, the stage heard its listeners from the first turn on, so it hears
                // them ahead of a fresh document's (the player lists each dispatcher once).
                const anyOrder = mode === "t" || k > frames / 2;
                const same = anyOrder ? JSON.stringify([...actual].sort()) === JSON.stringify([...expected].sort())
                    : JSON.stringify(actual) === JSON.stringify(expected);
                if (!same) problems.push(`frame ${k}: traced ${JSON.stringify(actual)}, alone ${JSON.stringify(expected)}`);
                // The frame lasts as long as one of the newest input there that sets its rate, else the file's.
                const pacer = layers.map((l) => l.input).reverse().find((i) => MOVIES[order[i]].frameRate);
                const wanted = pacer === undefined ? 1000 / RATE : inputs[pacer].frameMs;
                const took = joined[k].t - joined[k - 1].t;
                if (Math.abs(took - wanted) > PACE_MARGIN_MS)
                    problems.push(`frame ${k} took ${took} ms, ${wanted.toFixed(1)} wanted (${layers.map((l) => order[l.input]).join(" and ")})`);
            }
            assert.deepEqual(problems, [], `${out}\n  ${problems.join("\n  ")}`);
        });
});

// Stacked, the first clip stays on the stage for good while the later ones come and go as the
// joined file loops: the Timer the first input started must tick on as alone, frame by frame,
// whichever clip leaves; a later input's Timer must tick in its own turns only. A frame is told
// by the first input's own "<label> frame n" line: the ticks traced after it, up to its next one,
// are that frame's.
describe("a Timer of a stacked input, looping", { concurrency: true, skip: playerMissing ?? false }, () => {
    const TICKING = { className: "Ticking", label: "T", colors: ["e6194b", "3cb44b", "4363d8"], fps: RATE, frameTraces: true, timer: 40 };
    const PLAIN = { ...MOVIES.P, label: "P", fps: RATE, frameTraces: true };
    const LOOPS = 4;
    const ticksByFrame = (played, first) => {
        const counts = [];
        for (const { text } of played.run.traces)
            if (text.startsWith(`${first} frame `)) counts.push(0);
            else if (text === "T tick" && counts.length) counts[counts.length - 1]++;
        return counts;
    };
    const CASES = [
        { order: ["T", "P"], what: "fault: the first clip's Timer stops as the later clip leaves" },
        { order: ["P", "T"], what: "guard: the later clip's Timer stops with its clip" },
    ];
    for (const { order, what } of CASES)
        test(`${order.join(", ")}, -t, looping: T's ticks frame by frame as alone, in its frames only (${what})`, async () => {
            const dir = caseDir(`stacked timer ${order.join("")}`);
            const files = order.map((label) => {
                const file = path.join(dir, `${label}.swf`);
                fs.writeFileSync(file, makeAs3Swf(label === "T" ? TICKING : PLAIN));
                return file;
            });
            const frames = LOOPS * order.length;
            const out = path.join(dir, "joined.swf");
            await combine("t", files, out);
            const joined = ticksByFrame(await play(out, [frames + 2]), order[0]).slice(0, frames);
            assert.equal(joined.length, frames, `${out}: ${joined.length} of ${order[0]}'s frames traced`);
            if (order[0] === "T") {
                const alone = ticksByFrame(await play(files[0], [frames + 2]), "T").slice(0, frames);
                assert.ok(alone.slice(frames / 2).some((n) => n > 0), `${files[0]}: T alone ticked ${alone.join(", ")}`);
                assert.deepEqual(joined, alone, `${out}: T's ticks frame by frame, joined then alone`);
            } else {
                // T is there in the joined file's even frames only, each time its first afresh.
                const absent = joined.map((n, k) => (k % 2 === 0 && n ? `frame ${k + 1}: ${n}` : "")).filter(Boolean);
                assert.deepEqual(absent, [], `${out}: T ticked in frames without its clip`);
                assert.ok(joined.some((n) => n > 0), `${out}: T never ticked (${joined.join(", ")})`);
            }
        });
});
