// SPDX-License-Identifier: GPL-3.0-or-later
// Older-code inputs carried as movies of their own (inputs of versions 7 and 8, whose rules
// differ, in -a, -t and -T) share the player's one _global, where ActionScript 2 classes are
// registered once: the first registration wins. So each carried movie's classes, in packages
// too, and the linkage names its code attaches, must be its own, as a clip's are: each input
// traces from its own classes' methods, its subclass extends its own class, and a class that is
// the same in both inputs still runs under its own movie's version and attaches its own movie's
// clip.
import { describe, test } from "node:test";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, playerMissing } from "./env.mjs";
import { clipFramesOf, Joined, playedAloneFor } from "./joined.mjs";

const RED = "e6194b", GREEN = "3cb44b", ORANGE = "f58231", PURPLE = "911eb4", NAVY = "000075", BROWN = "9a6324";
const AT1 = [10, 10, 60, 40], AT2 = [20, 80, 60, 40];
const INPUTS = [{ label: "C", colors: [RED, GREEN], at: AT1, clipColor: NAVY }, { label: "D", colors: [ORANGE, PURPLE], at: AT2, clipColor: BROWN }];

// versions: the inputs' versions, in each order joined; 7 and 8 are carried, 8 and 8 clips.
const CARRIED = [[7, 8], [8, 7]];
const CASES = [
    { name: "an ActionScript 2 class both carried inputs have", versions: CARRIED,
        proves: "the later movie's class of the same name is never registered: its code runs the earlier movie's class",
        classes: [{ name: "Test" }] },
    { name: "ActionScript 2 classes in a package, a subclass and a class the same in both carried inputs", probe: true, versions: CARRIED,
        proves: "the later movie's packaged class and its superclass are the earlier movie's, and the class both share runs under the earlier movie's version and attaches its clip there",
        classes: [{ name: "Test" }, { name: "pkg.Shape", superclass: "Test" }] },
    // Code reaches the class pkg.thing and the clip exported as "thing" through one string.
    { name: "a class whose last part is a linkage name code attaches, in both inputs", attaches: true, versions: [[8, 8], ...CARRIED],
        proves: "the later input's linkage name and class get two new names, and its code attaches a name nothing exports",
        classes: [{ name: "pkg.thing" }] },
];
const MODES = ["a", "t", "T"];

const framesOf = clipFramesOf;

// The inputs of a case in one order, made and played alone once for every mode.
const made = new Map();
function inputsOf(c, versions) {
    const key = `${c.name} ${versions.join(" ")}`;
    if (!made.has(key)) made.set(key, (async () => {
        const dir = caseDir(`carried classes ${key} inputs`);
        const movies = versions.map((version, j) => {
            const o = { ...INPUTS[j], label: `${INPUTS[j].label}${version}`, classes: c.classes, probe: c.probe, attaches: c.attaches };
            return { label: o.label, colors: o.colors, bytes: makeAvm1Swf({ ...MOVIES.classes(o), version }) };
        });
        const inputs = await playedAloneFor(dir, movies, MODES);
        return inputs;
    })());
    return made.get(key);
}

describe("carried movies keep their own ActionScript 2 classes", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const c of CASES)
        for (const versions of c.versions)
            for (const mode of MODES)
                test(`${c.name}, versions ${versions.join(" then ")}, -${mode} (fault: ${c.proves})`, async () => {
                    const inputs = await inputsOf(c, versions);
                    const counts = inputs.map((i) => i.frames);
                    const joined = await Joined.make({ name: `carried classes ${c.name} ${versions.join(" ")} -${mode}`, mode, inputs,
                        outFrames: framesOf(mode, counts) });
                    joined.check({ checkTraces: true });
                });
});
