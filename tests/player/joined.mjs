// SPDX-License-Identifier: GPL-3.0-or-later
// What a joined file must show and trace, worked out from what its inputs show and trace alone,
// and the check of a joined file against it.
//
// Frame k of the output is a stack of layers, bottom first, each an input at one of its own frame
// runs (the n-th frame the input shows when played alone, loops counted):
//   concatenate (-a, and -A, the plain timeline): the one input that owns frame k, at frame k
//                     minus the frames before it (counted from the last loop of the output);
//   stack (-t):       inputs 1..k, input j at its frame k - j + 1 (its clip arrived in frame j);
//                     past the end the joined file loops: the first clip stays, and the others
//                     arrive afresh;
//   stack (-T):       every input, each at frame k (all clips arrived in frame 1).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { caseDir, combine, frameCount, makeSwf, parseColor, play, reportDir, safeName } from "./env.mjs";
import { compare, composite, diffImage, solid, TOLERANCE, writeSheet } from "./pictures.mjs";

const concatenated = (mode) => mode === "a" || mode === "A";

export function layersAt(mode, frameCounts, k) {
    if (concatenated(mode)) {
        // Past its end the joined file loops, and each input starts afresh at its turn.
        const total = frameCounts.reduce((a, b) => a + b, 0);
        let before = 0;
        const inLoop = ((k - 1) % total) + 1;
        for (let j = 0; j < frameCounts.length; j++) {
            if (inLoop <= before + frameCounts[j]) return [{ input: j, frame: inLoop - before }];
            before += frameCounts[j];
        }
    }
    if (mode === "t") {
        const inLoop = ((k - 1) % frameCounts.length) + 1;
        return Array.from({ length: inLoop }, (_, j) => ({ input: j, frame: j === 0 ? k : inLoop - j }));
    }
    if (mode === "T") return frameCounts.map((_, j) => ({ input: j, frame: k }));
    throw new Error(`unknown mode ${mode}`);
}

export const outputFrames = (mode, frameCounts) =>
    concatenated(mode) ? frameCounts.reduce((a, b) => a + b, 0) : mode === "t" ? frameCounts.length : 1;

// The frame runs of each input that the given output frames show.
export function framesNeeded(mode, frameCounts, outFrames) {
    const need = frameCounts.map(() => new Set());
    for (const k of outFrames) for (const l of layersAt(mode, frameCounts, k)) need[l.input].add(l.frame);
    return need.map((s) => [...s].sort((a, b) => a - b));
}

// An input whose pictures and traces come from playing it alone.
// fillsStage: whether every frame covers the input's whole stage (the pictures of known movies
// do); an input that does not lets what lies under it show where it draws nothing, unless the
// join puts its own background under it (see Joined's ownStages).
export class PlayedInput {
    constructor(file, frames, { traced = true, label = path.basename(file), fillsStage = true } = {}) {
        Object.assign(this, { file, frames, traced, label, fillsStage });
    }
    // Plays the input for the frame runs the given output frames of each mode need.
    async playFor(uses) {
        const runs = new Set();
        for (const { mode, counts, index, outFrames } of uses) framesNeeded(mode, counts, outFrames)[index].forEach((f) => runs.add(f));
        this.played = await play(this.file, [...runs]);
        const m = this.played.meta;
        Object.assign(this, { width: m.width, height: m.height, frameRate: m.frameRate, background: this.played.background });
        return this;
    }
    picture(frame) { return this.played.shot(frame); }
    traces(frame) { return this.traced ? this.played.tracesIn(frame).map((t) => this.renamed?.[t] ?? t) : []; }
    // Lines that read differently once joined, e.g. an instance name: { alone: joined }.
    renameTraces(map) { this.renamed = map; }
}

export async function playedInput(file, options) {
    return new PlayedInput(file, await frameCount(file), options);
}

// llround of the engine: halves away from zero.
export const round = (x) => Math.sign(x) * Math.round(Math.abs(x));

// An input as a joined file of a higher frame rate shows it: each of its frame runs alone is
// repeated for as many joined frames as its own frame takes at that rate, tracing in the first of
// them, over as many joined frames as its timeline takes (its turn, concatenated). `own`: its
// { fps, frames, frameOfRun }, frameOfRun giving the frame (from 1) its n-th run shows. A movie
// of one frame is not repeated, but shows the same for as long.
export class RetimedInput {
    constructor(input, { fps, frames, frameOfRun }, rate) {
        const factor = rate / fps;
        this.start = (f) => round(f * factor);  // the joined frame (0-based) its frame f (0-based) starts at
        this.frameOfRun = frameOfRun;
        this.runs = [];  // per joined frame: the run it shows, and whether it is the first showing
        this.nextRun = 1;
        Object.assign(this, { input, file: input.file, frames: this.start(frames), frameRate: rate, width: input.width,
            height: input.height, background: input.background, label: input.label, traced: input.traced, fillsStage: input.fillsStage });
    }
    get turn() { return this.frames; }
    // Joined frame k of the input (from 1): stacked, it goes on past its turn.
    shownAt(k) {
        while (this.runs.length < k) {
            const f = this.frameOfRun(this.nextRun) - 1;
            for (let c = 0; c < this.start(f + 1) - this.start(f); c++) this.runs.push({ run: this.nextRun, first: c === 0 });
            this.nextRun++;
        }
        return this.runs[k - 1];
    }
    picture(k) { return this.input.picture(this.shownAt(k).run); }
    traces(k) { return this.shownAt(k).first ? this.input.traces(this.shownAt(k).run) : []; }
}

