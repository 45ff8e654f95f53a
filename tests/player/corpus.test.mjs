// SPDX-License-Identifier: GPL-3.0-or-later
// Real files of the shared corpus, joined between known colour movies in both modes and played
// in the real player: the frames where a file shows must show exactly what it shows alone.
//
// To keep to a few plays, each mode joins many files into one chain, colour movie, file, colour
// movie, file, ..., and each file's case checks its own frames of the chain (and the colour movies
// around it, where anything it left behind would show). Files of ActionScript 3 and older files
// are not mixed: a player runs one kind in a file.
//
// Stacked, a file's clip stays under everything that comes after it. The colour movie after a
// file covers it; between the two, inputs of one stage pixel at the top left corner add the
// frames in which the clip plays on, and each colour movie shows its colour in its first frame
// and the background colour after, under the next file's clip.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { caseDir, corpusDir, corpusMissing, frameCount, playerMissing } from "./env.mjs";
import { Joined, KnownMovie, PlayedInput } from "./joined.mjs";

// What each file shows, or why it cannot be checked this way. `font`: the name of the font its
// text asks for. The player finds such a font by name, and in a joined file the first font of
// that name wins, so no two files with one font name share a chain.
const CORPUS = {
    "BitmapLineStyle.swf": { shows: "a shape whose line is filled with a bitmap" },
    "DefineBits-JpegTables-MX.swf": { shows: "a JPEG image with shared tables" },
    "DefineBitsJpeg2-MX.swf": { shows: "a JPEG image with its own tables" },
    "DefineBitsJpeg3.swf": { shows: "a JPEG image with an alpha channel" },
    "DefineBitsLossless.swf": { shows: "a shape filled with a lossless bitmap" },
    "DefineBitsLossless2.swf": { shows: "a shape filled with a lossless bitmap with alpha" },
    "DefineButton-MX.swf": { shows: "a button" },
    "DefineButton2-CS6.swf": { shows: "a button made of a clip and a shape" },
    "DefineButtonCxformSound-MX.swf": { shows: "a button with a colour transform and sounds" },
    "DefineEditText-MX.swf": { shows: "an edit text field", font: "Verdana" },
    "DefineFont-MX.swf": { shows: "static text in an embedded font", font: "Verdana" },
    "DefineFont2-CS6.swf": { shows: "an edit text field in an embedded font of the second kind", font: "Verdana" },
    "DefineFont3-CS6.swf": { shows: "an edit text field in an embedded font of the third kind", font: "Dummy" },
    "DefineFont3-DeviceText.swf": { shows: "text in a device font", font: "_sans" },
    "DefineFont4.swf": { shows: "an edit text field, with an embedded font for the text engine", font: "Dummy" },
    "DefineMorphShape-MX.swf": { shows: "a morph shape over 30 frames" },
    "DefineMorphShape2.swf": { shows: "a morph shape with gradients over 30 frames" },
    "DefineMorphShape2-GradientFlags.swf": { shows: "a morph shape with gradient flags over 5 frames" },
    "DefineScalingGrid.swf": { shows: "a clip with a scaling grid" },
    "DefineShape.swf": { shows: "a shape" },
    "DefineShape3.swf": { shows: "a shape with a radial gradient" },
    "DefineShape4.swf": { shows: "shapes with focal gradients and wide lines" },
    "DefineVideoStream.swf": { shows: "a video over 4 frames" },
    "DoInitAction-CS6.swf": { shows: "a clip with initialisation code" },
    "PlaceObject2-ClipActions-CS6.swf": { shows: "a clip with clip events" },
    "PlaceObject2-ClipActionsV5-CS6.swf": { shows: "a clip with clip events of version 5" },
    "PlaceObject3-Image.swf": { shows: "a bitmap placed as an image" },
    "PlaceObject4.swf": { shows: "a clip placed with metadata" },
    "SymbolClass.swf": { shows: "a clip bound to a class" },
    // One movie in three containers, with one and the same font: they may share a chain.
    "lzma.swf": { shows: "a text field in an LZMA-compressed file" },
    "uncompressed.swf": { shows: "a text field in an uncompressed file" },
    "zlib.swf": { shows: "a text field in a zlib-compressed file" },

    "Avm2DefaultValue.swf": { unchecked: "draws nothing: its class cannot be the main timeline, the player shows an empty stage" },
    "Avm2Dummy.swf": { unchecked: "draws nothing (an empty clip); what its script traces is checked in code.test.mjs" },
    "DefineBinaryData.swf": { unchecked: "draws nothing: it holds data" },
    "DefineSceneAndFrameLabelData.swf": { unchecked: "draws nothing: scenes and labels over empty frames" },
    "DefineSound.swf": { unchecked: "draws nothing: a sound (the player runs without sound)" },
    "SoundStreamHead2.swf": { unchecked: "draws nothing: a sound stream (the player runs without sound)" },
    "StartSound2.swf": { unchecked: "draws nothing: a sound (the player runs without sound)" },
    "DefineSprite.swf": { unchecked: "draws nothing: an empty clip" },
    "DefineText2-MX.swf": { unchecked: "draws nothing when played alone: the player shows no glyph of its text" },
    "DoAction-CS6.swf": { unchecked: "draws nothing; what it traces is checked in code.test.mjs" },
    "EnableDebugger2-CS6.swf": { unchecked: "draws nothing: a debugger setting" },
    "EnableTelemetry.swf": { unchecked: "draws nothing: a telemetry setting" },
    "EnableTelemetry-password.swf": { unchecked: "draws nothing: a telemetry setting" },
    "ExportAssets-CS6.swf": { unchecked: "draws nothing: it exports a clip without placing it" },
    "FrameLabel-CS6.swf": { unchecked: "draws nothing: labels over empty frames" },
    "ImportAssets-CS6.swf": { unchecked: "draws nothing when played alone: the clip it imports from another file does not arrive" },
    "ImportAssets2-CS6.swf": { unchecked: "draws nothing: its imported clip is not placed" },
    "PlaceObject3-theworks.swf": { unchecked: "draws nothing when played alone: its clip's blend mode and filters leave the stage white" },
    "Protect.swf": { unchecked: "draws nothing: a protection setting" },
    "ProtectNoPassword.swf": { unchecked: "draws nothing: a protection setting" },
    "ScriptLimits.swf": { unchecked: "draws nothing: script limits" },
    "SimpleRedBackground.swf": { unchecked: "shows only its background colour, and a joined file has one: its first input's" },
    "lzma-length-too-large.swf": { unchecked: "malformed: it cannot be read, so it cannot be joined" },
    "lzma-malformed-length.swf": { unchecked: "malformed: it cannot be read, so it cannot be joined" },
};

