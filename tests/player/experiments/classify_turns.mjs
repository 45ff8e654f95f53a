// SPDX-License-Identifier: GPL-3.0-or-later
// A survey, not a test: what real SWF files do with their main timeline, for deciding how long an
// input's turn in Concatenate should last, and how often their older code writes a path out.
// Reads every .swf file under the folders given (FWS and CWS; an LZMA file is counted apart) and
// prints a line per file, then the count of each class (different files in brackets):
//   as3 one frame         ActionScript 3 code (DoABC) with a main timeline of one frame (its code drives it)
//   as3 frames            ActionScript 3 with a longer main timeline
//   stops on frame 1      older code or none, more than one main frame, stop() in frame 1
//   stops on last frame   stop() in the last main frame only
//   stops mid-way         stop() in another main frame
//   one frame, clips animate N   one main frame holding clips whose timelines run N frames at most
//   one frame, still      one main frame and no clip that animates
//   plain animation       more than one main frame and no stop() on the main timeline
// "input" says the file waits for the mouse or keys: buttons, or clip events or handlers of them;
// "timed" that its code acts over time by itself (enterFrame handlers, intervals, timeouts, timers).
// Older code's paths written out: the TargetPath action, the _target property read by name or by
// number, and strings starting with "_level".
//   node tests/player/experiments/classify_turns.mjs /work/shared/corpus/tags /tmp/npm-swf
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { readSwf, readTags, spriteTags } from "../avm1swf.mjs";

const TAG = { showFrame: 1, defineButton: 7, doAction: 12, placeObject2: 26, placeObject3: 70, defineButton2: 34,
    defineSprite: 39, exportAssets: 56, doInitAction: 59, doAbc: 82, doAbcOld: 72 };
// Names of code that acts over time by itself, with no frames to count.
const TIMED_NAMES = ["setInterval", "setTimeout", "onEnterFrame"];
const INPUT_NAMES = ["onPress", "onRelease", "onReleaseOutside", "onRollOver", "onMouseDown", "onMouseUp", "onKeyDown", "onKeyUp", "addListener"];
// Clip events of the mouse and keys: press, release, release outside, roll over/out, drag over/out,
// key press (high word, version 6 on); mouse down/up/move, key down/up (low word).
const INPUT_EVENTS = 0x0007fc00 | 0x000000f0;

function swfFiles(dir) {
    const out = [];
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) out.push(...swfFiles(p));
        else if (/\.swf$/i.test(e.name)) out.push(p);
    }
    return out.sort();
}

// What one block of older code does that matters here.
function scanActions(bytes, facts) {
    let last = null;  // the last value pushed, for GetProperty's number and a called name
    const pool = [];
    for (let at = 0; at < bytes.length;) {
        const code = bytes[at];
        if (code === 0) break;
        let length = 0;
        if (code >= 0x80) length = bytes.readUInt16LE(at + 1);
        const body = bytes.subarray(at + (code >= 0x80 ? 3 : 1), at + (code >= 0x80 ? 3 : 1) + length);
        if (code === 0x07) facts.stop = true;
        if (code === 0x45) facts.targetPathAction++;
        if (code === 0x22 && last === 11) facts.targetProperty++;
        if ((code === 0x52 || code === 0x3d) && last === "stop") facts.stop = true;
        const note = (s) => {
            if (s === "_target") facts.targetProperty++;
            if (/^_level\d/.test(s)) facts.levelStrings++;
            if (INPUT_NAMES.includes(s)) facts.input = true;
            if (TIMED_NAMES.includes(s)) facts.timed = true;
        };
        if (code === 0x88) {
            const n = body.readUInt16LE(0);
            let p = 2;
            pool.length = 0;
            for (let i = 0; i < n; i++) {
                const end = body.indexOf(0, p);
                pool.push(body.subarray(p, end).toString("latin1"));
                p = end + 1;
            }
        } else if (code === 0x96) {
            for (let p = 0; p < body.length;) {
                const type = body[p++];
                if (type === 0) { const end = body.indexOf(0, p); last = body.subarray(p, end).toString("latin1"); p = end + 1; note(last); }
                else if (type === 1) { last = body.readFloatLE(p); p += 4; }
                else if (type === 6) { last = body.readDoubleLE(p); p += 8; }
                else if (type === 7) { last = body.readInt32LE(p); p += 4; }
                else if (type === 8) { last = pool[body[p++]]; if (last !== undefined) note(last); }
                else if (type === 9) { last = pool[body.readUInt16LE(p)]; p += 2; if (last !== undefined) note(last); }
                else if (type === 4 || type === 5) { last = null; p += 1; }
                else last = null;
            }
        } else if (code === 0x8e || code === 0x9b) {
            // A function's body follows its header inline: it is scanned as the actions after it.
        } else if (code !== 0x22) last = code === 0x4c ? last : null;  // PushDuplicate keeps the value
        at += (code >= 0x80 ? 3 : 1) + length;
    }
}

