// SPDX-License-Identifier: GPL-3.0-or-later
// Versions 8, 9 and 10 of older code: a player runs `>>>` signed under 8 and 9 only, and shows a
// property that ASSetPropFlags marks as of version 9 or 10 from that version on. A version 8
// input whose code meets such a rule, joined beside a newer one (the joined file takes the newest
// version), is carried as a movie of its own and keeps its version, so it traces line by line
// what it traces alone; so does the newer input.
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, frameCount, playerMissing } from "./env.mjs";
import { Joined, PlayedInput } from "./joined.mjs";

const RED = "e6194b", GREEN = "3cb44b", ORANGE = "f58231", PURPLE = "911eb4", BROWN = "9a6324", NAVY = "000075";
const AT1 = [10, 10, 60, 40], AT2 = [20, 80, 60, 40];
const MODES = ["a", "t", "T"];

const probe = (version, colors, at, clipColor) => ({ label: `V${version}`, colors, at, clipColor, version, laterRules: true });
const CASES = [9, 10, 15].flatMap((newer) => [[8, newer], [newer, 8]].map((versions) => ({
    name: `versions ${versions.join(" and ")}: >>> and properties marked as of 9 and 10`,
    proves: `the version 8 input's >>> and marked properties run under version ${newer}, which a player runs otherwise`,
    inputs: [probe(versions[0], [RED, GREEN], AT1, NAVY), probe(versions[1], [ORANGE, PURPLE], AT2, BROWN)],
})));

const framesOf = (mode, counts) => (mode === "a" ? Array.from({ length: counts.reduce((a, b) => a + b, 0) }, (_, k) => k + 1)
    : mode === "t" ? counts.map((_, k) => k + 1) : [1, 2]);

// The inputs of a case, made and played alone once for all its modes.
const made = new Map();
function inputsOf(c) {
    if (!made.has(c.name)) made.set(c.name, (async () => {
        const dir = caseDir(`later rules ${c.name} inputs`);
        const inputs = await Promise.all(c.inputs.map(async (o, j) => {
            const file = path.join(dir, `${o.label}.swf`);
            fs.writeFileSync(file, makeAvm1Swf({ ...MOVIES.versionProbe(o), version: o.version }));
            return new PlayedInput(file, await frameCount(file), { label: `${o.label}.swf (input ${j + 1})`, fillsStage: false });
        }));
        const counts = inputs.map((i) => i.frames);
        await Promise.all(inputs.map((input, index) =>
            input.playFor(MODES.map((mode) => ({ mode, counts, index, outFrames: framesOf(mode, counts) })))));
        return inputs;
    })());
    return made.get(c.name);
}

describe("older code of versions 8, 9 and 10 runs joined as it runs alone", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const c of CASES)
        for (const mode of MODES)
            test(`${c.name}, -${mode} (fault: ${c.proves})`, async () => {
                const inputs = await inputsOf(c);
                const counts = inputs.map((i) => i.frames);
                const joined = await Joined.make({ name: `later rules ${c.name} -${mode}`, mode, inputs, outFrames: framesOf(mode, counts) });
                joined.check({ checkTraces: true });
            });
});