// A movie of the player folder's generator (mkswf.mjs), written to FILE: frame n fills its stage with
// colour n and traces "<label> frame n"; it loops, and a movie of one frame shows it without
// running its code again. What it shows is known from its making, so it is not played alone;
// known.test.mjs holds this against the player.
export class KnownMovie {
    constructor(file, { width = 200, height = 150, colors, label = "movie", fps = 24, background = "ffffff", traced = true }) {
        fs.writeFileSync(file, makeSwf({ width, height, colors, label, fps, background }));
        Object.assign(this, { file, width, height, colors, label, frameRate: Math.round(fps * 256) / 256, frames: colors.length, traced });
        this.background = parseColor(background);
    }
    own(frame) { return ((frame - 1) % this.frames) + 1; }
    picture(frame) { return solid(this.width, this.height, parseColor(this.colors[this.own(frame) - 1])); }
    traces(frame) { return this.traced && (frame === 1 || this.frames > 1) ? [`${this.label} frame ${this.own(frame)}`] : []; }
}

// Where and how an input's picture lies on the output's stage (width x height), and whether it
// hides what lies under it. Without ownStages every picture lies at the origin, unscaled, and
// covers its whole stage. With ownStages each input keeps its own stage: concatenated (-a), a
// later input of another stage size is scaled to fit the first input's stage, its aspect kept,
// centred; in every mode an input of another background colour than the output's (the first
// input's) is drawn over a rectangle of its own background, its stage's size; an input of the
// output's background colour that does not fill its stage shows what lies under it.
export function placeOf(mode, inputs, index, width, height, ownStages) {
    const input = inputs[index], first = inputs[0];
    if (!ownStages) return { scale: 1, x: 0, y: 0, opaque: true };
    let scale = 1, x = 0, y = 0;
    if (mode === "a" && index > 0 && (input.width !== first.width || input.height !== first.height)) {
        scale = Math.min(width / input.width, height / input.height);
        x = (width - input.width * scale) / 2;
        y = (height - input.height * scale) / 2;
    }
    const ownBackground = JSON.stringify(input.background) !== JSON.stringify(first.background);
    return { scale, x, y, opaque: input.fillsStage !== false || ownBackground };
}

// The output's stage in its background colour with each layer's picture placed over it (see
// placeOf), bottom layer first. A pixel of a picture that is not opaque is left out where it
// shows the picture's own background colour.
function placedComposite(width, height, background, layers) {
    const out = solid(width, height, background);
    for (const { img, scale, x, y, opaque, own } of layers) {
        const x0 = Math.max(0, Math.round(x)), y0 = Math.max(0, Math.round(y));
        const x1 = Math.min(width, Math.round(x + img.width * scale)), y1 = Math.min(height, Math.round(y + img.height * scale));
        for (let Y = y0; Y < y1; Y++)
            for (let X = x0; X < x1; X++) {
                // The edges round to whole pixels, so a source pixel may lie just outside the picture.
                const sx = Math.max(0, Math.min(img.width - 1, Math.floor((X - x) / scale)));
                const sy = Math.max(0, Math.min(img.height - 1, Math.floor((Y - y) / scale)));
                const i = (sy * img.width + sx) * 4;
                if (!opaque && own.every((c, n) => Math.abs(img.data[i + n] - c) <= TOLERANCE)) continue;
                img.data.copy(out.data, (Y * width + X) * 4, i, i + 4);
            }
    }
    return out;
}

// A joined file, played for the given frames.
export class Joined {
    // Joins the inputs with swfcombine (rejects when it fails) and plays the output. ownStages:
    // the model of the joins that keep each input's stage (see placeOf), which every mode but the
    // plain timeline concatenation (-A) makes.
    static async make({ name, mode, inputs, outFrames, ownStages = mode !== "A" }) {
        const j = new Joined();
        const outFile = path.join(caseDir(name), "joined.swf");
        const { stderr } = await combine(mode, inputs.map((i) => i.file), outFile);
        Object.assign(j, { name, mode, inputs, outFrames, outFile, stderr, ownStages, counts: inputs.map((i) => i.frames) });
        j.out = await play(outFile, outFrames);
        return j;
    }