// A PlaceObject2 or 3's character and clip actions.
function readPlace(code, body, version, facts) {
    const flags = body[0];
    let p = code === TAG.placeObject3 ? 2 : 1;
    const flags2 = code === TAG.placeObject3 ? body[1] : 0;
    p += 2;  // depth
    if (code === TAG.placeObject3 && (flags2 & 0x08) && (flags & 0x02)) { const end = body.indexOf(0, p); p = end + 1; }  // class name
    let id = null;
    if (flags & 0x02) { id = body.readUInt16LE(p); p += 2; }
    if (flags & 0x80) {
        // Skipping to the clip actions means reading the matrix and the rest: find them by the
        // end of the tag instead, scanning the records from the reserved word that opens them.
        facts.clipActionTags++;
        const wide = version >= 6;
        const tail = findClipActions(body, wide);
        if (tail)
            for (const r of tail) {
                if (r.events & INPUT_EVENTS) facts.input = true;
                if (r.events & 0x02) facts.timed = true;  // enterFrame
                scanActions(r.actions, facts);
            }
    }
    return id;
}

// The clip action records at the end of a placement: tried at each offset where a reserved 0 word
// is followed by records that end exactly at the tag's end.
function findClipActions(body, wide) {
    const flagBytes = wide ? 4 : 2;
    const readFlags = (p) => (wide ? body.readUInt32LE(p) : body.readUInt16LE(p));
    for (let start = 3; start + 2 + flagBytes <= body.length; start++) {
        if (body.readUInt16LE(start) !== 0) continue;
        let p = start + 2 + flagBytes;
        const records = [];
        let ok = false;
        while (p + flagBytes <= body.length) {
            const events = readFlags(p);
            p += flagBytes;
            if (events === 0) { ok = p === body.length; break; }
            if (p + 4 > body.length) break;
            const size = body.readUInt32LE(p);
            p += 4;
            if (p + size > body.length) break;
            let q = p;
            if (wide && events & 0x00020000) q++;  // key code
            records.push({ events, actions: body.subarray(q, p + size) });
            p += size;
        }
        if (ok) return records;
    }
    return null;
}

function buttonActions(code, body, facts) {
    facts.input = true;
    if (code === TAG.defineButton) {
        let p = 2;
        while (p < body.length && body[p] !== 0) p += 5 + matrixLength(body, p + 5);  // flags, character, depth, matrix
        scanActions(body.subarray(p + 1), facts);
        return;
    }
    let offset = body.readUInt16LE(3);
    let p = 3 + offset;
    while (offset && p + 4 <= body.length) {
        offset = body.readUInt16LE(p);
        scanActions(body.subarray(p + 4, offset ? p + offset : body.length), facts);
        p += offset;
    }
}

function matrixLength(bytes, at) {
    let bit = at * 8;
    const read = (n) => { let v = 0; for (let i = 0; i < n; i++, bit++) v = (v << 1) | ((bytes[bit >> 3] >> (7 - (bit & 7))) & 1); return v; };
    if (read(1)) { const n = read(5); bit += 2 * n; }
    if (read(1)) { const n = read(5); bit += 2 * n; }
    const n = read(5); bit += 2 * n;
    return Math.ceil(bit / 8) - at;
}

// A timeline's frames: the code of each, the sprites it places, and its frame count.
function timeline(tags, version, facts, sprites) {
    const frames = [{ stop: false, places: new Set() }];
    for (const t of tags) {
        const f = frames[frames.length - 1];
        if (t.code === TAG.showFrame) frames.push({ stop: false, places: new Set() });
        else if (t.code === TAG.doAction) { facts.stop = false; scanActions(t.body, facts); f.stop ||= facts.stop; }
        else if (t.code === TAG.doInitAction) scanActions(t.body.subarray(2), facts);
        else if (t.code === TAG.placeObject2 || t.code === TAG.placeObject3) { const id = readPlace(t.code, t.body, version, facts); if (id !== null) f.places.add(id); }
        else if (t.code === TAG.defineButton || t.code === TAG.defineButton2) buttonActions(t.code, t.body, facts);
        else if (t.code === TAG.defineSprite && sprites) {
            const id = t.body.readUInt16LE(0);
            sprites.set(id, timeline(spriteTags(t.body), version, facts, null));
        } else if (t.code === TAG.exportAssets) facts.exports++;
        else if (t.code === TAG.doAbc || t.code === TAG.doAbcOld) {
            facts.as3 = true;
            // The names sit in the block's string pool as UTF-8: enough to tell that code runs over time.
            if (["enterFrame", "Timer", "setInterval", "setTimeout"].some((n) => t.body.includes(n))) facts.timed = true;
        }
    }
    if (frames.length > 1 && frames[frames.length - 1].places.size === 0 && !frames[frames.length - 1].stop) frames.pop();
    return frames;
}

