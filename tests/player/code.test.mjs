// SPDX-License-Identifier: GPL-3.0-or-later
// Code in joined files: what the inputs trace alone, they trace joined, in input order; an
// ActionScript 3 document class runs on its input's own clip.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, combine, corpusDir, corpusMissing, play, playerMissing } from "./env.mjs";
import { checkJoin, KnownMovie, layersAt, PlayedInput, playedInput } from "./joined.mjs";

const corpus = (name) => ({ corpus: name });
// A known movie: frame n fills its stage with colour n and traces "<label> frame n".
const known = (label, colors) => ({ known: { label, colors } });
// A movie whose document class `<label>Main` traces "<label> constructed" and its instance name.
const as3 = (label, colors) => ({ as3: { className: `${label}Main`, label, colors } });

// Joined, an input's document class runs on its clip, which is named as the main timeline is
// alone, so the instance name it traces is the same.
// traced: the inputs whose code runs in the output (by default all).
// traces: "once each" where the player, not the file, decides the frame a line comes in.
const CASES = [
    { name: "two files of older ActionScript concatenated trace in input order", mode: "a",
        inputs: [corpus("DoAction-CS6.swf"), known("A", ["2266cc", "cc6622"])] },
    { name: "the same two files the other way round trace the other way round", mode: "a",
        inputs: [known("A", ["2266cc", "cc6622"]), corpus("DoAction-CS6.swf")] },
    { name: "two files of older ActionScript stacked trace in their frames", mode: "t",
        inputs: [corpus("DoAction-CS6.swf"), known("A", ["2266cc", "cc6622"])] },
    { name: "two files of older ActionScript stacked in frame 1 both trace", mode: "T", frames: [1, 2],
        inputs: [corpus("DoAction-CS6.swf"), known("A", ["2266cc", "cc6622"])] },
    // The player runs initialisation code as soon as it has the whole file, ahead of the frame
    // that holds it: each line must come once, the frame is not the join's to decide.
    { name: "initialisation code of a later file runs once", mode: "a", traces: "once each",
        inputs: [corpus("DoAction-CS6.swf"), corpus("DoInitAction-CS6.swf")] },
    { name: "initialisation code of a later file runs once when stacked", mode: "t", traces: "once each",
        inputs: [corpus("DoAction-CS6.swf"), corpus("DoInitAction-CS6.swf")] },
    { name: "document classes run on their clips when stacked", mode: "t",
        inputs: [as3("P", ["2266cc", "cc6622"]), as3("Q", ["22aa44"])] },
    { name: "document classes run on their clips when stacked in frame 1", mode: "T", frames: [1, 2],
        inputs: [as3("P", ["2266cc", "cc6622"]), as3("Q", ["22aa44"])] },
    { name: "an ActionScript 3 script runs in its clip when stacked", mode: "t",
        inputs: [corpus("Avm2Dummy.swf"), as3("Q", ["22aa44", "aa2244"])] },
    // A player runs one kind of code in a file: each older movie is carried whole and loaded by an
    // ActionScript 3 host as a movie of its own, so both kinds run, in every clip mode.
    { name: "mixed with older ActionScript first, stacked, both kinds run", mode: "t",
        inputs: [known("A", ["2266cc", "cc6622"]), as3("P", ["2266cc", "cc6622"])] },
    { name: "mixed with older ActionScript first, concatenated, both kinds run", mode: "a",
        inputs: [known("A", ["2266cc", "cc6622"]), as3("P", ["2266cc", "cc6622"])] },
    { name: "mixed with older ActionScript first, stacked in frame 1, both kinds run", mode: "T", frames: [1, 2],
        inputs: [known("A", ["2266cc", "cc6622"]), as3("P", ["2266cc", "cc6622"])] },
    // Concatenated, each document class owns its input's clip, for that input's frames.
    { name: "document classes run on their clips when concatenated", mode: "a",
        inputs: [as3("P", ["2266cc", "cc6622"]), as3("Q", ["22aa44"])] },
];

const ALONE = [1, 2, 3, 4, 5];
const usesCorpus = (c) => c.inputs.some((i) => i.corpus);

