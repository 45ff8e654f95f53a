// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: an ActionScript 3 movie whose document class loads an older
// ActionScript movie carried in the file as binary data, with Loader.loadBytes. Writes inner.swf
// (12 fps, three colours, traces "old frame n") and host.swf (24 fps, six frames) in the current
// folder; play both with the player harness and compare traces and pictures.
//   node tests/player/experiments/avm1_in_as3_host.mjs [stop]
// The bytecode: class Host extends MovieClip { function Host() { var l = new Loader();
// addChild(l); l.loadBytes(new Movie0()); } } and class Movie0 extends ByteArray {}, Movie0 bound
// by SymbolClass to the DefineBinaryData that holds the movie, Host to the main timeline.
import fs from "node:fs";
import { makeSwf } from "../env.mjs";
class Bytes {
    constructor() { this.parts = []; }
    u8(...v) { this.parts.push(Buffer.from(v)); return this; }
    u16(v) { const b = Buffer.alloc(2); b.writeUInt16LE(v); this.parts.push(b); return this; }
    u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); return this; }
    u30(v) { do { let byte = v & 0x7f; v >>>= 7; if (v) byte |= 0x80; this.parts.push(Buffer.from([byte])); } while (v); return this; }
    str(s) { const b = Buffer.from(s, "utf8"); this.u30(b.length); this.parts.push(b); return this; }
    raw(b) { this.parts.push(Buffer.from(b)); return this; }
    get buffer() { return Buffer.concat(this.parts); }
}
function abc() {
    const strings = ["", "flash.display", "MovieClip", "Host", "flash.utils", "ByteArray", "Movie0", "Loader", "addChild", "loadBytes"];
    const S = (s) => strings.indexOf(s) + 1;
    const a = new Bytes().u16(16).u16(46);
    a.u30(0).u30(0).u30(0);
    a.u30(strings.length + 1); strings.forEach((s) => a.str(s));
    a.u30(4).u8(0x16).u30(S("")).u8(0x16).u30(S("flash.display")).u8(0x16).u30(S("flash.utils"));
    a.u30(0);
    const mn = [[1, "Host"], [2, "MovieClip"], [1, "Movie0"], [3, "ByteArray"], [2, "Loader"], [1, "addChild"], [1, "loadBytes"]];
    const M = (n) => mn.findIndex(([, s]) => s === n) + 1;
    a.u30(mn.length + 1); for (const [ns, n] of mn) a.u8(0x07).u30(ns).u30(S(n));
    a.u30(5); for (let i = 0; i < 5; i++) a.u30(0).u30(0).u30(0).u8(0);
    a.u30(0);
    a.u30(2);
    a.u30(M("Host")).u30(M("MovieClip")).u8(0x01).u30(0).u30(1).u30(0);
    a.u30(M("Movie0")).u30(M("ByteArray")).u8(0x01).u30(0).u30(3).u30(0);
    a.u30(2).u30(0); a.u30(4).u30(0);
    a.u30(1).u30(0).u30(2).u30(M("Host")).u8(4).u30(1).u30(0).u30(M("Movie0")).u8(4).u30(2).u30(1);
    const bodies = [
        [0, 2, 1, [0xd0, 0x30, 0xd0, 0x60, M("MovieClip"), 0x58, 0, 0x68, M("Host"), 0xd0, 0x60, M("ByteArray"), 0x58, 1, 0x68, M("Movie0"), 0x47]],
        [1, 3, 2, [0xd0, 0x30, 0xd0, 0x49, 0, 0x5d, M("Loader"), 0x4a, M("Loader"), 0, 0xd5, 0xd0, 0xd1, 0x4f, M("addChild"), 1,
            0xd1, 0x5d, M("Movie0"), 0x4a, M("Movie0"), 0, 0x4f, M("loadBytes"), 1, 0x47]],
        [2, 1, 1, [0xd0, 0x30, 0x47]],
        [3, 1, 1, [0xd0, 0x30, 0xd0, 0x49, 0, 0x47]],
        [4, 1, 1, [0xd0, 0x30, 0x47]],
    ];
    a.u30(bodies.length);
    for (const [m, stack, locals, code] of bodies) {
        a.u30(m).u30(stack).u30(locals).u30(0).u30(1);
        a.u30(code.length).raw(code).u30(0).u30(0);
    }
    return a.buffer;
}
const tag = (code, body) => Buffer.concat([new Bytes().u16((code << 6) | 0x3f).u32(body.length).buffer, body]);
const inner = makeSwf({ fps: 12, colors: ["ff0000", "00ff00", "0000ff"], label: "old", version: 8, stop: process.argv[2] === "stop" });
fs.writeFileSync("inner.swf", inner);
const hostFrames = 6;
const base = makeSwf({ fps: 24, colors: ["ffffff"], label: "host", version: 10 });
const rectBytes = Math.ceil((5 + 4 * (base[8] >> 3)) / 8), tagsAt = 8 + rectBytes + 4;
const head = Buffer.from(base.subarray(0, tagsAt));
head.writeUInt16LE(hostFrames, tagsAt - 2);
const tags = [
    tag(69, new Bytes().u32(0x08).buffer),
    tag(9, Buffer.from([255, 255, 255])),
    tag(87, new Bytes().u16(1).u32(0).raw(inner).buffer),
    tag(82, new Bytes().u32(1).u8(0).raw(abc()).buffer),
    tag(76, new Bytes().u16(2).u16(0).raw(Buffer.from("Host\0")).u16(1).raw(Buffer.from("Movie0\0")).buffer),
    ...Array(hostFrames).fill(tag(1, Buffer.alloc(0))),
    Buffer.from([0, 0]),
];
const out = Buffer.concat([head, ...tags]);
out.writeUInt32LE(out.length, 4);
fs.writeFileSync("host.swf", out);
