// SPDX-License-Identifier: GPL-3.0-or-later
// Each input plays in the joined file as it plays alone. Concatenated (-a), every input's whole
// timeline is a clip of its own (Frame00, Frame01, ...) on the main timeline for exactly its own
// frames; stacked (-t, -T), each input is such a clip already. So an input's stop(), gotoAndPlay,
// labels, _root and slash paths mean its own timeline; its classes, exported clips and fonts do
// not clash with another input's of the same name; it keeps its background colour and, fitted
// into the first input's stage, its whole picture. -A keeps the plain concatenation of timelines.
//
// The inputs: older-ActionScript movies built here (avm1swf.mjs), ActionScript 3 movies
// (as3swf.mjs), and files made by ffmpeg (fixtures_ffmpeg.mjs). Each case names the fault it
// proves: what a join that does not keep the input whole gets wrong.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAs3Swf } from "./as3swf.mjs";
import { defineRect, makeAvm1Swf, MOVIES, placeObject2, readSwf, tag, writeSwf } from "./avm1swf.mjs";
import { caseDir, combine, playAtTimes, playerMissing } from "./env.mjs";
import { ffmpegInput, ffmpegMissing, soundStructure } from "./fixtures_ffmpeg.mjs";
import { Joined, KnownMovie, outputFrames, PlayedInput } from "./joined.mjs";
import { compare } from "./pictures.mjs";

const RED = "e6194b", GREEN = "3cb44b", BLUE = "4363d8", ORANGE = "f58231", PURPLE = "911eb4", CYAN = "42d4f4",
    MAGENTA = "f032e6", TEAL = "469990", BROWN = "9a6324", NAVY = "000075";

// Sources of inputs: { avm1: MOVIES key, label, colors, at, width, height, background, ...the
// movie's own options }, { as3: makeAs3Swf's options }, { as3Library: ... }, { ffmpeg: name }.
const avm1 = (movie, label, colors, at, more = {}) => ({ avm1: movie, label, colors, at, ...more });

// The ActionScript 3 movie of as3swf.mjs whose class is not the document class but a library
// class bound to a clip that frame 1 places as "thing": the class traces "<label> constructed"
// and "thing" when the player builds the clip.
function makeAs3LibrarySwf({ className, label, colors }) {
    const { bytes, tagsAt, tags } = readSwf(makeAs3Swf({ className, label, colors }));
    const SHAPE = 100, CLIP = 101;
    const clip = tag(39, Buffer.concat([Buffer.from([CLIP, 0, 1, 0]), placeObject2({ depth: 1, id: SHAPE }), tag(1), tag(0)]));
    const out = [];
    for (const t of tags) {
        if (t.code === 76) {  // SymbolClass: the class goes to the clip, not the main timeline
            out.push(defineRect(SHAPE, { color: NAVY, x: 150, y: 100, w: 40, h: 40 }), clip);
            out.push({ code: 76, body: Buffer.concat([Buffer.from([1, 0, CLIP, 0]), t.body.subarray(4)]) });
        } else if (t.code === 1 && !out.some((o) => o.code === 1)) {
            out.push(placeObject2({ depth: 10, id: CLIP, name: "thing" }), t);
        } else out.push(t);
    }
    return writeSwf(bytes.subarray(0, tagsAt), out);
}

const AT1 = [10, 10, 60, 40], AT2 = [20, 80, 60, 40], AT3 = [110, 20, 40, 60];

