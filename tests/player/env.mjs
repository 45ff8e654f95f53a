// SPDX-License-Identifier: GPL-3.0-or-later
// Where things are and how to run them: the project's swfcombine and swfdump, the shared player
// (../shared/tools/player: Ruffle in headless Chromium) and the shared corpus. Every setting can
// be changed through the environment; scripts/playback.sh sets them.
import { execFile } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const sharedDir = path.resolve(process.env.SHARED_DIR || path.join(root, "../shared"));
export const playerDir = path.join(sharedDir, "tools/player");
export const corpusDir = path.join(sharedDir, "corpus/tags");
export const buildDir = path.resolve(root, process.env.BUILD_DIR || "build");
// The binary under test; another one (a different build, a wrapper) can be put in its place.
export const swfcombine = path.resolve(process.env.SWFCOMBINE || path.join(buildDir, "src/tools/swfcombine"));
export const swfdump = path.resolve(process.env.SWFDUMP || path.join(buildDir, "src/tools/swfdump"));
export const oracleDir = path.resolve(process.env.ORACLE_DIR || path.join(os.homedir(), ".cache/vantorel-player"));
export const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
export const workDir = path.resolve(process.env.PLAYBACK_WORK || path.join(buildDir, "playback/work"));
export const reportDir = path.resolve(process.env.PLAYBACK_REPORT || path.join(buildDir, "playback/report"));
const jobs = Math.max(1, Number(process.env.PLAYBACK_JOBS) || os.availableParallelism?.() || os.cpus().length);

// Why nothing can be played here, or null. Tests skip with this reason rather than pass.
export const playerMissing = (() => {
    for (const f of ["play.mjs", "mkswf.mjs"])
        if (!fs.existsSync(path.join(playerDir, f))) return `no player harness: ${path.join(playerDir, f)} is missing`;
    for (const m of ["playwright-core", "@ruffle-rs/ruffle", "pngjs"])
        if (!fs.existsSync(path.join(oracleDir, "node_modules", m, "package.json")))
            return `the player's package ${m} is not installed in ${oracleDir} (scripts/playback.sh installs it)`;
    if (!fs.existsSync(chromium)) return `no browser at ${chromium}`;
    for (const tool of [swfcombine, swfdump]) if (!fs.existsSync(tool)) return `${tool} is not built`;
    return null;
})();
export const corpusMissing = fs.existsSync(corpusDir) ? null : `no corpus at ${corpusDir}`;

const mkswf = playerMissing ? null : await import(pathToFileURL(path.join(playerDir, "mkswf.mjs")).href);
export const PNG = playerMissing ? null : createRequire(path.join(oracleDir, "package.json"))("pngjs").PNG;

// The player folder's generator of known movies: frame n fills the stage with colour n and
// traces "<label> frame n".
export function makeSwf(options) {
    if (!mkswf) throw new Error(playerMissing);
    return mkswf.makeSwf(options);
}

function run(file, args, { timeout = 180000 } = {}) {
    return new Promise((resolve, reject) => {
        execFile(file, args, { timeout, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
            if (error) {
                error.message = `${path.basename(file)} ${args.join(" ")}: ${error.message}\n${stderr}`;
                reject(error);
            } else resolve({ stdout, stderr });
        });
    });
}

// swfcombine -MODE -o OUT INPUTS...; mode is "a" (concatenate), "t" (stack) or "T" (stack in
// frame 1). Rejects when swfcombine fails.
export async function combine(mode, inputs, out) {
    fs.mkdirSync(path.dirname(out), { recursive: true });
    return run(swfcombine, [`-${mode}`, "-o", out, ...inputs]);
}

export async function frameCount(file) {
    const { stdout } = await run(swfdump, ["-f", file]);
    const m = /^-f (\d+)$/m.exec(stdout);
    if (!m) throw new Error(`swfdump -f ${file}: ${stdout}`);
    return Number(m[1]);
}

// At most `jobs` players at once: each is a Chromium of its own. Other players of the stage (with
// mouse and keys) take their turns here too.
let running = 0;
const waiting = [];
export async function limited(fn) {
    if (running >= jobs) await new Promise((resolve) => waiting.push(resolve));
    running++;
    try {
        return await fn();
    } finally {
        running--;
        waiting.shift()?.();
    }
}

