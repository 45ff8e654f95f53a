// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs made by a real producer of SWF files, ffmpeg, at test time: Motion-JPEG video (one
// picture a frame, each redefining the same character), single JPEG stills, Sorenson video, and
// MP3 streaming sound with and without video. Also what the sound cases read of a file: each
// timeline's sound stream head and blocks, and which named clip the main timeline shows when.
//
// ffmpeg's files carry its own habits: a Motion-JPEG file declares 0 frames in its header, a
// file of sound alone declares 6000 frames and a length it does not have; the tag stream is what
// counts.
import { execFile, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { readSwf, spriteTags } from "./avm1swf.mjs";

const ffmpeg = process.env.FFMPEG || "ffmpeg";

// Why ffmpeg cannot make the inputs here, or null.
export const ffmpegMissing = (() => {
    let encoders;
    try {
        encoders = execFileSync(ffmpeg, ["-hide_banner", "-encoders"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    } catch {
        return `no ffmpeg (${ffmpeg}; scripts/playback.sh installs it with apt)`;
    }
    for (const e of ["mjpeg", "flv", "libmp3lame"])
        if (!new RegExp(`^ \\S+ ${e} `, "m").test(encoders)) return `${ffmpeg} has no ${e} encoder`;
    return null;
})();

// The inputs, by name: lavfi sources (a test pattern, colour bars, a sine tone) encoded into SWF.
export const FFMPEG_INPUTS = {
    "mjpeg-testsrc": { video: "testsrc=size=320x240:rate=12", vcodec: "mjpeg", seconds: 0.5 },
    "still-bars": { video: "smptebars=size=320x240:rate=12", vcodec: "mjpeg", frames: 1 },
    "still-pattern": { video: "testsrc2=size=320x240:rate=12", vcodec: "mjpeg", frames: 1 },
    "video-only": { video: "testsrc2=size=320x240:rate=12", vcodec: "flv", seconds: 0.5 },
    "video-only-24fps": { video: "testsrc=size=320x240:rate=24", vcodec: "flv", seconds: 0.5 },
    "sound-22k-mono-160x120-12fps": { video: "testsrc=size=160x120:rate=12", vcodec: "flv", audio: { rate: 22050, channels: 1 }, seconds: 1 },
    "sound-44k-stereo-320x240-24fps": { video: "testsrc2=size=320x240:rate=24", vcodec: "flv", audio: { rate: 44100, channels: 2 }, seconds: 1 },
    "sound-only-11k-mono": { audio: { rate: 11025, channels: 1 }, seconds: 1 },
};

// Writes the named input into DIR (once per folder) and gives its path.
export async function ffmpegInput(dir, name) {
    const spec = FFMPEG_INPUTS[name];
    const file = path.join(dir, `${name}.swf`);
    if (fs.existsSync(file)) return file;
    const args = ["-hide_banner", "-loglevel", "error", "-y"];
    if (spec.video) args.push("-f", "lavfi", "-i", spec.video);
    if (spec.audio) args.push("-f", "lavfi", "-i", `sine=frequency=440:sample_rate=${spec.audio.rate}`);
    if (spec.seconds) args.push("-t", String(spec.seconds));
    if (spec.frames) args.push("-frames:v", String(spec.frames));
    if (spec.video) args.push("-c:v", spec.vcodec, ...(spec.vcodec === "mjpeg" ? ["-q:v", "3"] : []));
    if (spec.audio) args.push("-c:a", "libmp3lame", "-ar", String(spec.audio.rate), "-ac", String(spec.audio.channels));
    args.push("-f", "swf", file);
    await new Promise((resolve, reject) => execFile(ffmpeg, args, (error, _out, stderr) =>
        (error ? reject(new Error(`ffmpeg ${args.join(" ")}: ${stderr || error.message}`)) : resolve())));
    return file;
}

const RATES = [5512, 11025, 22050, 44100];
const FORMATS = { 0: "uncompressed", 1: "ADPCM", 2: "MP3", 3: "uncompressed little-endian", 6: "Nellymoser", 11: "Speex" };

// SoundStreamHead / SoundStreamHead2: the stream's format as the player reads it.
function streamHead(code, body) {
    const b = body[1];
    return {
        tag: code === 18 ? "SoundStreamHead" : "SoundStreamHead2",
        format: FORMATS[b >> 4] ?? `format ${b >> 4}`, rate: RATES[(b >> 2) & 3], bits: b & 2 ? 16 : 8,
        channels: b & 1 ? 2 : 1, samplesPerFrame: body.readUInt16LE(2),
    };
}

// One timeline's sound: its head (or null), the count of its blocks and of its frames.
function soundOf(tags) {
    const heads = tags.filter((t) => t.code === 18 || t.code === 45);
    return {
        heads: heads.map((t) => streamHead(t.code, t.body)),
        blocks: tags.filter((t) => t.code === 19).length,
        frames: tags.filter((t) => t.code === 1).length,
    };
}

class BitReader {
    constructor(bytes, at) { Object.assign(this, { bytes, at, bit: 0 }); }
    u(n) {
        let v = 0;
        for (let i = 0; i < n; i++) {
            v = v * 2 + ((this.bytes[this.at] >> (7 - this.bit)) & 1);
            if (++this.bit === 8) (this.bit = 0), this.at++;
        }
        return v;
    }
    align() { if (this.bit) (this.bit = 0), this.at++; return this.at; }
}

function skipMatrix(r) {
    if (r.u(1)) r.u(r.u(5) * 2);
    if (r.u(1)) r.u(r.u(5) * 2);
    r.u(r.u(5) * 2);
}
function skipColorTransform(r) {
    const add = r.u(1), mult = r.u(1), n = r.u(4);
    r.u(n * 4 * (add + mult));
}
const cstring = (bytes, at) => {
    const end = bytes.indexOf(0, at);
    return { text: bytes.subarray(at, end).toString("utf8"), next: end + 1 };
};

// A PlaceObject2/3: { depth, move, id, name }.
function placement(code, body) {
    const f1 = body[0], f2 = code === 70 ? body[1] : 0;
    let at = code === 70 ? 2 : 1;
    const depth = body.readUInt16LE(at);
    at += 2;
    if (code === 70 && (f2 & 0x08 || (f2 & 0x10 && f1 & 0x02))) at = cstring(body, at).next;  // class name
    let id;
    if (f1 & 0x02) (id = body.readUInt16LE(at)), (at += 2);
    const r = new BitReader(body, at);
    if (f1 & 0x04) (skipMatrix(r), r.align());
    if (f1 & 0x08) (skipColorTransform(r), r.align());
    at = r.at;
    if (f1 & 0x10) at += 2;
    const name = f1 & 0x20 ? cstring(body, at).text : undefined;
    return { depth, move: !!(f1 & 0x01), id, name };
}

// The file's main timeline and clips: { main: sound, clips: Map(id -> sound), shown: [frame ->
// Map(name -> clip id)] } where shown lists, per frame of the main timeline, its named objects.
export function soundStructure(file) {
    const { tags } = readSwf(fs.readFileSync(file));
    const clips = new Map();
    for (const t of tags) if (t.code === 39) clips.set(t.body.readUInt16LE(0), soundOf(spriteTags(t.body)));
    const depths = new Map(), shown = [];
    for (const t of tags) {
        if (t.code === 26 || t.code === 70) {
            const p = placement(t.code, t.body);
            const was = depths.get(p.depth);
            if (p.move && was) depths.set(p.depth, { id: p.id ?? was.id, name: p.name ?? was.name });
            else depths.set(p.depth, { id: p.id, name: p.name });
        } else if (t.code === 28) depths.delete(t.body.readUInt16LE(0));
        else if (t.code === 5) depths.delete(t.body.readUInt16LE(2));
        else if (t.code === 1) shown.push(new Map([...depths.values()].filter((o) => o.name).map((o) => [o.name, o.id])));
    }
    return { main: soundOf(tags), clips, shown };
}