// Each case: the inputs, the modes it joins them in, and the fault it proves. traces: "once each"
// where the player, not the file, decides the frame a line comes in.
const CASES = [
    { name: "stop() at the end of an input", modes: ["a", "t"],
        proves: "a stop() in the last frame of an input stops the whole joined movie, or the next input never shows",
        inputs: [avm1("stopAtEnd", "S", [RED, GREEN, BLUE], AT1), avm1("plain", "B", [ORANGE, PURPLE], AT2)] },
    { name: "gotoAndPlay(3) in a later input", modes: ["a", "t"],
        proves: "a frame number in a later input's code addresses the joined timeline's frame, not its own",
        inputs: [avm1("plain", "A", [RED, GREEN, BLUE], AT1), avm1("gotoNumber", "G", [ORANGE, PURPLE, CYAN, MAGENTA, TEAL], AT2)] },
    { name: "gotoAndPlay of a label both inputs have", modes: ["a", "t"],
        proves: "a label in a later input finds the earlier input's frame of the same label",
        inputs: [avm1("gotoLabel", "L", [RED, GREEN, BLUE, BROWN], AT1, { target: "target", labelAt: 3 }),
            avm1("gotoLabel", "M", [ORANGE, PURPLE, CYAN, MAGENTA, TEAL], AT2, { target: "target", labelAt: 4 })] },
    { name: "_root in both inputs", modes: ["a", "t", "T"],
        proves: "_root in an input's code means the joined main timeline, not the input's own",
        inputs: [avm1("rootVariable", "R", [RED, GREEN], AT1), avm1("rootVariable", "Q", [ORANGE, PURPLE], AT2)] },
    // Movies of version 6 and older set _lockroot too: the player honours it under every version.
    { name: "_root in both inputs, version 6", modes: ["a", "t", "T"],
        proves: "_root in a version 6 input's code means the joined main timeline, not the input's own",
        inputs: [avm1("rootVariable", "R", [RED, GREEN], AT1, { version: 6 }), avm1("rootVariable", "Q", [ORANGE, PURPLE], AT2, { version: 6 })] },
    { name: "a helper function on _root in both inputs, version 6", modes: ["a", "t", "T"],
        proves: "a helper a version 6 input puts on _root lands on the joined main timeline, where its own code does not find it",
        inputs: [avm1("rootHelper", "H", [RED, GREEN], AT1, { version: 6 }), avm1("rootHelper", "J", [ORANGE, PURPLE], AT2, { version: 6 })] },
    { name: "_level0 paths in both inputs", modes: ["a", "t", "T"],
        proves: "_level0 in a later input's code means the joined movie's root, not the input's own",
        inputs: [avm1("level0Path", "V", [RED, GREEN], AT1, { clipColor: NAVY }), avm1("level0Path", "W", [ORANGE, PURPLE], AT2, { clipColor: BROWN })] },
    { name: "_level0 paths in both inputs, version 6", modes: ["a", "t", "T"],
        proves: "_level0 in a later version 6 input's code means the joined movie's root, not the input's own",
        inputs: [avm1("level0Path", "V", [RED, GREEN], AT1, { clipColor: NAVY, version: 6 }),
            avm1("level0Path", "W", [ORANGE, PURPLE], AT2, { clipColor: BROWN, version: 6 })] },
    { name: "a slash path from the root in both inputs, version 6", modes: ["a", "t", "T"],
        proves: "\"/clip1:var\" in a version 6 input's code looks for clip1 on the joined main timeline, not in the input",
        inputs: [avm1("slashPath", "P", [RED, GREEN], AT1, { clipColor: NAVY, version: 6 }),
            avm1("slashPath", "N", [ORANGE, PURPLE], AT2, { clipColor: BROWN, version: 6 })] },
    { name: "a slash path from the root in both inputs", modes: ["a", "t", "T"],
        proves: "\"/clip1:var\" in an input's code looks for clip1 on the joined main timeline, not in the input",
        inputs: [avm1("slashPath", "P", [RED, GREEN], AT1, { clipColor: NAVY }), avm1("slashPath", "N", [ORANGE, PURPLE], AT2, { clipColor: BROWN })] },
    { name: "attachMovie of an export name both inputs have", modes: ["a", "t", "T"],
        proves: "a later input's attachMovie gets the earlier input's clip exported under the same name",
        inputs: [avm1("attach", "E", [RED, GREEN], AT1, { linkage: "thing", clipColor: NAVY }),
            avm1("attach", "F", [ORANGE, PURPLE], AT2, { linkage: "thing", clipColor: BROWN })] },
    { name: "attachMovie from a clip event, of an export name both inputs have", modes: ["a", "t", "T"],
        proves: "code in a later input's clip event is not searched for renamed names: it attaches the earlier input's clip",
        inputs: [avm1("attachFromClipEvent", "E", [RED, GREEN], AT1, { linkage: "thing", clipColor: NAVY }),
            avm1("attachFromClipEvent", "F", [ORANGE, PURPLE], AT2, { linkage: "thing", clipColor: BROWN })] },
    { name: "an ActionScript 2 class both inputs have", modes: ["a", "t", "T"], traces: "once each",
        proves: "a later input's class of the same name is not registered: its code runs the earlier input's class",
        inputs: [avm1("classOfItsOwn", "C", [RED, GREEN], AT1, { className: "Greeter" }),
            avm1("classOfItsOwn", "D", [ORANGE, PURPLE], AT2, { className: "Greeter" })] },
    { name: "embedded fonts of the same name with different glyphs", modes: ["a", "t", "T"],
        proves: "a later input's text is drawn in the earlier input's font of the same name, which lacks its glyph",
        inputs: [avm1("textInFont", "O", [RED, GREEN], AT1, { fontName: "Face", glyph: "A", textColor: NAVY }),
            avm1("textInFont", "I", [ORANGE, PURPLE], AT3, { fontName: "Face", glyph: "B", textColor: BROWN })] },
    { name: "inputs of different background colours", modes: ["a", "t", "T"],
        proves: "a later input is shown on the first input's background colour instead of its own",
        inputs: [avm1("plain", "W", [RED, GREEN], AT1), avm1("plain", "K", [ORANGE, PURPLE], AT2, { background: "204060" })] },
    { name: "inputs of the same background colour stacked", modes: ["t", "T"],
        proves: "a stacked input hides the inputs under it where it draws nothing although its background is the output's",
        inputs: [avm1("plain", "U", [RED, GREEN], AT1), avm1("plain", "V", [ORANGE, PURPLE], AT3)] },
    { name: "inputs of different stage sizes", modes: ["a", "t"],
        proves: "a later input of another stage size is cut off or left small in a corner instead of fitted into the first's stage",
        inputs: [avm1("plain", "Z", [RED, GREEN], [10, 10, 60, 40]),
            avm1("plain", "Y", [ORANGE, PURPLE], [10, 10, 20, 20], { width: 50, height: 50, background: "ffe4b5" }),
            avm1("plain", "X", [CYAN, MAGENTA], [100, 60, 200, 120], { width: 400, height: 300 })] },
    { name: "ActionScript 3 document classes of the same name", modes: ["a", "t", "T"],
        proves: "a later input's document class of the same name is taken for the earlier one's, and runs its code",
        inputs: [{ as3: { className: "Main", label: "P", colors: [RED, GREEN] } }, { as3: { className: "Main", label: "Q", colors: [ORANGE] } }] },
    { name: "ActionScript 3 library classes of the same name", modes: ["a", "t", "T"],
        proves: "a later input's clip bound to a class of the same name is built from the earlier input's class",
        inputs: [{ as3Library: { className: "Thing", label: "P", colors: [RED, GREEN] } }, { as3Library: { className: "Thing", label: "Q", colors: [ORANGE] } }] },
    // A movie has one version, and names differ in case from version 7 on: an older-code input of
    // an earlier version is carried as a movie of its own, which keeps its version.
    { name: "a version 6 input whose code names a variable in another case", modes: ["a", "t", "T"], loops: true,
        proves: "a version 6 input's code runs under the newer input's version, where x and X are two names",
        inputs: [avm1("plain", "N", [RED, GREEN], AT1), avm1("caseInsensitive", "O", [ORANGE, PURPLE], AT2, { version: 6 })] },
    // Older code runs under the version of the movie it came from, and a player's rules change at
    // versions 5, 6, 7 and 8: an input whose code a player runs otherwise under the joined file's
    // version, or that reads its own version, is carried as a movie of its own. Each pair, in
    // both orders: one input's version is the joined file's, the other's is not.
    ...[[6, 7, "names in another case, undefined as text and number, a clip path in another case"],
        [5, 6, "split without a separator, a hexadecimal string as a number"],
        [7, 8, "what createTextField returns"]].flatMap(([older, newer, what]) => [[older, newer], [newer, older]].map(([first, second]) => ({
        name: `versions ${first} and ${second}: ${what}`, modes: ["a", "t", "T"],
        proves: `the version ${older} input's code runs under version ${newer}, which a player runs otherwise`,
        inputs: [avm1("versionProbe", `V${first}`, [RED, GREEN], AT1, { version: first, clipColor: NAVY }),
            avm1("versionProbe", `V${second}`, [ORANGE, PURPLE], AT2, { version: second, clipColor: BROWN })] }))),
    ...[[8, 10], [10, 8]].map(([first, second]) => ({
        name: `versions ${first} and ${second}, each reading its own version`, modes: ["a", "t", "T"],
        proves: "a version 8 input that reads its version reads the joined file's 10, though a player runs its other code alike",
        inputs: [avm1("versionProbe", `V${first}`, [RED, GREEN], AT1, { version: first, clipColor: NAVY, readsVersion: true }),
            avm1("versionProbe", `V${second}`, [ORANGE, PURPLE], AT2, { version: second, clipColor: BROWN, readsVersion: true })] })),
    { name: "three inputs of versions 7, 8 and 10 with code, looping", modes: ["a", "t", "T"], loops: true,
        proves: "an input's code runs under another version, or a carried movie's lines come outside its turn once the joined file loops",
        inputs: [avm1("versionProbe", "V7", [RED, GREEN], AT1, { version: 7, clipColor: NAVY, readsVersion: true }),
            avm1("versionProbe", "V8", [ORANGE, PURPLE], AT2, { version: 8, clipColor: BROWN, readsVersion: true }),
            avm1("versionProbe", "V10", [BLUE, CYAN], AT3, { version: 10, clipColor: TEAL, readsVersion: true })] },
    // Code that names an embedded font at run time, which a later input's font of the same name
    // cannot follow when renamed: the input is carried as a movie of its own, which keeps its
    // fonts' names.
    ...["textFormat", "styleSheet", "html"].flatMap((how) => [["A", "B"], ["B", "A"]].map(([first, second]) => ({
        name: `fonts of one name with glyphs ${first} and ${second}, named by code (${how})`, modes: ["a", "t", "T"],
        proves: `the later input's text, styled by code naming its font (${how}), draws in the earlier input's font, which lacks its glyph`,
        inputs: [avm1("fontFromCode", `F${first}`, [RED, GREEN], AT1, { fontName: "Face", glyph: first, how }),
            avm1("fontFromCode", `F${second}`, [ORANGE, PURPLE], AT2, { fontName: "Face", glyph: second, how })] }))),
    // The same in ActionScript 3: the join renames the later input's font and the texts its code
    // names it by (a TextFormat's font, a style sheet's font-family, an HTML face).
    ...["textFormat", "styleSheet", "html"].flatMap((how) => [["A", "B"], ["B", "A"]].map(([first, second]) => ({
        name: `ActionScript 3 fonts of one name with glyphs ${first} and ${second}, named by code (${how})`, modes: ["a", "t", "T"],
       
        proves: `the later input's text, styled by ActionScript 3 code naming its font (${how}), draws in the earlier input's font, which lacks its glyph`,
        inputs: [{ as3: { className: "Lettered", label: `G${first}`, colors: [RED, GREEN], text: { how, fontName: "Face", glyph: first, at: AT1 } } },
            { as3: { className: "Lettered", label: `G${second}`, colors: [ORANGE, PURPLE], text: { how, fontName: "Face", glyph: second, at: AT2 } } }] }))),
    // Both kinds of ActionScript: a file runs one. Each older-code input is carried whole into the
    // ActionScript 3 file and loaded by a host clip as a movie of its own, so both kinds run;
    // where clips take turns (-a, -t) the loaded movie ends its own turn, and each turn loads it
    // afresh: no line of it comes outside its turn, also once the joined file loops.
    { name: "older code, then ActionScript 3", modes: ["a", "t", "T"], loops: true,
        proves: "an ActionScript 3 input stops every older-code input's code, even the first one's, or a loaded movie runs on after its turn",
        inputs: [avm1("plain", "O", [RED, GREEN, BLUE], AT1), { as3: { className: "Main", label: "P", colors: [ORANGE, PURPLE, CYAN], fps: 12, frameTraces: true } }] },
    { name: "ActionScript 3, then older code", modes: ["a", "t", "T"], loops: true,
        proves: "an older-code input's code does not run beside an ActionScript 3 input, or runs on after its turn",
        inputs: [{ as3: { className: "Main", label: "P", colors: [ORANGE, PURPLE, CYAN], fps: 12, frameTraces: true } }, avm1("plain", "O", [RED, GREEN, BLUE], AT1)] },
    { name: "three inputs mixing both kinds of code", modes: ["a", "t", "T"], loops: true,
        proves: "older-code inputs beside ActionScript 3 inputs lose their code, or run on after their turn",
        inputs: [avm1("plain", "O", [RED, GREEN], AT1), { as3: { className: "Main", label: "P", colors: [ORANGE, PURPLE], fps: 12, frameTraces: true } },
            avm1("stopAtEnd", "S", [BLUE, BROWN], AT3)] },
    { name: "older code that runs every frame, between ActionScript 3 inputs", modes: ["a", "t"], loops: true,
        proves: "a carried movie's clip events and onEnterFrame run on after its turn",
        inputs: [{ as3: { className: "Main", label: "P", colors: [ORANGE, PURPLE], fps: 12, frameTraces: true } },
            avm1("handlers", "H", [RED, GREEN, BLUE], AT1, { clipColor: NAVY }),
            { as3: { className: "Second", label: "Q", colors: [CYAN, MAGENTA], fps: 12, frameTraces: true } }] },
    // Files of ffmpeg: it writes a Motion-JPEG file with 0 frames in its header, each picture
    // redefining character 0; the player keeps the first definition of a character.
    { name: "a Motion-JPEG video joined alone", modes: ["a", "t"],
        proves: "a shape's bitmap fill that names character 0 is left on 0 while the bitmap gets a new ID: the frames are blank",
        inputs: [{ ffmpeg: "mjpeg-testsrc" }] },
    { name: "a Motion-JPEG video then a JPEG still", modes: ["a", "t"],
        proves: "the frames of an input are taken from its header (0) instead of its ShowFrame tags, or its pictures are mixed up with the next input's",
        inputs: [{ ffmpeg: "mjpeg-testsrc" }, { ffmpeg: "still-bars" }] },
    { name: "two JPEG stills", modes: ["a", "t", "T"],
        proves: "two inputs' pictures, each character 0 in its own file, are taken for one another",
        inputs: [{ ffmpeg: "still-bars" }, { ffmpeg: "still-pattern" }] },
    { name: "a Sorenson video then a JPEG still", modes: ["a", "t"],
        proves: "video frames of an input are lost or shown in the next input's frames",
        inputs: [{ ffmpeg: "video-only" }, { ffmpeg: "still-pattern" }] },
];