describe("code in joined files", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const c of CASES)
        test(c.name, { skip: usesCorpus(c) && corpusMissing ? corpusMissing : false }, async () => {
            const dir = caseDir(`code ${c.name} inputs`);
            const inputs = await Promise.all(c.inputs.map(async (source, j) => {
                const traced = !c.traced || c.traced.includes(j);
                if (source.corpus) return playedInput(path.join(corpusDir, source.corpus), { traced, label: source.corpus });
                if (source.known) return new KnownMovie(path.join(dir, `${source.known.label}.swf`), { ...source.known, traced });
                const file = path.join(dir, `${source.as3.label}.swf`);
                fs.writeFileSync(file, makeAs3Swf(source.as3));
                return new PlayedInput(file, source.as3.colors.length, { traced, label: path.basename(file) });
            }));
            const counts = inputs.map((i) => i.frames);
            const outFrames = c.frames ?? Array.from({ length: c.mode === "a" ? counts.reduce((a, b) => a + b) : counts.length }, (_, k) => k + 1);
            // Every input alone for the same five frames, so that the cases share their plays.
            await Promise.all(inputs.map((input) => input.playFor?.([{ mode: "T", counts: [input.frames], index: 0, outFrames: ALONE }])));

            c.inputs.forEach((source, j) => {
                if (!source.as3) return;
                // Alone, the class runs as the main timeline and traces that timeline's name.
                const [constructed, name, ...rest] = inputs[j].played.tracesIn(1);
                assert.equal(constructed, `${source.as3.label} constructed`, `${inputs[j].label} alone`);
                assert.ok(name && rest.length === 0, `${inputs[j].label} alone traced ${inputs[j].played.tracesIn(1)}`);
            });

            await checkJoin({ name: `code ${c.name}`, mode: c.mode, inputs, outFrames, checkTraces: c.traces ?? true });
        });
});

// A timer belongs to the player, not to the clip that started it: concatenated, an input's timer
// (a flash.utils.Timer, or setInterval) must stop with its turn and start afresh with its next
// one, when the joined file loops. An older-code input beside ActionScript 3 is a movie of its
// own, loaded afresh at each turn, and its setInterval must stop with its turn too.
describe("timers of inputs with code", { skip: playerMissing ?? false }, () => {
    const what = { timer: "a Timer", interval: "setInterval", olderInterval: "older code's setInterval" };
    const CASES = [[["T", "U"], "timer"], [["U", "T"], "timer"], [["T", "U"], "interval"], [["U", "T"], "olderInterval"], [["T", "U"], "olderInterval"]];
    for (const [order, ticking] of CASES)
        test(`${what[ticking]} that traces ticks in its input's turns only, ${order.join(", ")}, -a (fault: it ticks on into the next input's turn)`, async () => {
            const dir = caseDir(`${ticking} ${order.join("")} inputs`);
            const colors = { T: ["e6194b", "3cb44b", "4363d8"], U: ["911eb4", "42d4f4"] };
            const movies = {
                T: () => ticking === "olderInterval"
                    ? makeAvm1Swf({ ...MOVIES.interval({ label: "T", colors: colors.T, at: [10, 10, 60, 40], interval: 40 }), fps: 12 })
                    : makeAs3Swf({ className: "Ticking", label: "T", colors: colors.T, fps: 12, [ticking]: 40 }),
                U: () => makeAs3Swf({ className: "Plain", label: "U", colors: colors.U, fps: 12, frameTraces: true }),
            };
            const files = order.map((label) => {
                const file = path.join(dir, `${label}.swf`);
                fs.writeFileSync(file, movies[label]());
                return file;
            });
            const out = path.join(caseDir(`${ticking} ${order.join("")}`), "joined.swf");
            await combine("a", files, out);
            const counts = order.map((label) => colors[label].length);
            const frames = 2 * counts.reduce((a, b) => a + b);  // looping once
            const joined = await play(out, Array.from({ length: frames }, (_, k) => k + 1));
            const problems = [];
            const ticksInTurns = [0, 0];  // in each loop of the joined file
            for (let k = 1; k <= frames; k++) {
                const owner = order[layersAt("a", counts, k)[0].input];
                const ticks = joined.tracesIn(k).filter((line) => line === "T tick").length;
                if (owner === "T") ticksInTurns[k <= frames / 2 ? 0 : 1] += ticks;
                else if (ticks) problems.push(`frame ${k} (${owner}'s turn): ${ticks} ticks of T`);
            }
            assert.deepEqual(problems, [], out);
            assert.ok(ticksInTurns.every((n) => n > 0), `${out}: T ticked ${ticksInTurns.join(" and ")} times in its turns`);
        });
});