const SCENERY = ["e6194b", "3cb44b", "4363d8", "f58231", "911eb4", "42d4f4", "f032e6", "469990", "9a6324", "000075"];
const TINY = "ff00ff";

// The frames of a file that are compared: all of a short one, four of a long one.
function samples(n) {
    return n <= 4 ? Array.from({ length: n }, (_, i) => i + 1) : [...new Set([1, 2, Math.ceil(n / 2), n])];
}

// Inputs of a chain and, for each file, the output frames where it and its neighbours show.
function concatenation(dir, files, size) {
    const inputs = [], owned = [];
    const scenery = (i) => new KnownMovie(path.join(dir, `colour${i}.swf`), { ...size, fps: files[0].input.frameRate, colors: [SCENERY[i % SCENERY.length]], label: `colour ${i}`, traced: false });
    let frame = 0;
    inputs.push(scenery(0));
    frame += 1;
    files.forEach((f, i) => {
        const before = frame;
        inputs.push(f.input);
        frame += f.input.frames;
        inputs.push(scenery(i + 1));
        frame += 1;
        owned.push([before, ...f.samples.map((k) => before + k), frame]);
    });
    return { inputs, owned };
}

function stack(dir, files, size) {
    const inputs = [], owned = [];
    let tiny = 0;
    const scenery = (i, frames, background) => new KnownMovie(path.join(dir, `colour${i}.swf`),
        { ...size, fps: files[0].input.frameRate, colors: [SCENERY[i % SCENERY.length], ...Array(frames - 1).fill(background)], background, label: `colour ${i}`, traced: false });
    const extra = (f) => Math.max(...f.samples) - 1;  // frames a clip plays on before the next colour movie
    inputs.push(scenery(0, 2 + extra(files[0]), files[0].input.backgroundHex));
    files.forEach((f, i) => {
        const before = inputs.length;  // the colour movie's frame
        inputs.push(f.input);
        for (let t = 0; t < extra(f); t++)
            inputs.push(new KnownMovie(path.join(dir, `tiny${tiny++}.swf`), { width: 1, height: 1, fps: f.input.frameRate, colors: [TINY], label: "corner", traced: false }));
        const next = files[i + 1];
        inputs.push(scenery(i + 1, next ? 2 + extra(next) : 1, next?.input.backgroundHex ?? "ffffff"));
        owned.push([before, ...f.samples.map((k) => before + k), inputs.length]);
    });
    return { inputs, owned };
}