// What the plain concatenation keeps: one timeline, input 1's frames then input 2's.
const PLAIN = { name: "-A: the plain concatenation of timelines",
    proves: "-A no longer joins the inputs' frames into one timeline (it puts clips on it, or is refused)" };

// Sound: the player runs without an audio device and then holds a timeline with streaming sound
// at about its third frame, so the sound is checked in the file: each input's clip carries its
// stream as the input does, block for block.
const SOUND = { name: "MP3 streaming sound at two rates and sizes, and sound alone", modes: ["a", "t", "T"],
    proves: "an input's stream sound is lost, mixed into another input's stream or cut short, or its clip stays too long or too short",
    inputs: ["sound-22k-mono-160x120-12fps", "sound-44k-stereo-320x240-24fps", "sound-only-11k-mono"] };

// Frame rates: inputs without code, each of its own rate, compared by movie time rather than by
// frame: input i, alone at time t, shows what the join shows at t plus the time the inputs before
// it take alone. Made by ffmpeg (Sorenson video at 12 and 24 frames a second) and here (a movie
// of solid colours, its code taken out). Inputs with code have cases of their own
// (pace.test.mjs).
const RATES = { name: "inputs of different frame rates", modes: ["a", "T"],
    proves: "a later input of another frame rate plays at the first input's rate, faster or slower than alone",
    inputs: [{ own: { fps: 12, colors: [RED, GREEN, BLUE] } }, { ffmpeg: "video-only" }, { ffmpeg: "video-only-24fps" }] };

