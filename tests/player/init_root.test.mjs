// SPDX-License-Identifier: GPL-3.0-or-later
// Code an input runs from its initialisation actions (an ActionScript 2 class registered there)
// runs in the context of the joined file's main timeline, before the input's clip exists, and
// its functions keep that context. Their _root must still be the input's own, as alone: a variable
// the initialisation code sets on _root as it runs, and a class method that reads _root.x, calls a
// helper put on _root and attaches a clip to _root at a depth both inputs use, in -a, -t and -T and
// both orders.
import { describe, test } from "node:test";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, playerMissing } from "./env.mjs";
import { clipFramesOf, Joined, playedAloneFor } from "./joined.mjs";

const RED = "e6194b", GREEN = "3cb44b", ORANGE = "f58231", PURPLE = "911eb4", NAVY = "000075", BROWN = "9a6324";
const INPUTS = [{ label: "E", colors: [RED, GREEN], at: [10, 10, 60, 40], clipColor: NAVY },
    { label: "F", colors: [ORANGE, PURPLE], at: [20, 80, 60, 40], clipColor: BROWN }];
const ORDERS = [[0, 1], [1, 0]];
const MODES = ["a", "t", "T"];

const framesOf = clipFramesOf;

// The inputs in one order, made and played alone once for every mode.
const made = new Map();
function inputsOf(order) {
    const key = order.join(" ");
    if (!made.has(key)) made.set(key, (async () => {
        const dir = caseDir(`init root ${key} inputs`);
        const movies = order.map((k) => ({ label: INPUTS[k].label, colors: INPUTS[k].colors, bytes: makeAvm1Swf({ ...MOVIES.initRoot(INPUTS[k]), version: 8 }) }));
        const inputs = await playedAloneFor(dir, movies, MODES);
        return inputs;
    })());
    return made.get(key);
}

describe("initialisation code keeps the input's own _root", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const order of ORDERS)
        for (const mode of MODES)
            test(`initialisation code and a class's method using _root, inputs ${order.map((k) => INPUTS[k].label).join(" then ")}, -${mode} ` +
                 "(fault: its _root is the joined main timeline: the input misses the variables and the helper, and both inputs attach at one depth there)", async () => {
                const inputs = await inputsOf(order);
                const counts = inputs.map((i) => i.frames);
                const joined = await Joined.make({ name: `init root ${order.join(" ")} -${mode}`, mode, inputs, outFrames: framesOf(mode, counts) });
                joined.check({ checkTraces: true });
            });
});