// The longest clip timeline reachable from the main timeline, through clips inside clips; a clip
// that stops in its own frame 1 does not animate.
function longestClip(frames, sprites, seen = new Set()) {
    let longest = 0;
    for (const f of frames)
        for (const id of f.places) {
            const s = sprites.get(id);
            if (!s || seen.has(id)) continue;
            seen.add(id);
            const own = s.length > 1 && !s[0].stop ? s.length : 0;
            longest = Math.max(longest, own, longestClip(s, sprites, seen));
        }
    return longest;
}

function classify(file) {
    const raw = fs.readFileSync(file);
    const sig = raw.subarray(0, 3).toString("latin1");
    if (sig === "ZWS") return { file, class: "lzma (not read)" };
    const { bytes, tags } = readSwf(raw);
    const version = bytes[3];
    const facts = { stop: false, input: false, timed: false, as3: false, targetPathAction: 0, targetProperty: 0, levelStrings: 0, exports: 0, clipActionTags: 0 };
    const sprites = new Map();
    const frames = timeline(tags, version, facts, sprites);
    const n = frames.length;
    const clip = longestClip(frames, sprites);
    let cls;
    if (facts.as3) cls = n === 1 ? "as3 one frame" : "as3 frames";
    else if (n === 1) cls = clip > 1 ? "one frame, clips animate" : "one frame, still";
    else if (frames[0].stop) cls = "stops on frame 1";
    else if (frames.slice(1, -1).some((f) => f.stop)) cls = "stops mid-way";
    else if (frames[n - 1].stop) cls = "stops on last frame";
    else cls = "plain animation";
    return { file, version, frames: n, class: cls, input: facts.input, longestClip: clip,
        writesPaths: !facts.as3 && facts.targetPathAction + facts.targetProperty > 0, facts };
}

const roots = process.argv.slice(2);
if (!roots.length) { console.error("usage: classify_turns.mjs FOLDER..."); process.exit(2); }
const results = [];
for (const root of roots)
    for (const file of swfFiles(root)) {
        try { results.push(classify(file)); } catch (e) { results.push({ file, class: `unreadable (${e.message})` }); }
    }
for (const r of results)
    console.log([path.relative(process.cwd(), r.file), r.version && `v${r.version}`, r.frames && `${r.frames} frames`, r.class,
        r.longestClip ? `longest clip ${r.longestClip}` : "", r.input ? "input" : "", r.facts?.timed ? "timed" : "",
        r.facts ? `targetPath ${r.facts.targetPathAction} _target ${r.facts.targetProperty} _level ${r.facts.levelStrings}` : ""].filter(Boolean).join("  "));
// Each class counted twice: files, and different files (packages ship copies of one file).
const hashOf = (r) => crypto.createHash("sha1").update(fs.readFileSync(r.file)).digest("hex");
const count = new Map();
for (const r of results) {
    const k = r.class + (r.input ? ", input" : "") + (r.facts?.timed ? ", timed" : "");
    if (!count.has(k)) count.set(k, { files: 0, different: new Set() });
    count.get(k).files++;
    count.get(k).different.add(hashOf(r));
}
console.log(`\n${results.length} files, ${new Set(results.map(hashOf)).size} different ones`);
for (const [k, v] of [...count].sort((a, b) => b[1].files - a[1].files)) console.log(`${String(v.files).padStart(4)} ${`(${v.different.size})`.padStart(5)}  ${k}`);
const older = results.filter((r) => r.facts && !r.facts.as3 && r.version);
console.log(`older code or none: ${older.length}; writing a path out (TargetPath or _target): ${older.filter((r) => r.writesPaths).length}; naming a _level: ${older.filter((r) => r.facts.levelStrings).length}`);