// The frame rate in a file's header.
function frameRateOf(file) {
    const { bytes, tagsAt } = readSwf(fs.readFileSync(file));
    return bytes.readUInt16LE(tagsAt - 4) / 256;  // the rate, then the frame count, end the header
}

function codeFreeMovie(file, { fps, colors }) {
    const { bytes, tagsAt, tags } = readSwf(makeAvm1Swf({ ...MOVIES.plain({ label: "R", colors, at: [0, 0, 320, 240] }), fps, width: 320, height: 240 }));
    fs.writeFileSync(file, writeSwf(bytes.subarray(0, tagsAt), tags.filter((t) => t.code !== 12)));
    return file;
}

const clipName = (j) => `Frame${String(j).padStart(2, "0")}`;
// loops: the joined file played twice through, where each clip that left comes back afresh.
const framesOf = (mode, counts, loops) =>
    mode === "T" ? [1, 2, 3] : Array.from({ length: outputFrames(mode, counts) * (loops ? 2 : 1) }, (_, k) => k + 1);

// The inputs of a case, made and played alone once for all its modes.
const made = new Map();
function inputsOf(c) {
    if (!made.has(c.name)) made.set(c.name, (async () => {
        const dir = caseDir(`faithful ${c.name} inputs`);
        const inputs = await Promise.all(c.inputs.map(async (source, j) => {
            let file, options = {};
            if (source.avm1) {
                const { avm1: movie, width, height, background, version, runs, ...o } = source;
                file = path.join(dir, `${o.label}.swf`);
                fs.writeFileSync(file, makeAvm1Swf({ ...MOVIES[movie](o), width, height, background, version }));
                options = { fillsStage: false };
            } else if (source.as3 || source.as3Library) {
                const o = source.as3 ?? source.as3Library;
                file = path.join(dir, `${o.label}.swf`);
                fs.writeFileSync(file, source.as3 ? makeAs3Swf(o) : makeAs3LibrarySwf(o));
            } else {
                file = await ffmpegInput(dir, source.ffmpeg);
                options = { traced: false };
            }
            // An input whose code the joined file does not run is expected to trace nothing.
            if (source.runs === false) options.traced = false;
            return new PlayedInput(file, soundStructure(file).main.frames, { label: `${path.basename(file)} (input ${j + 1})`, ...options });
        }));
        const counts = inputs.map((i) => i.frames);
        await Promise.all(inputs.map((input, index) =>
            input.playFor(c.modes.map((mode) => ({ mode, counts, index, outFrames: framesOf(mode, counts, c.loops) })))));
        c.inputs.forEach((source, j) => {
            if (!source.as3 || source.runs === false) return;
            // Alone, the class runs as the main timeline and traces that timeline's name, which
            // its clip has joined.
            const [constructed] = inputs[j].played.tracesIn(1);
            assert.equal(constructed, `${source.as3.label} constructed`, `${inputs[j].label} alone`);
        });
        return inputs;
    })());
    return made.get(c.name);
}

