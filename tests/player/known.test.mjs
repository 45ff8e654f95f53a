// SPDX-License-Identifier: GPL-3.0-or-later
// Joins of small known movies (frame n of a movie fills its stage with colour n and traces
// "<label> frame n"), played in the real player: every frame of the output against what its
// inputs show at their own frames, and every trace line.
import path from "node:path";
import { describe, test } from "node:test";
import { caseDir, playerMissing } from "./env.mjs";
import { checkJoin, KnownMovie, PlayedInput, RetimedInput } from "./joined.mjs";
import { compare } from "./pictures.mjs";
import assert from "node:assert/strict";

// Colours far apart from each other and from the white background.
const PALETTE = ["e6194b", "3cb44b", "4363d8", "f58231", "911eb4", "42d4f4", "f032e6", "bfef45", "469990",
    "9a6324", "800000", "808000", "000075", "a9a9a9", "000000", "ffe119"];

// Movies with the given frame counts, rates and sizes, labelled A, B, ...; each takes the next
// colours of the palette.
function movies(dir, rows) {
    let next = 0;
    return rows.map(([frames, fps, size = "200x150"], i) => {
        const [width, height] = size.split("x").map(Number);
        const label = String.fromCharCode(65 + i);
        return new KnownMovie(path.join(dir, `${label}.swf`), { label, colors: PALETTE.slice(next, (next += frames)), fps, width, height });
    });
}

const CASES = [
    // Concatenate: frame k shows the input that owns it at its own frame; traces in input order.
    { name: "concatenate two movies of 3 and 2 frames at 24 and 12 fps", mode: "a", movies: [[3, 24], [2, 12]] },
    { name: "concatenate five movies of 1 to 5 frames at five frame rates", mode: "a",
        movies: [[1, 24], [2, 12], [3, 30], [4, 8], [5, 15]] },
    { name: "concatenate a single movie", mode: "a", movies: [[4, 24]] },
    // The second movie covers only the top left of the first one's stage: whatever the first
    // one left on the stage would show around it.
    { name: "concatenate a smaller movie after a larger one", mode: "a", movies: [[3, 24, "200x150"], [2, 24, "100x75"]] },
    // Stack: frame i shows input i on top, the earlier clips under it keep playing.
    { name: "stack five movies of the same size", mode: "t", movies: [[1, 24], [2, 12], [3, 30], [4, 8], [5, 15]] },
    { name: "stack three movies, each smaller than the one before", mode: "t",
        movies: [[3, 24, "200x150"], [2, 12, "150x110"], [2, 30, "100x70"]] },
    { name: "stack a larger movie over a smaller one", mode: "t", movies: [[2, 24, "100x70"], [3, 24, "200x150"]] },
    // All clips in frame 1, nested so that every one of them can be seen, and playing on.
    { name: "stack three nested movies in frame 1", mode: "T", frames: [1, 2, 3],
        movies: [[3, 24, "200x150"], [2, 12, "150x110"], [1, 30, "100x70"]] },
];

describe("known movies", { concurrency: true, skip: playerMissing ?? false }, () => {
    // The joins below take these movies' pictures and traces from how they are made; this holds
    // that against the player, loops and a one-frame movie (which does not run its code again)
    // included.
    test("play alone as they are made", async () => {
        const dir = caseDir("known movies alone");
        const known = movies(dir, [[3, 24], [1, 12, "100x70"], [2, 30, "150x110"]]);
        const runs = [1, 2, 3, 4, 5];
        const played = await Promise.all(known.map((m) => new PlayedInput(m.file, m.frames).playFor([{ mode: "T", counts: [m.frames], index: 0, outFrames: runs }])));
        known.forEach((m, i) => {
            for (const f of runs) {
                const c = compare(m.picture(f), played[i].picture(f), m.background);
                assert.ok(c.ok, `${m.label} at frame run ${f}: ${c.why}`);
                assert.deepEqual(played[i].traces(f), m.traces(f), `${m.label} traces at frame run ${f}`);
            }
        });
    });

    for (const c of CASES)
        test(c.name, async () => {
            const known = movies(caseDir(`known ${c.name} inputs`), c.movies);
            // Their code names no frame, so each plays at the highest rate with its frames repeated.
            const rate = Math.max(...known.map((m) => m.frameRate));
            const inputs = known.map((m) => new RetimedInput(m, { fps: m.frameRate, frames: m.frames, frameOfRun: (n) => m.own(n) }, rate));
            const counts = inputs.map((i) => i.frames);
            const outFrames = c.frames ?? Array.from({ length: c.mode === "a" ? counts.reduce((a, b) => a + b) : counts.length }, (_, k) => k + 1);
            await checkJoin({ name: `known ${c.name}`, mode: c.mode, inputs, outFrames, checkTraces: true });
        });
});
