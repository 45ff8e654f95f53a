// SPDX-License-Identifier: GPL-3.0-or-later
// The stage's own reasoning, without a player: which input frames a joined frame shows, how they
// are laid over each other, and when two pictures count as the same.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { framesNeeded, layersAt, outputFrames } from "./joined.mjs";
import { compare, composite, solid } from "./pictures.mjs";

const WHITE = [255, 255, 255], RED = [255, 0, 0], BLUE = [0, 0, 255];

function withPixels(img, pixels) {
    const out = { ...img, data: Buffer.from(img.data) };
    for (const [x, y, rgb] of pixels) out.data.set([...rgb, 255], (y * img.width + x) * 4);
    return out;
}
const square = (img, x0, y0, n, rgb) =>
    withPixels(img, Array.from({ length: n * n }, (_, i) => [x0 + (i % n), y0 + Math.floor(i / n), rgb]));
const pixel = (img, x, y) => [...img.data.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 3)];

describe("frames of a joined file", () => {
    // Inputs of 3, 1 and 2 frames.
    const counts = [3, 1, 2];
    const cases = [
        { mode: "a", k: 1, layers: [[0, 1]] },
        { mode: "a", k: 3, layers: [[0, 3]] },
        { mode: "a", k: 4, layers: [[1, 1]] },
        { mode: "a", k: 6, layers: [[2, 2]] },
        // Looping, each input starts afresh at its turn.
        { mode: "a", k: 7, layers: [[0, 1]] },
        { mode: "a", k: 10, layers: [[1, 1]] },
        { mode: "t", k: 1, layers: [[0, 1]] },
        { mode: "t", k: 2, layers: [[0, 2], [1, 1]] },
        { mode: "t", k: 3, layers: [[0, 3], [1, 2], [2, 1]] },
        // Looping, the first clip stays and goes on; the others arrive afresh.
        { mode: "t", k: 4, layers: [[0, 4]] },
        { mode: "t", k: 5, layers: [[0, 5], [1, 1]] },
        { mode: "T", k: 1, layers: [[0, 1], [1, 1], [2, 1]] },
        { mode: "T", k: 4, layers: [[0, 4], [1, 4], [2, 4]] },
    ];
    for (const c of cases)
        test(`-${c.mode} frame ${c.k}`, () => {
            assert.deepEqual(layersAt(c.mode, counts, c.k).map((l) => [l.input, l.frame]), c.layers);
        });

    test("frame counts and the input frames a set of output frames needs", () => {
        assert.deepEqual(["a", "t", "T"].map((m) => outputFrames(m, counts)), [6, 3, 1]);
        assert.deepEqual(framesNeeded("a", counts, [2, 4, 6]), [[2], [1], [2]]);
        assert.deepEqual(framesNeeded("t", counts, [1, 3]), [[1, 3], [2], [1]]);
    });
});

describe("pictures", () => {
    const stage = solid(550, 400, WHITE);
    const drawn = square(stage, 0, 0, 5, RED);  // as small as a JPEG of the corpus
    const big = square(stage, 100, 100, 20, BLUE);  // 400 drawn pixels
    const cases = [
        { name: "the same picture", expected: drawn, actual: drawn, ok: true, differing: 0 },
        // 25 pixels are far below 1 % of the stage: they must count all the same.
        { name: "a small drawing missing", expected: drawn, actual: stage, ok: false, differing: 25 },
        { name: "a small drawing where there should be none", expected: stage, actual: drawn, ok: false, differing: 25 },
        { name: "a small drawing moved by one pixel", expected: drawn, actual: square(stage, 1, 0, 5, RED), ok: false, differing: 10 },
        { name: "colours off by the tolerance", expected: big, actual: square(stage, 100, 100, 20, [24, 24, 231]), ok: true, differing: 0 },
        { name: "colours off by more than the tolerance", expected: big, actual: square(stage, 100, 100, 20, [25, 0, 255]), ok: false, differing: 400 },
        { name: "4 of 400 drawn pixels off (1 %)", expected: big,
            actual: withPixels(big, [[100, 100, RED], [101, 100, RED], [102, 100, RED], [103, 100, RED]]), ok: true, differing: 4 },
        { name: "5 of 400 drawn pixels off", expected: big,
            actual: withPixels(big, [[100, 100, RED], [101, 100, RED], [102, 100, RED], [103, 100, RED], [104, 100, RED]]), ok: false, differing: 5 },
        { name: "another stage size", expected: stage, actual: solid(400, 400, WHITE), ok: false },
    ];
    for (const c of cases)
        test(c.name, () => {
            const r = compare(c.expected, c.actual, WHITE);
            assert.equal(r.ok, c.ok, r.why);
            if (c.differing !== undefined) assert.equal(r.differing, c.differing);
        });

    test("layers are laid bottom first, each clipped to the stage", () => {
        const out = composite(10, 8, WHITE, [solid(10, 8, RED), solid(4, 3, BLUE), solid(20, 1, WHITE)]);
        assert.deepEqual([pixel(out, 9, 7), pixel(out, 3, 2), pixel(out, 4, 2), pixel(out, 9, 0), pixel(out, 3, 1)],
            [RED, BLUE, RED, WHITE, BLUE]);
        assert.deepEqual([out.width, out.height], [10, 8]);
    });
});
