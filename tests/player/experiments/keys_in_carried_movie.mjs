// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: does an older-code movie carried into an ActionScript 3 file
// hear the keyboard and the mouse as it does alone? Builds K.swf (version 6: a Key listener, a
// Mouse listener, and a clip whose keyDown and mouseDown events trace) and joins it with a
// version 8 movie in one frame (-T), which carries it; plays each on the program's play page
// (`vantorel --play`, real clock), clicks the player, presses a key and prints the console lines.
//   BUILD_DIR=build node tests/player/experiments/keys_in_carried_movie.mjs
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { A, makeAvm1Swf, MOVIES, traceOf } from "../avm1swf.mjs";
import { buildDir, chromium, combine, oracleDir } from "../env.mjs";

const listener = (name, object, event, line) => [
    A.push(name, 0, "Object"), A.newObject, A.setVariable,
    A.push(name), A.getVariable, A.push(event), A.func(traceOf(line)), A.setMember,
    A.push(name), A.getVariable, A.push(1, object), A.getVariable, A.push("addListener"), A.callMethod, A.pop,
];
const keys = {
    sprites: [{ name: "ear", rects: [{ color: "000075", x: 120, y: 10, w: 20, h: 20 }] }],
    frames: [{
        rects: [{ color: "e6194b", x: 10, y: 10, w: 60, h: 40 }],
        actions: [...traceOf("K frame 1"), ...listener("k", "Key", "onKeyDown", "K listener key down"),
            ...listener("m", "Mouse", "onMouseDown", "K listener mouse down")],
        place: [{ sprite: "ear", name: "ear", depth: 20, clipActions: [
            { events: 0x40, actions: traceOf("K clip event key down") },
            { events: 0x10, actions: traceOf("K clip event mouse down") }] }],
    }],
};

async function playAndPress(file, dir) {
    const bin = path.join(dir, "bin");
    fs.mkdirSync(bin, { recursive: true });
    fs.writeFileSync(path.join(bin, "xdg-open"), "#!/bin/sh\nexit 0\n", { mode: 0o755 });
    const child = spawn(path.join(buildDir, "program/vantorel"), ["--play", file], {
        env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, QT_QPA_PLATFORM: "offscreen" }, stdio: ["ignore", "pipe", "inherit"] });
    const url = await new Promise((resolve) => {
        let out = "";
        child.stdout.on("data", (d) => { out += d; const m = / at (http:\S+\/)$/m.exec(out); if (m) resolve(m[1]); });
    });
    const { chromium: browserType } = createRequire(path.join(oracleDir, "package.json"))("playwright-core");
    const browser = await browserType.launch({ executablePath: chromium,
        args: ["--headless", "--no-sandbox", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
    try {
        const page = await browser.newPage();
        const lines = [];
        page.on("console", (m) => lines.push(m.text()));
        await page.goto(url);
        await page.waitForFunction(() => document.getElementById("player")?.ruffle?.().metadata, null, { timeout: 120000 });
        await page.waitForTimeout(1500);
        await page.locator("#player").click({ position: { x: 100, y: 100 } });
        await page.waitForTimeout(500);
        await page.keyboard.press("a");
        await page.waitForTimeout(500);
        // The first click may only give the player focus (or start its sound): a second one.
        await page.locator("#player").click({ position: { x: 100, y: 100 } });
        await page.waitForTimeout(1000);
        return lines.filter((l) => l.startsWith("K ") || l.startsWith("N "));
    } finally {
        await browser.close();
        child.kill();
    }
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "keys-"));
const k = path.join(dir, "K.swf"), n = path.join(dir, "N.swf"), joined = path.join(dir, "joined.swf");
fs.writeFileSync(k, makeAvm1Swf({ ...keys, version: 6 }));
fs.writeFileSync(n, makeAvm1Swf({ ...MOVIES.plain({ label: "N", colors: ["3cb44b"], at: [20, 80, 60, 40] }), version: 8 }));
await combine("T", [k, n], joined);
console.log("alone: ", JSON.stringify(await playAndPress(k, dir)));
console.log("joined:", JSON.stringify(await playAndPress(joined, dir)));