const checked = Object.entries(CORPUS).filter(([, e]) => e.shows).map(([file]) => file);
const skip = playerMissing ?? corpusMissing ?? false;

// Files of one kind of ActionScript and one frame rate in as few chains as their fonts allow. The
// colour movies around them take their rate, so no input is shown at another rate than its own
// (frame rates have cases of their own in faithful.test.mjs).
function chainsOf(files) {
    const chains = [];
    for (const f of files) {
        const font = CORPUS[f.name].font, rate = f.input.frameRate;
        let chain = chains.find((c) => c.as3 === f.as3 && c.rate === rate && !(font && c.fonts.has(font)));
        if (!chain) chains.push((chain = { as3: f.as3, rate, fonts: new Set(), files: [] }));
        if (font) chain.fonts.add(font);
        chain.files.push(f);
    }
    return chains;
}

// A corpus file played alone for its compared frames.
async function corpusFile(name) {
    const file = path.join(corpusDir, name);
    const n = await frameCount(file);
    const input = await new PlayedInput(file, n, { traced: false, label: name })
        .playFor([{ mode: "a", counts: [n], index: 0, outFrames: samples(n) }]);
    input.backgroundHex = input.played.meta.backgroundColor?.slice(1) ?? "ffffff";
    return { name, input, samples: samples(n), as3: input.played.meta.isActionScript3 };
}

const sizeOf = (files) => ({ width: Math.max(...files.map((f) => f.input.width)), height: Math.max(...files.map((f) => f.input.height)) });

// The chains, each joined in both modes, made once for all cases.
let chains = null;
function makeChains() {
    chains ??= (async () => {
        const files = await Promise.all(checked.map(corpusFile));
        const made = {};
        await Promise.all(chainsOf(files).flatMap((chain, c) => {
            const group = chain.files, size = sizeOf(group);
            return [["a", concatenation], ["t", stack]].map(async ([mode, build]) => {
                const name = `corpus chain ${c + 1} ${mode === "a" ? "concatenated" : "stacked"}`;
                const { inputs, owned } = build(caseDir(`${name} inputs`), group, size);
                const joined = await Joined.make({ name, mode, inputs, outFrames: [...new Set(owned.flat())].sort((x, y) => x - y) });
                group.forEach((f, i) => (made[`${f.name} ${mode}`] = { joined, frames: owned[i] }));
            });
        }));
        return made;
    })();
    return chains;
}

describe("corpus files joined between colour movies", { concurrency: true, skip }, () => {
    test("every corpus file is checked or listed with the reason why not", () => {
        const present = fs.readdirSync(corpusDir).filter((f) => f.endsWith(".swf")).sort();
        assert.deepEqual(present, Object.keys(CORPUS).sort());
    });

    // Text that names its font finds it by name, and a joined file holds the fonts of all its
    // inputs: the first one of that name would win, so the later input's font is renamed.
    test("DefineFont2-CS6.swf concatenated after DefineFont-MX.swf, both with a font named Verdana", async () => {
            const files = await Promise.all(["DefineFont-MX.swf", "DefineFont2-CS6.swf"].map(corpusFile));
            const name = "corpus DefineFont2-CS6.swf after DefineFont-MX.swf";
            const { inputs, owned } = concatenation(caseDir(`${name} inputs`), files, sizeOf(files));
            const joined = await Joined.make({ name, mode: "a", inputs, outFrames: owned[1] });
            joined.check();
        });

    for (const [file, entry] of Object.entries(CORPUS)) {
        if (entry.unchecked) {
            test(`${file}: not checked`, { skip: entry.unchecked }, () => {});
            continue;
        }
        for (const [mode, how] of [["a", "concatenated"], ["t", "stacked"]])
            test(`${file} (${entry.shows}) ${how}`, async () => {
                const { joined, frames } = (await makeChains())[`${file} ${mode}`];
                joined.check({ name: `corpus ${file} ${how}`, frames });
            });
    }
});