// One play of a file, with what it showed and traced.
export class Played {
    constructor(file, dir, run) {
        this.file = file;
        this.dir = dir;
        this.run = run;
        this.meta = run.metadata;
        this.shots = new Map();  // frame run, or movie time in ms when shot by time -> decoded PNG
        for (const s of run.shots)
            this.shots.set(s.frame_requested ?? s.t_ms, PNG.sync.read(fs.readFileSync(path.join(dir, s.file))));
    }
    shot(frame) {
        const s = this.shots.get(frame);
        if (!s) throw new Error(`${this.file} was not shot at ${frame}`);
        return s;
    }
    // The lines traced while the player ran its n-th frame (frame n runs at the first tick at or
    // after (n-1)/rate seconds, and traces only come at ticks).
    tracesIn(frame) {
        const rate = this.meta.frameRate;
        return this.run.traces.filter((t) => Math.floor((t.t_ms * rate) / 1000 + 1e-9) + 1 === frame).map((t) => t.text);
    }
    get background() {
        return parseColor(this.meta.backgroundColor || "#ffffff");
    }
}

export const parseColor = (hex) => [1, 3, 5].map((i) => parseInt(hex.replace(/^#?/, "#").slice(i, i + 2), 16));

const plays = new Map();
// A play of FILE for the given shots, made once per run of the stage whichever test asks: keyed by
// the file's bytes and the shots. `args` gives the player's options for them.
function playOnceFor(file, shots, args) {
    const key = crypto.createHash("sha1").update(fs.readFileSync(file)).update(JSON.stringify(shots)).digest("hex").slice(0, 20);
    if (!plays.has(key))
        plays.set(key, (async () => {
            const options = await args();
            return limited(() => playOnce(file, options, path.join(workDir, "plays", key)));
        })());
    return plays.get(key);
}

const sortedOnce = (values) => [...new Set(values)].sort((a, b) => a - b);

// Plays FILE and shoots the given frame runs (1 = the first frame shown).
export function play(file, frames) {
    frames = sortedOnce(frames);
    return playOnceFor(file, frames, async () => {
        // Ticks of a few milliseconds are exact enough for frames of 40 ms and up, and keep a
        // slow movie (a frame every ten seconds) from costing thousands of ticks.
        const tick = Math.max(1, Math.min(100, Math.floor(1000 / (await frameRate(file)) / 8)));
        return ["--at-frames", frames.join(","), "--tick-ms", String(tick)];
    });
}

// Plays FILE and shoots it at the given movie times (ms): for movies compared by time rather than
// by frame, such as inputs of different frame rates.
export function playAtTimes(file, times) {
    times = sortedOnce(times);
    return playOnceFor(file, { times }, async () => ["--at-ms", times.join(","), "--tick-ms", "1"]);
}

async function frameRate(file) {
    const { stdout } = await run(swfdump, ["-r", file]);
    const m = /^-r ([\d.]+)$/m.exec(stdout);
    return m && Number(m[1]) > 0 ? Number(m[1]) : 1000;
}

async function playOnce(file, when, dir) {
    const runJson = path.join(dir, "run.json");
    if (!fs.existsSync(runJson)) {
        const args = [path.join(playerDir, "play.mjs"), file, dir, ...when];
        try {
            await run(process.execPath, args, { timeout: 240000 });
        } catch (e) {
            throw new Error(`the player could not play ${file}: ${e.message}`);
        }
    }
    const result = new Played(file, dir, JSON.parse(fs.readFileSync(runJson, "utf8")));
    if (result.run.error) throw new Error(`the player could not play ${file}: ${result.run.error}`);
    return result;
}

// A folder of its own for one case's files.
export function caseDir(name) {
    const dir = path.join(workDir, "cases", safeName(name));
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    return dir;
}

export const safeName = (name) => name.replace(/[^A-Za-z0-9._-]+/g, "_").replace(/^_+|_+$/g, "");

// Plays FILE for `frames` frames with the harness's scripted mouse and keys (play_input.mjs):
// `events` in its format, delivered `shift` frames later than they would be alone. Gives each
// traced line with the frame it came in: [{ frame, text }].
export async function playWithInput(file, events, frames, shift = 0) {
    const dir = path.join(workDir, "input-plays", crypto.createHash("sha1").update(fs.readFileSync(file))
        .update(JSON.stringify({ events, frames, shift })).digest("hex").slice(0, 20));
    fs.mkdirSync(dir, { recursive: true });
    const input = path.join(dir, "input.json");
    fs.writeFileSync(input, JSON.stringify(events));
    await limited(() => run(process.execPath, [path.join(playerDir, "play_input.mjs"), file, dir, "--input", input,
        "--frames", String(frames), "--shift", String(shift)], { timeout: 240000 }));
    return JSON.parse(fs.readFileSync(path.join(dir, "frames.json"), "utf8")).map(({ frame, text }) => ({ frame, text }));
}