    // Checks the pictures of the given output frames and, when asked, the traces of frames 1 up
    // to the last output frame shot (frame by frame, or with checkTraces "once each" the lines of
    // all those frames together); the header (size, frame count, rate) with them. On a
    // mismatch it leaves a contact sheet named after the case in the report folder and fails
    // with what differed.
    check({ name = this.name, frames = this.outFrames, checkTraces = false } = {}) {
        const { mode, inputs, counts, out } = this;
        const problems = [];
        const expect = (what, actual, expected) => {
            if (JSON.stringify(actual) !== JSON.stringify(expected))
                problems.push(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
        };

        const first = inputs[0];
        const width = concatenated(mode) ? first.width : Math.max(...inputs.map((i) => i.width));
        const height = concatenated(mode) ? first.height : Math.max(...inputs.map((i) => i.height));
        expect("stage size", [out.meta.width, out.meta.height], [width, height]);
        expect("frame count", out.meta.numFrames, outputFrames(mode, counts));
        expect("frame rate", out.meta.frameRate, first.frameRate);

        const rows = [];
        for (const k of frames) {
            // Whatever lies under an input that covers the whole stage is not seen, and need not
            // have been shot.
            let layers = layersAt(mode, counts, k).map((l) => ({ ...l, ...placeOf(mode, inputs, l.input, width, height, this.ownStages) }));
            const top = layers.findLastIndex((l) => l.opaque && l.x <= 0 && l.y <= 0 &&
                inputs[l.input].width * l.scale >= width && inputs[l.input].height * l.scale >= height);
            if (top > 0) layers = layers.slice(top);
            const expected = this.ownStages
                ? placedComposite(width, height, first.background, layers.map((l) => ({ ...l, img: inputs[l.input].picture(l.frame), own: inputs[l.input].background })))
                : composite(width, height, first.background, layers.map((l) => inputs[l.input].picture(l.frame)));
            const shown = out.shot(k);
            const c = compare(expected, shown, first.background);
            const names = layers.map((l) => `${inputs[l.input].label} frame ${l.frame}`).reverse();
            const what = (names.length > 4 ? [...names.slice(0, 3), `${names.length - 3} more`] : names).join(" over ");
            if (!c.ok) problems.push(`frame ${k} (${what}): ${c.why}`);
            rows.push({ k, what, c, images: c.mask ? [expected, shown, diffImage(shown, c.mask)] : [expected, shown] });
        }

        if (checkTraces) {
            const last = Math.max(...this.outFrames);
            const expectedIn = (k) => layersAt(mode, counts, k).flatMap((l) => inputs[l.input].traces(l.frame));
            if (checkTraces === "once each") {
                // Every line the inputs trace, each once, in whichever frames the player runs them.
                const all = (f) => Array.from({ length: last }, (_, i) => f(i + 1)).flat().sort();
                expect(`traces of frames 1 to ${last}, in any order`, all((k) => out.tracesIn(k)), all(expectedIn));
            } else {
                for (let k = 1; k <= last; k++) {
                    let expected = expectedIn(k), actual = out.tracesIn(k);
                    // Within one frame of a stack the player decides which clip runs first.
                    if (!concatenated(mode)) (expected = [...expected].sort()), (actual = [...actual].sort());
                    expect(`traces of frame ${k}`, actual, expected);
                }
            }
        }

        if (problems.length) {
            const sheet = path.join(reportDir, `${safeName(name)}.png`);
            writeSheet(sheet, rows.map((r) => r.images));
            fs.writeFileSync(sheet.replace(/\.png$/, ".txt"), [
                `case: ${name}`, `swfcombine -${mode} -o ${this.outFile} ${inputs.map((i) => i.file).join(" ")}`,
                this.stderr ? `swfcombine said: ${this.stderr.trim()}` : "",
                "rows of the sheet, top to bottom; columns: expected (the inputs as they show alone), shown by the output, differing pixels in red",
                ...rows.map((r) => `  frame ${r.k}: ${r.what}: ${r.c.ok ? "same" : r.c.why}`),
                "problems:", ...problems.map((p) => `  ${p}`), "",
            ].join("\n"));
            assert.fail(`${name}:\n  ${problems.join("\n  ")}\n  contact sheet: ${sheet}`);
        }
    }
}

export async function checkJoin({ name, mode, inputs, outFrames, ownStages, ...checks }) {
    const joined = await Joined.make({ name, mode, inputs, outFrames, ownStages });
    joined.check(checks);
    return joined;
}

// The frames a joined file of clips is checked at: each clip's frames, or the first two where
// every input shows in frame 1 (-T).
export const clipFramesOf = (mode, counts) =>
    (mode === "T" ? [1, 2] : Array.from({ length: outputFrames(mode, counts) }, (_, k) => k + 1));

// Each movie ({ label, colors, bytes }) written to dir and played alone for the frames of every
// mode's joined file it will be compared with.
export async function playedAloneFor(dir, movies, modes) {
    const inputs = movies.map(({ label, colors, bytes }, j) => {
        const file = path.join(dir, `${label}.swf`);
        fs.writeFileSync(file, bytes);
        return new PlayedInput(file, colors.length, { label: `${label}.swf (input ${j + 1})`, fillsStage: false });
    });
    const counts = inputs.map((i) => i.frames);
    await Promise.all(inputs.map((input, index) =>
        input.playFor(modes.map((mode) => ({ mode, counts, index, outFrames: clipFramesOf(mode, counts) })))));
    return inputs;
}
