// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own play page (`vantorel --play FILE`), opened in the headless browser the stage
// uses: a known colour movie and a joined file of two of them, each frame's colour in its turn as
// the movie plays on the wall clock, the movies' trace lines in the page's console, and the
// program ending once the page has the movie.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { describe, test } from "node:test";
import { buildDir, caseDir, chromium, combine, makeSwf, oracleDir, parseColor, playerMissing, PNG } from "./env.mjs";
import { compare, solid } from "./pictures.mjs";

const program = path.join(buildDir, "program/vantorel");
const pageMissing = playerMissing ??
    (!fs.existsSync(program) ? `${program} is not built` : null) ??
    (!fs.existsSync(path.join(buildDir, "program/player/ruffle.js")) ? "the program was built without the player's files" : null);

const FPS = 2;  // half a second a frame: far longer than a shot takes on a busy machine
const WIDTH = 200, HEIGHT = 150;
const WHITE = [255, 255, 255];

// `vantorel --play FILE` with a browser opener that does nothing: the test opens the address
// itself. Resolves with the address and a promise of the program's exit code.
function startPlay(file, dir) {
    const bin = path.join(dir, "bin");
    fs.mkdirSync(bin, { recursive: true });
    fs.writeFileSync(path.join(bin, "xdg-open"), "#!/bin/sh\nexit 0\n", { mode: 0o755 });
    const child = spawn(program, ["--play", file], {
        env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, QT_QPA_PLATFORM: "offscreen" },
        stdio: ["ignore", "pipe", "pipe"],
    });
    let out = "", err = "";
    child.stderr.on("data", (d) => (err += d));
    const exited = new Promise((resolve) => child.on("exit", (code) => resolve({ code, err })));
    const url = new Promise((resolve, reject) => {
        child.stdout.on("data", (d) => {
            out += d;
            const m = / at (http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/\d+\/)$/m.exec(out);
            if (m) resolve(m[1]);
        });
        child.on("exit", (code) => reject(new Error(`vantorel --play ended (${code}) without an address: ${out}${err}`)));
    });
    return { url, exited, child };
}

// Watches the page play for a while: the title, the player's size, the colour each shot shows
// (the index of the matching colour, or -1), with the wall time of each shot, and the console.
async function watch(url, colors, wallMs) {
    const { chromium: browserType } = createRequire(path.join(oracleDir, "package.json"))("playwright-core");
    const browser = await browserType.launch({
        executablePath: chromium,
        args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding", "--autoplay-policy=no-user-gesture-required"],
    });
    try {
        const page = await (await browser.newContext({ viewport: { width: 800, height: 600 } })).newPage();
        const console = [];
        page.on("console", (m) => console.push(m.text()));
        await page.goto(url, { waitUntil: "load" });
        const player = page.locator("#player");
        await page.waitForFunction(() => {
            const p = document.getElementById("player");
            return p && p.ruffle && p.ruffle().metadata;
        }, null, { timeout: 120000 });
        const title = await page.title();
        const expected = colors.map((c) => solid(WIDTH, HEIGHT, parseColor(c)));
        const shots = [];
        for (const start = Date.now(); Date.now() - start < wallMs;) {
            const t = Date.now();
            const img = PNG.sync.read(await player.screenshot());
            shots.push({ t, size: [img.width, img.height], index: expected.findIndex((e) => compare(e, img, WHITE).ok) });
        }
        return { title, shots, console };
    } finally {
        await browser.close();
    }
}

// Every colour shows, and between two shots taken less than a frame apart the movie is on the
// same frame or the next one (the last one's next being the first: the movie loops).
function assertPlaysInOrder(shots, count) {
    const seen = shots.filter((s) => s.index >= 0);
    assert.ok(seen.length >= shots.length / 2, `most shots show a frame of the movie: ${JSON.stringify(shots.map((s) => s.index))}`);
    for (let i = 0; i < count; i++) assert.ok(seen.some((s) => s.index === i), `frame ${i + 1} shows`);
    let loops = 0;
    for (let i = 1; i < seen.length; i++) {
        const [a, b] = [seen[i - 1], seen[i]];
        if (b.t - a.t >= 1000 / FPS) continue;  // the machine stalled between them; nothing to judge
        assert.ok(b.index === a.index || b.index === (a.index + 1) % count,
            `frame ${a.index + 1} then ${b.index + 1}: ${JSON.stringify(seen.map((s) => s.index + 1))}`);
        if (b.index === 0 && a.index === count - 1) loops++;
    }
    assert.ok(loops >= 1, `the movie loops: ${JSON.stringify(seen.map((s) => s.index + 1))}`);
}

const CASES = [
    { name: "a colour movie", inputs: [{ label: "P", colors: ["e6194b", "3cb44b", "4363d8"] }] },
    { name: "a joined file of two colour movies", join: "a",
        inputs: [{ label: "P", colors: ["e6194b", "3cb44b", "4363d8"] }, { label: "Q", colors: ["f58231", "911eb4"] }] },
];

describe("the program's play page", { skip: pageMissing ?? false }, () => {
    for (const c of CASES) {
        test(c.name, async () => {
            const dir = caseDir(`program page ${c.name}`);
            const files = c.inputs.map(({ label, colors }) => {
                const file = path.join(dir, `${label}.swf`);
                fs.writeFileSync(file, makeSwf({ label, colors, fps: FPS, width: WIDTH, height: HEIGHT }));
                return file;
            });
            let file = files[0];
            if (c.join) await combine(c.join, files, (file = path.join(dir, "joined.swf")));
            const colors = c.inputs.flatMap((i) => i.colors);
            const played = startPlay(file, dir);
            try {
                const url = await played.url;
                // Two rounds of the whole movie, and some.
                const { title, shots, console } = await watch(url, colors, (2.5 * colors.length * 1000) / FPS);
                assert.equal(title, path.basename(file));
                assert.deepEqual(shots[0].size, [WIDTH, HEIGHT], "the player has the movie's stage size");
                assertPlaysInOrder(shots, colors.length);
                for (const { label, colors: own } of c.inputs)
                    for (let n = 1; n <= own.length; n++)
                        assert.ok(console.includes(`${label} frame ${n}`), `"${label} frame ${n}" in the console: ${JSON.stringify(console)}`);
                const { code, err } = await played.exited;
                assert.equal(code, 0, `the program ends once the page has the movie: ${err}`);
            } finally {
                played.child.kill();
            }
        });
    }
});