// Concatenated, input j's clip is on the main timeline from the frame its turn starts for exactly
// its own frames; any mode, it is one clip, named after its place among the inputs.
function checkClips(mode, structure, counts) {
    let start = 0;
    return counts.map((n, j) => {
        const on = structure.shown.flatMap((names, k) => (names.has(clipName(j)) ? [k + 1] : []));
        assert.ok(on.length, `no clip named ${clipName(j)} on the main timeline`);
        if (mode === "a")
            assert.deepEqual(on, Array.from({ length: n }, (_, k) => start + k + 1), `the main timeline's frames that show ${clipName(j)}`);
        start += n;
        return structure.shown[on[0] - 1].get(clipName(j));
    });
}

const skip = playerMissing ?? false;
const needsFfmpeg = (c) => c.inputs.some((i) => i.ffmpeg);

describe("each input plays joined as it plays alone", { concurrency: true, skip }, () => {
    for (const c of CASES)
        for (const mode of c.modes)
            test(`${c.name}, -${mode} (fault: ${c.proves})`, { skip: needsFfmpeg(c) && ffmpegMissing ? ffmpegMissing : false }, async () => {
                const inputs = await inputsOf(c);
                const counts = inputs.map((i) => i.frames);
                const joined = await Joined.make({ name: `faithful ${c.name} -${mode}`, mode, inputs, outFrames: framesOf(mode, counts, c.loops), ownStages: true });
                joined.check({ checkTraces: c.traces ?? true });
                checkClips(mode, soundStructure(joined.outFile), counts);
            });

    test(`${PLAIN.name} (fault: ${PLAIN.proves})`, async () => {
        const dir = caseDir(`faithful ${PLAIN.name} inputs`);
        const inputs = [new KnownMovie(path.join(dir, "A.swf"), { label: "A", colors: [RED, GREEN, BLUE], fps: 12 }),
            new KnownMovie(path.join(dir, "B.swf"), { label: "B", colors: [ORANGE, PURPLE], fps: 24 })];
        const joined = await Joined.make({ name: `faithful ${PLAIN.name}`, mode: "A", inputs, outFrames: [1, 2, 3, 4, 5] });
        joined.check({ checkTraces: true });
        assert.deepEqual(soundStructure(joined.outFile).shown.map((names) => [...names.keys()]), [[], [], [], [], []],
            "named clips on the main timeline");
    });

    for (const mode of RATES.modes)
        test(`${RATES.name}, -${mode} (fault: ${RATES.proves})`, { skip: ffmpegMissing ?? false }, async () => {
            const dir = caseDir(`faithful rates -${mode} inputs`);
            const files = await Promise.all(RATES.inputs.map((source, j) =>
                source.own ? codeFreeMovie(path.join(dir, `own-${j}.swf`), source.own) : ffmpegInput(dir, source.ffmpeg)));
            const alone = files.map(soundStructure);
            const rates = files.map(frameRateOf);
            // Times a quarter and three quarters into every frame of the slowest rate, so that
            // no shot falls on a frame's edge at any of the rates.
            const slowest = Math.min(...rates);
            const durations = alone.map((a, j) => (a.main.frames / rates[j]) * 1000);
            const timesOf = (j) => Array.from({ length: Math.round((durations[j] * slowest) / 1000) * 2 }, (_, k) => Math.round(((k + 0.5) * 500) / slowest));
            const played = await Promise.all(files.map((f, j) => playAtTimes(f, timesOf(j))));
            const out = path.join(caseDir(`faithful rates -${mode}`), "joined.swf");
            await combine(mode, files, out);
            // Concatenated, input i starts when the ones before it end; stacked in one frame,
            // every input starts at once and the last one covers the others.
            const starts = mode === "a" ? durations.map((_, j) => durations.slice(0, j).reduce((a, b) => a + b, 0)) : durations.map(() => 0);
            const shown = mode === "a" ? files.map((_, j) => j) : [files.length - 1];
            const joinedTimes = shown.flatMap((j) => timesOf(j).map((t) => Math.round(starts[j] + t)));
            const joined = await playAtTimes(out, joinedTimes);
            const problems = [];
            for (const j of shown)
                for (const t of timesOf(j)) {
                    const c = compare(played[j].shot(t), joined.shot(Math.round(starts[j] + t)), played[j].background);
                    if (!c.ok) problems.push(`input ${j + 1} (${rates[j]} fps) at ${t} ms of its own: ${c.why}`);
                }
            assert.deepEqual(problems, [], `${out} against its inputs alone`);
        });

    for (const mode of SOUND.modes)
        test(`${SOUND.name}, -${mode} (fault: ${SOUND.proves})`, { skip: ffmpegMissing ?? false }, async () => {
            const dir = caseDir(`faithful sound -${mode}`);
            const files = await Promise.all(SOUND.inputs.map((name) => ffmpegInput(dir, name)));
            const alone = files.map(soundStructure);
            const out = path.join(dir, "joined.swf");
            await combine(mode, files, out);
            const joined = soundStructure(out);
            // The inputs have no code, so each plays at the highest of their rates with its frames
            // repeated to keep its pace; its stream is announced per repeated frame, its blocks
            // stay as they were.
            const rates = files.map(frameRateOf), rate = Math.max(...rates);
            assert.equal(frameRateOf(out), rate, "the joined file's frame rate");
            const expected = alone.map((a, j) => ({ ...a.main, frames: Math.round((a.main.frames * rate) / rates[j]),
                heads: a.main.heads.map((h) => ({ ...h, samplesPerFrame: Math.round((h.samplesPerFrame * rates[j]) / rate) })) }));
            const clips = checkClips(mode, joined, expected.map((e) => e.frames));
            assert.deepEqual(joined.main.heads, [], "sound stream heads on the main timeline");
            alone.forEach((a, j) => {
                assert.ok(a.main.heads.length && a.main.blocks > 0, `${files[j]} alone has a sound stream`);
                assert.deepEqual(joined.clips.get(clips[j]), expected[j], `${clipName(j)}'s sound stream and frames, against ${path.basename(files[j])} alone`);
            });
            if (mode === "a") assert.equal(joined.main.frames, expected.reduce((n, e) => n + e.frames, 0), "frames of the main timeline");
        });
});
