// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, keys and focus in a joined file against its input alone: the input is played alone with
// a script of events (the player's own test format, see play_input.mjs in the player folder), and
// the joined file with the same events delivered at the input's turn and at its place on the
// joined stage; the lines the input traces in the first frame of its turn, events included, must
// be the same.
import { execFile } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { limited, playerDir, workDir } from "./env.mjs";
import { placeOf } from "./joined.mjs";

// The joined frame in which input `index`'s clip shows its first frame, less one: the frames of
// the inputs before it when concatenated, its place in the order when stacked (its clip arrives
// in frame index + 1), none when all are stacked in frame 1.
export function turnShift(mode, counts, index) {
    if (mode === "a") return counts.slice(0, index).reduce((a, b) => a + b, 0);
    if (mode === "t") return index;
    if (mode === "T") return 0;
    throw new Error(`unknown mode ${mode}`);
}

// The events with every pointer position moved to where the input lies on the joined stage.
export function placedEvents(events, { scale, x, y }) {
    return events.map((e) => (e.pos ? { ...e, pos: [Math.round(x + e.pos[0] * scale), Math.round(y + e.pos[1] * scale)] } : e));
}

const runs = new Map();
// Plays FILE for `frames` frames with `events` delivered `shift` frames late: the trace lines,
// each with the frame it came in and whether it came while events were delivered, and the
// player's notes on events it could not deliver exactly. Made once per file, events and shift.
export function playWithEvents(file, events, { frames, shift = 0 }) {
    const key = crypto.createHash("sha1").update(fs.readFileSync(file)).update(JSON.stringify({ events, frames, shift })).digest("hex").slice(0, 20);
    if (!runs.has(key))
        runs.set(key, limited(async () => {
            const dir = path.join(workDir, "inputs", key);
            fs.mkdirSync(dir, { recursive: true });
            const script = path.join(dir, "events.json");
            fs.writeFileSync(script, JSON.stringify(events));
            const args = [path.join(playerDir, "play_input.mjs"), file, dir, "--input", script, "--frames", String(frames), "--shift", String(shift)];
            await new Promise((resolve, reject) => execFile(process.execPath, args, { timeout: 240000, maxBuffer: 64 << 20 },
                (error, _stdout, stderr) => (error ? reject(new Error(`the player could not play ${file} with events: ${error.message}\n${stderr}`)) : resolve())));
            const run = JSON.parse(fs.readFileSync(path.join(dir, "run.json"), "utf8"));
            if (run.error) throw new Error(`the player could not play ${file} with events: ${run.error}`);
            return { traces: JSON.parse(fs.readFileSync(path.join(dir, "frames.json"), "utf8")), notes: run.delivery_notes };
        }));
    return runs.get(key);
}

// What input `index` of a join traces in the first frame of its turn, events included, alone and
// joined: lines that start with its label. `inputs` give each input's size and background
// ({ width, height, background }, as joined.mjs's placeOf takes them) and frame count.
export async function tracesAloneAndJoined({ mode, inputs, index, joinedFile, events, label }) {
    const input = inputs[index];
    const width = mode === "a" ? inputs[0].width : Math.max(...inputs.map((i) => i.width));
    const height = mode === "a" ? inputs[0].height : Math.max(...inputs.map((i) => i.height));
    const shift = turnShift(mode, inputs.map((i) => i.frames), index);
    const place = placeOf(mode, inputs, index, width, height, true);
    const [alone, joined] = await Promise.all([
        playWithEvents(input.file, events, { frames: 1 }),
        playWithEvents(joinedFile, placedEvents(events, place), { frames: shift + 1, shift }),
    ]);
    const lines = (run, frame) => run.traces.filter((t) => t.frame === frame && t.text.startsWith(`${label} `))
        .map((t) => `${t.after_events ? "on an event" : "in the frame"}: ${t.text}`);
    return { alone: lines(alone, 1), joined: lines(joined, shift + 1), notes: [...alone.notes, ...joined.notes] };
}
