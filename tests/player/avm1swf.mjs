// SPDX-License-Identifier: GPL-3.0-or-later
// Older-ActionScript (AVM1) test movies built here, and a reader of any SWF file's tags. A movie
// is a list of frames; each frame draws solid rectangles (the previous frame's go), may place
// named clips, carry a label and run actions. Clips (sprites) are defined in frame 1, ahead of
// its actions, with their own rectangles, actions, export name and initialisation actions.
// What a movie does is seen in what it traces; what it draws, in the picture of each frame.
import zlib from "node:zlib";

class Bits {
    constructor() { this.bytes = []; this.cur = 0; this.n = 0; }
    put(value, nbits) {
        for (let i = nbits - 1; i >= 0; i--) {
            this.cur = (this.cur << 1) | ((value >>> i) & 1);
            if (++this.n === 8) { this.bytes.push(this.cur); this.cur = 0; this.n = 0; }
        }
    }
    align() { if (this.n) this.put(0, 8 - this.n); return Buffer.from(this.bytes); }
}

const bitsFor = (...vals) => Math.max(1, ...vals.map((v) => (v < 0 ? (~v).toString(2).length : v.toString(2).length) + 1));
const u16 = (v) => { const b = Buffer.alloc(2); b.writeUInt16LE(v); return b; };
const s16 = (v) => { const b = Buffer.alloc(2); b.writeInt16LE(v); return b; };
const cstr = (s) => Buffer.concat([Buffer.from(s, "utf8"), Buffer.from([0])]);
const rgb = (hex) => Buffer.from([0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)));

function rect(x0, x1, y0, y1) {
    const b = new Bits(), n = bitsFor(x0, x1, y0, y1);
    b.put(n, 5);
    for (const v of [x0, x1, y0, y1]) b.put(v, n);
    return b.align();
}

// A tag with a long header where the format asks for one (DefineBitsLossless and the like do
// not occur here) or the body needs it.
export function tag(code, body = Buffer.alloc(0)) {
    if (body.length < 63) return Buffer.concat([u16((code << 6) | body.length), body]);
    const h = Buffer.alloc(6);
    h.writeUInt16LE((code << 6) | 0x3f);
    h.writeUInt32LE(body.length, 2);
    return Buffer.concat([h, body]);
}

// DefineShape: a solid rectangle at (x, y), w x h, in pixels.
export function defineRect(id, { color, x = 0, y = 0, w, h }) {
    [x, y, w, h] = [x, y, w, h].map((v) => Math.round(v * 20));
    const b = new Bits();
    b.put(1, 4); b.put(0, 4);                                   // one fill style bit, no line bits
    const m = bitsFor(x, y);
    b.put(0, 1); b.put(0b00011, 5);                             // style change: fill style 0, move to
    b.put(m, 5); b.put(x, m); b.put(y, m); b.put(1, 1);
    for (const [dx, dy] of [[w, 0], [0, h], [-w, 0], [0, -h]]) {
        const n = bitsFor(dx, dy);
        b.put(1, 1); b.put(1, 1); b.put(n - 2, 4); b.put(1, 1); b.put(dx, n); b.put(dy, n);
    }
    b.put(0, 6);
    return tag(2, Buffer.concat([u16(id), rect(x, x + w, y, y + h), Buffer.from([1, 0x00]), rgb(color), Buffer.from([0]), b.align()]));
}

// clipActions: [{ events, actions }], events the 32-bit flags of version 6 on (2: enterFrame).
export const placeObject2 = ({ depth, id, name, clipActions }) => tag(26, Buffer.concat([
    Buffer.from([(id !== undefined ? 0x02 : 0) | (name !== undefined ? 0x20 : 0) | (clipActions ? 0x80 : 0)]), u16(depth),
    ...(id !== undefined ? [u16(id)] : []), ...(name !== undefined ? [cstr(name)] : []),
    ...(clipActions ? [clipActionList(clipActions)] : [])]));
function clipActionList(list) {
    const u32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v); return b; };
    const records = list.map(({ events, actions }) => {
        const code = Buffer.concat([...actions, Buffer.from([0])]);
        return Buffer.concat([u32(events), u32(code.length), code]);
    });
    return Buffer.concat([u16(0), u32(list.reduce((all, r) => all | r.events, 0)), ...records, u32(0)]);
}
const removeObject2 = (depth) => tag(28, u16(depth));
const doAction = (actions) => tag(12, Buffer.concat([...actions, Buffer.from([0])]));
const showFrame = () => tag(1);

// Actions, each a Buffer. Values pushed: strings, integers, booleans, null.
const action = (code, body) => (body ? Buffer.concat([Buffer.from([code]), u16(body.length), body]) : Buffer.from([code]));
export const A = {
    push: (...values) => action(0x96, Buffer.concat(values.map((v) => {
        if (typeof v === "string") return Buffer.concat([Buffer.from([0]), cstr(v)]);
        if (typeof v === "boolean") return Buffer.from([5, v ? 1 : 0]);
        if (v === null) return Buffer.from([2]);
        const b = Buffer.alloc(5); b[0] = 7; b.writeInt32LE(v, 1); return b;
    }))),
    getVariable: action(0x1c), setVariable: action(0x1d), getMember: action(0x4e), setMember: action(0x4f),
    add2: action(0x47), subtract: action(0x0b), typeOf: action(0x44), newMethod: action(0x53), callMethod: action(0x52), callFunction: action(0x3d), newObject: action(0x40), pop: action(0x17),
    extends: action(0x69), instanceOf: action(0x54),
    trace: action(0x26), play: action(0x06), stop: action(0x07), bitURShift: action(0x65),
    gotoFrame: (frame) => action(0x81, u16(frame - 1)),      // frame numbered from 1
    gotoLabel: (label) => action(0x8c, cstr(label)),
    ifTrue: (skip) => action(0x9d, s16(skip)),
    // An anonymous function of no parameters: it is left on the stack.
    func: (body) => {
        const code = Buffer.concat(body);
        return Buffer.concat([action(0x9b, Buffer.concat([cstr(""), u16(0), u16(code.length)])), code]);
    },
    // The same with named parameters.
    funcOf: (params, body) => {
        const code = Buffer.concat(body);
        return Buffer.concat([action(0x9b, Buffer.concat([cstr(""), u16(params.length), ...params.map(cstr), u16(code.length)])), code]);
    },
    // The same as DefineFunction2 with preloading flags (this 0x01, _root 0x40, _global 0x100 among
    // them) and `registers` registers: the preloaded values take registers 1, 2, ... in order.
    func2: (flags, registers, body) => {
        const code = Buffer.concat(body);
        return Buffer.concat([action(0x8e, Buffer.concat([cstr(""), u16(0), Buffer.from([registers]), u16(flags), u16(code.length)])), code]);
    },
    pushRegister: (r) => action(0x96, Buffer.from([4, r])),
};

// trace(parts joined): each part a string, or { get: "path" } for a variable's value.
export function traceOf(...parts) {
    const value = (p) => (typeof p === "string" ? [A.push(p)] : [A.push(p.get), A.getVariable]);
    const out = value(parts[0]);
    for (const p of parts.slice(1)) out.push(...value(p), A.add2);
    return [...out, A.trace];
}

// path.name = value (path "" for the current timeline: a plain variable).
export const setVariable = (where, value) => [A.push(where, value), A.setVariable];

// target.method(args...) with its result dropped; target is a variable path such as "this".
export const callMethod = (target, method, ...args) =>
    [A.push(...[...args].reverse(), args.length, target), A.getVariable, A.push(method), A.callMethod, A.pop];

// The way an ActionScript 2 compiler registers a class: in the initialisation actions of a clip
// exported as "__Packages.<name>", once, the first registration winning:
//   if (!_global.<name>) { _global.<name> = function () {}; _global.<name>.prototype.<method> = function () { <body> } }
export function registerClass(name, method, body) {
    const define = Buffer.concat([
        A.push("_global"), A.getVariable, A.push(name), A.func([]), A.setMember,
        A.push("_global"), A.getVariable, A.push(name), A.getMember, A.push("prototype"), A.getMember,
        A.push(method), A.func(body), A.setMember,
    ]);
    return [A.push("_global"), A.getVariable, A.push(name), A.getMember, A.ifTrue(define.length), define];
}

// The same for a class of any name, "Name" or "pkg.Name", with methods { name: body } and
// optionally a superclass (a class name too), as the compiler registers it: the packages first,
// each once (_global.pkg = new Object()), then the class once, extending its superclass:
//   if (!_global.pkg.Name) { _global.pkg.Name = function () {}; pkg.Name extends Super; _global.pkg.Name.prototype.<method> = ... }
export function registerClassNamed(qualified, methods, superclass) {
    const parts = qualified.split(".");
    const path = (names, head = [A.push("_global"), A.getVariable]) => [...head, ...names.flatMap((n) => [A.push(n), A.getMember])];
    const asVariable = (names) => [A.push(names[0]), A.getVariable, ...names.slice(1).flatMap((n) => [A.push(n), A.getMember])];
    const out = [];
    for (let k = 1; k < parts.length; k++) {
        const make = Buffer.concat([...path(parts.slice(0, k - 1)), A.push(parts[k - 1], 0, "Object"), A.newObject, A.setMember]);
        out.push(...path(parts.slice(0, k)), A.ifTrue(make.length), make);
    }
    const define = Buffer.concat([
        ...path(parts.slice(0, -1)), A.push(parts.at(-1)), A.func([]), A.setMember,
        ...(superclass ? [...asVariable(parts), ...asVariable(superclass.split(".")), A.extends] : []),
        ...Object.entries(methods).flatMap(([method, body]) => [...path(parts), A.push("prototype"), A.getMember, A.push(method), A.func(body), A.setMember]),
    ]);
    out.push(...path(parts), A.ifTrue(define.length), define);
    return out;
}

// new <name>().<method>() with its result dropped.
export const callNew = (name, method) => [A.push(0, 0, name), A.newObject, A.push(method), A.callMethod, A.pop];

// The movie. frames: [{ rects, actions, label, place: [{ sprite, name, depth, clipActions }] }];
// sprites: [{ name, rects, actions, exportAs, initActions }] referred to by name; extraTags: whole
// tags put in frame 1 after the sprites (their character IDs from 200 up are free).
export function makeAvm1Swf({ width = 200, height = 150, fps = 12, background = "ffffff", version = 8, sprites = [], extraTags = [], frames }) {
    const tags = [tag(9, rgb(background))];
    let nextId = 1;
    const spriteIds = new Map();
    const frame1 = [];
    for (const s of sprites) {
        const shapes = (s.rects ?? []).map((r) => ({ id: nextId++, r }));
        const id = nextId++;
        spriteIds.set(s.name, id);
        frame1.push(...shapes.map(({ id: shapeId, r }) => defineRect(shapeId, r)));
        const inner = [...shapes.map(({ id: shapeId }, i) => placeObject2({ depth: i + 1, id: shapeId })),
            ...(s.actions ? [doAction(s.actions)] : []), showFrame(), tag(0)];
        frame1.push(tag(39, Buffer.concat([u16(id), u16(1), ...inner])));
        if (s.exportAs) frame1.push(tag(56, Buffer.concat([u16(1), u16(id), cstr(s.exportAs)])));
        if (s.initActions) frame1.push(tag(59, Buffer.concat([u16(id), ...s.initActions, Buffer.from([0])])));
    }
    frame1.push(...extraTags);
    let shown = 0;  // rectangles on the stage, at depths 1..shown
    const placed = new Set();
    frames.forEach((f, i) => {
        if (i === 0) tags.push(...frame1);
        for (let d = 1; d <= shown; d++) tags.push(removeObject2(d));
        const rects = f.rects ?? [];
        rects.forEach((r, k) => {
            const id = nextId++;
            tags.push(defineRect(id, r), placeObject2({ depth: k + 1, id }));
        });
        shown = rects.length;
        for (const p of f.place ?? []) {
            if (placed.has(p.depth)) tags.push(removeObject2(p.depth));
            placed.add(p.depth);
            tags.push(placeObject2({ depth: p.depth, id: spriteIds.get(p.sprite), name: p.name, clipActions: p.clipActions }));
        }
        tags.push(...(f.placeTags ?? []));
        if (f.label) tags.push(tag(43, cstr(f.label)));
        if (f.actions) tags.push(doAction(f.actions));
        tags.push(showFrame());
    });
    tags.push(tag(0));
    const rate = Math.round(fps * 256);
    const body = Buffer.concat([rect(0, width * 20, 0, height * 20), Buffer.from([rate & 0xff, rate >> 8]), u16(frames.length), ...tags]);
    const head = Buffer.from([0x46, 0x57, 0x53, version, 0, 0, 0, 0]);
    head.writeUInt32LE(8 + body.length, 4);
    return Buffer.concat([head, body]);
}

// The uncompressed bytes of a SWF file (FWS or CWS) and where its tags start.
export function readSwf(bytes) {
    const sig = bytes.subarray(0, 3).toString("latin1");
    if (sig === "CWS") bytes = Buffer.concat([Buffer.from("FWS"), bytes.subarray(3, 8), zlib.inflateSync(bytes.subarray(8))]);
    else if (sig !== "FWS") throw new Error(`not a SWF file this reader takes: ${JSON.stringify(sig)}`);
    const nbits = bytes[8] >> 3;
    const tagsAt = 8 + Math.ceil((5 + 4 * nbits) / 8) + 4;
    return { bytes, tagsAt, tags: readTags(bytes, tagsAt, bytes.length) };
}

// The tags between two offsets: { code, body }, up to and without the End tag.
export function readTags(bytes, from, to) {
    const tags = [];
    for (let at = from; at + 2 <= to;) {
        const head = bytes.readUInt16LE(at);
        let length = head & 0x3f;
        at += 2;
        if (length === 0x3f) { length = bytes.readUInt32LE(at); at += 4; }
        const code = head >> 6;
        if (code === 0) break;
        tags.push({ code, body: bytes.subarray(at, at + length) });
        at += length;
    }
    return tags;
}

// The tags of a clip (DefineSprite body).
export const spriteTags = (body) => readTags(body, 4, body.length);

// Writes a file of the given header (the bytes before the tags, e.g. from readSwf) and tags
// ({ code, body } or whole tags made by tag()).
export function writeSwf(header, tags) {
    const out = Buffer.concat([header, ...tags.map((t) => (Buffer.isBuffer(t) ? t : tag(t.code, t.body))), tag(0)]);
    out.writeUInt32LE(out.length, 4);
    return out;
}

// The movies the join's cases use. Each takes { label, colors, at: [x, y, w, h] }: frame n draws
// a rectangle of colour n at `at` and traces "<label> frame n"; what else it does is in its name.
const framesOf = ({ label, colors, at }, extra = {}) => colors.map((color, i) => ({
    rects: [{ color, x: at[0], y: at[1], w: at[2], h: at[3] }],
    actions: [...traceOf(`${label} frame ${i + 1}`), ...(extra[i + 1] ?? [])],
}));
const beside = ([x, y, w, h]) => ({ x: x + w + 5, y, w: Math.max(10, w / 2), h: Math.max(10, h / 2) });

// DefineFont2 of one glyph, a square of 800 of the 1024 units standing on the baseline,
// for the character `glyph`; and an edit text field that shows `text` in it.
export function fontOfOneGlyph(id, name, glyph) {
    const b = new Bits();
    b.put(1, 4); b.put(0, 4);
    const m = bitsFor(0, -800);
    b.put(0, 1); b.put(0b00011, 5); b.put(m, 5); b.put(0, m); b.put(-800, m); b.put(1, 1);
    for (const [dx, dy] of [[800, 0], [0, 800], [-800, 0], [0, -800]]) {
        const n = bitsFor(dx, dy);
        b.put(1, 1); b.put(1, 1); b.put(n - 2, 4); b.put(1, 1); b.put(dx, n); b.put(dy, n);
    }
    b.put(0, 6);
    const shape = b.align();
    const nameBytes = Buffer.from(name, "latin1");
    return tag(48, Buffer.concat([u16(id), Buffer.from([0x80 | 0x04, 0, nameBytes.length]), nameBytes, u16(1),
        u16(4), u16(4 + shape.length), shape, u16(glyph.charCodeAt(0)),  // offset table, code table offset
        u16(900), u16(124), u16(0), u16(1024), rect(0, 800, -800, 0), u16(0)]));  // layout: ascent, descent, leading, advance, bounds, no kerning
}
function textField(id, fontId, text, color, [x, y, w, h]) {
    return tag(37, Buffer.concat([u16(id), rect(x * 20, (x + w) * 20, y * 20, (y + h) * 20),
        Buffer.from([0x80 | 0x08 | 0x04 | 0x01, 0x10 | 0x01]), u16(fontId), u16(h * 20), rgb(color), Buffer.from([255]),
        cstr(""), cstr(text)]));
}

// DefineButton2 `id` that shows shape `shapeId` in every state (and is hit there), with actions
// on conditions: [{ cond, actions }], cond as BUTTON_COND (press 0x0004, release 0x0008, a
// key press of code k: k << 9).
export function defineButton2(id, shapeId, conditions) {
    const record = Buffer.concat([Buffer.from([0x0f]), u16(shapeId), u16(1), Buffer.from([0x00, 0x00])]); // every state, depth 1, no matrix, no colour change
    const actions = conditions.map(({ cond, actions: code }, i) => {
        const body = Buffer.concat([u16(cond), ...code, Buffer.from([0])]);
        return Buffer.concat([u16(i === conditions.length - 1 ? 0 : body.length + 2), body]);
    });
    const records = Buffer.concat([record, Buffer.from([0])]);
    return tag(34, Buffer.concat([u16(id), Buffer.from([0]), u16(actions.length ? records.length + 2 : 0), records, ...actions]));
}
export const BUTTON = { press: 0x0004, release: 0x0008, key: (code) => code << 9 };

// name.member = function (params) { body } (name a variable path such as "_root" or "b1").
const setHandler = (name, member, body, params = []) => [A.push(name), A.getVariable, A.push(member), A.funcOf(params, body), A.setMember];
// A listener object `name` of the given handlers, added to `source` (Key, Mouse, Selection).
const listener = (name, source, handlers) => [A.push(name, 0, "Object"), A.newObject, A.setVariable,
    ...Object.entries(handlers).flatMap(([member, { body, params }]) => setHandler(name, member, body, params)),
    A.push(name), A.getVariable, A.push(1, source), A.getVariable, A.push("addListener"), A.callMethod, A.pop];
// trace(label + what + value) where value is pushed by `value`.
const traceValue = (text, value) => [A.push(text), ...value, A.add2, A.trace];

export const MOVIES = {
    plain: (o) => ({ frames: framesOf(o) }),
    // stop() in its last frame: alone it holds that frame.
    stopAtEnd: (o) => ({ frames: framesOf(o, { [o.colors.length]: [A.stop] }) }),
    // gotoAndPlay(3) in frame 1: it never shows frames 1 and 2.
    gotoNumber: (o) => ({ frames: framesOf(o, { 1: [A.gotoFrame(3), A.play] }) }),
    // gotoAndPlay(o.target) in frame 1, the label on frame o.labelAt.
    gotoLabel: (o) => {
        const frames = framesOf(o, { 1: [A.gotoLabel(o.target), A.play] });
        frames[o.labelAt - 1].label = o.target;
        return { frames };
    },
    // _root.x = label; trace(label + " sees " + x): x is the movie's own, when _root is the movie.
    rootVariable: (o) => ({ frames: framesOf(o, { 1: [A.push("_root"), A.getVariable, A.push("x", o.label), A.setMember,
        ...traceOf(`${o.label} sees `, { get: "x" })] }) }),
    // _root.say = function () { trace(label + " helper") }; say(): a helper put on _root and called
    // from the timeline by its plain name, found where _root is the movie's own timeline.
    rootHelper: (o) => ({ frames: framesOf(o, { 1: [A.push("_root"), A.getVariable, A.push("say"), A.func(traceOf(`${o.label} helper`)), A.setMember,
        A.push(0, "say"), A.callFunction, A.pop] }) }),
    // A clip named clip1; "/clip1:var" = label; trace(label + " slash " + clip1:var).
    slashPath: (o) => {
        const frames = framesOf(o, { 1: [...setVariable("/clip1:var", o.label), ...traceOf(`${o.label} slash `, { get: "clip1:var" })] });
        frames[0].place = [{ sprite: "clip1", name: "clip1", depth: 20 }];
        return { sprites: [{ name: "clip1", rects: [{ color: o.clipColor, ...beside(o.at) }] }], frames };
    },
    // _root.x = label, then through _level0 (its own root, alone): trace(label + " level0 sees " +
    // _level0.x), and a path into its clip: _level0.clip1.v = label; trace(... + _level0.clip1.v).
    level0Path: (o) => {
        const frames = framesOf(o, { 1: [A.push("_root"), A.getVariable, A.push("x", o.label), A.setMember,
            ...traceOf(`${o.label} level0 sees `, { get: "_level0.x" }),
            ...setVariable("_level0.clip1.v", o.label), ...traceOf(`${o.label} level0 clip sees `, { get: "_level0.clip1.v" })] });
        frames[0].place = [{ sprite: "clip1", name: "clip1", depth: 20 }];
        return { sprites: [{ name: "clip1", rects: [{ color: o.clipColor, ...beside(o.at) }] }], frames };
    },
    // attachMovie(o.linkage, "t1", 10) of its clip exported as o.linkage, which draws in
    // o.clipColor and traces "<label> attached clip".
    attach: (o) => ({
        sprites: [{ name: "thing", exportAs: o.linkage, rects: [{ color: o.clipColor, ...beside(o.at) }], actions: traceOf(`${o.label} attached clip`) }],
        frames: framesOf(o, { 1: callMethod("this", "attachMovie", o.linkage, "t1", 10) }),
    }),
    // The same from the load event of a clip placed in frame 1: this.attachMovie(o.linkage, "t1", 10).
    attachFromClipEvent: (o) => {
        const frames = framesOf(o);
        frames[0].place = [{ sprite: "holder", name: "holder", depth: 20, clipActions: [{ events: 0x01, actions: callMethod("this", "attachMovie", o.linkage, "t1", 10) }] }];
        return { sprites: [{ name: "thing", exportAs: o.linkage, rects: [{ color: o.clipColor, ...beside(o.at) }], actions: traceOf(`${o.label} attached clip`) },
            { name: "holder" }], frames };
    },
    // An ActionScript 2 class o.className registered from a clip exported as
    // "__Packages.<className>"; frame 1 runs new <className>().hello(), which traces "<label> hello".
    classOfItsOwn: (o) => ({
        sprites: [{ name: "class", exportAs: `__Packages.${o.className}`, initActions: registerClass(o.className, "hello", traceOf(`${o.label} hello`)) }],
        frames: framesOf(o, { 1: callNew(o.className, "hello") }),
    }),
    // ActionScript 2 classes o.classes ([{ name: "Name" or "pkg.Name", superclass }]), each registered
    // from a clip exported as "__Packages.<name>" in the order given. Each has a method hello that
    // traces "<label> <name> hello", a class without a superclass also base, tracing "<label>
    // <name> base"; frame 1 runs new <name>().hello() for each, and for a subclass also base()
    // (its superclass's) and traces "<label> <name> instanceof <superclass> <true or false>".
    // With o.probe, also a class Probe, the same in every movie, whose method attaches the clip
    // exported as "thing" (o.clipColor, tracing "<label> attached clip") to _root and traces what
    // _root.createTextField returns (the field from version 8 on): frame 1 runs it. With
    // o.attaches, frame 1 attaches that clip itself: this.attachMovie("thing", "t1", 10).
    classes: (o) => {
        const newOf = (name) => {
            const parts = name.split(".");
            if (parts.length === 1) return [A.push(0, name), A.newObject];
            return [A.push(0), ...get(parts.slice(0, -1).join(".")), A.push(parts.at(-1)), A.newMethod];
        };
        const call = (name, method) => [...newOf(name), A.push(method), A.callMethod, A.pop];
        const get = (name) => name.split(".").flatMap((n, k) => (k ? [A.push(n), A.getMember] : [A.push(n), A.getVariable]));
        const sprites = o.classes.map(({ name, superclass }) => ({ name: `class ${name}`, exportAs: `__Packages.${name}`,
            initActions: registerClassNamed(name, { hello: traceOf(`${o.label} ${name} hello`), ...(superclass ? {} : { base: traceOf(`${o.label} ${name} base`) }) }, superclass) }));
        const code = o.classes.flatMap(({ name, superclass }) => [...call(name, "hello"), ...(superclass ? [...call(name, "base"),
            A.push(`${o.label} ${name} instanceof ${superclass} `), ...newOf(name), ...get(superclass), A.instanceOf, A.add2, A.trace] : [])]);
        // The clip is exported ahead of the classes, whose names may end in its linkage name.
        if (o.probe || o.attaches)
            sprites.unshift({ name: "thing", exportAs: "thing", rects: [{ color: o.clipColor, ...beside(o.at) }], actions: traceOf(`${o.label} attached clip`) });
        if (o.attaches) code.push(...callMethod("this", "attachMovie", "thing", "t1", 10));
        if (o.probe) {
            const root = [A.push("_root"), A.getVariable];
            const probe = [A.push(10, "t1", "thing", 3), ...root, A.push("attachMovie"), A.callMethod, A.pop,
                A.push("probe new text field "), A.push(1, 1, 0, 0, 50, "made", 6), ...root, A.push("createTextField"), A.callMethod, A.typeOf, A.add2, A.trace];
            sprites.push({ name: "class Probe", exportAs: "__Packages.Probe", initActions: registerClassNamed("Probe", { probe }) });
            code.push(...call("Probe", "probe"));
        }
        return { sprites, frames: framesOf(o, { 1: code }) };
    },
    // An ActionScript 2 class Rooted, registered in initialisation code, whose method show reads
    // _root.x, calls _root.say() and attaches the clip exported as "thing" (o.clipColor, tracing
    // "<label> attached clip") to _root at depth 10: frame 1 sets _root.x = label and _root.say =
    // function () { trace(label + " helper") }, then runs new Rooted().show(), which traces
    // "<label> method sees <x>", the same read through the path "_root.x" ("<label> path sees <x>")
    // and what _root.attachMovie returned ("movieclip" when it attached).
    // The initialisation code itself first sets _root.y = label + " init", which frame 1 traces
    // as "<label> init set <y>". A second method, reg, is compiled as a function that preloads
    // this, _root and _global into registers 1 to 3, and traces "<label> register method sees <x>"
    // from its _root register and "<label> register global function" from typeof _global.Rooted.
    initRoot: (o) => {
        const root = [A.push("_root"), A.getVariable];
        const show = [A.push(`${o.label} method sees `), ...root, A.push("x"), A.getMember, A.add2, A.trace,
            A.push(`${o.label} path sees `, "_root.x"), A.getVariable, A.add2, A.trace,
            A.push(0), ...root, A.push("say"), A.callMethod, A.pop,
            A.push(`${o.label} attach gives `), A.push(10, "t1", "thing", 3), ...root, A.push("attachMovie"), A.callMethod, A.typeOf, A.add2, A.trace];
        const reg = [A.push(`${o.label} register method sees `), A.pushRegister(2), A.push("x"), A.getMember, A.add2, A.trace,
            A.push(`${o.label} register global `), A.pushRegister(3), A.push("Rooted"), A.getMember, A.typeOf, A.add2, A.trace];
        return {
            sprites: [{ name: "thing", exportAs: "thing", rects: [{ color: o.clipColor, ...beside(o.at) }], actions: traceOf(`${o.label} attached clip`) },
                { name: "class Rooted", exportAs: "__Packages.Rooted",
                    initActions: [...root, A.push("y", `${o.label} init`), A.setMember, ...registerClassNamed("Rooted", { show }),
                        A.push("_global"), A.getVariable, A.push("Rooted"), A.getMember, A.push("prototype"), A.getMember,
                        A.push("reg"), A.func2(0x0141, 4, reg), A.setMember] }],
            frames: framesOf(o, { 1: [A.push(`${o.label} init set `), ...root, A.push("y"), A.getMember, A.add2, A.trace,
                ...root, A.push("x", o.label), A.setMember, ...root, A.push("say"), A.func(traceOf(`${o.label} helper`)), A.setMember,
                ...callNew("Rooted", "show"), ...callNew("Rooted", "reg")] }),
        };
    },
    // Code that runs every frame besides the frame code: a clip placed in frame 2 whose enterFrame
    // event traces "<label> ticks", and _root.onEnterFrame, set in frame 1, tracing "<label> enters".
    handlers: (o) => {
        const frames = framesOf(o, { 1: [A.push("_root"), A.getVariable, A.push("onEnterFrame"), A.func(traceOf(`${o.label} enters`)), A.setMember] });
        frames[1].place = [{ sprite: "ticker", name: "ticker", depth: 20, clipActions: [{ events: 0x02, actions: traceOf(`${o.label} ticks`) }] }];
        return { sprites: [{ name: "ticker", rects: [{ color: o.clipColor, ...beside(o.at) }] }], frames };
    },
    // setInterval in frame 1 of a function that traces "<label> tick" every o.interval ms.
    interval: (o) => ({ frames: framesOf(o, { 1: [A.push(o.interval), A.func(traceOf(`${o.label} tick`)), A.push(2, "setInterval"), A.callFunction, A.pop] }) }),
    // x = label; trace(label + " sees " + X): before version 7 names do not differ in case, so
    // alone a movie of version 6 sees its x.
    caseInsensitive: (o) => ({ frames: framesOf(o, { 1: [...setVariable("x", o.label), ...traceOf(`${o.label} sees `, { get: "X" })] }) }),
    // What a player does otherwise under another SWF version (the version's bands: up to 4, 5, 6,
    // 7, 8 on), traced in frame 1 as "<label> <what> <value>": x = "low" read back as X (one name
    // before 7); an undefined variable as text and plus 1 ("" and 0 before 7, then "undefined"
    // and NaN); "0x10" - 0 (16 from 6 on); "a,b".split().length (split at commas in 5);
    // typeof createTextField(...) (the field from 8 on); and a clip path in another case,
    // _root.BOX._x = 40, which moves the clip "box" before 7 and is traced back. With
    // o.readsVersion also this.getSWFVersion(), which names the version itself. With
    // o.laterRules the rules of 9 and 10 too: -1 >>> 0 (-1 in 8 and 9, 4294967295 otherwise), and
    // a property that ASSetPropFlags marks as of version 9 (flag 0x2000) or 10 (0x4000), read
    // back (undefined before that version).
    versionProbe: (o) => {
        const line = (what, ...value) => [A.push(`${o.label} ${what} `), ...value, A.add2, A.trace];
        const get = (name) => [A.push(name), A.getVariable];
        const clip = [...get("_root"), A.push("BOX"), A.getMember];
        const probes = [
            ...setVariable("x", "low"), ...line("case", ...get("X")),
            ...line("undefined as text [", ...get("nothing"), A.push("]"), A.add2),
            ...line("undefined plus 1", ...get("nothing"), A.push(1), A.add2),
            ...line("hex", A.push("0x10", 0), A.subtract),
            ...line("split", A.push(0, "a,b", "split"), A.callMethod, A.push("length"), A.getMember),
            ...line("new text field", A.push(1, 1, 0, 0, 50, "made", 6), ...get("this"), A.push("createTextField"), A.callMethod, A.typeOf),
            ...clip, A.push("_x", 40), A.setMember, ...line("clip path", ...clip, A.push("_x"), A.getMember),
            ...(o.readsVersion ? line("version", A.push(0), ...get("this"), A.push("getSWFVersion"), A.callMethod) : []),
            ...(o.laterRules ? [
                ...line("shift", A.push(-1, 0), A.bitURShift),
                A.push("o", 0, "Object"), A.newObject, A.setVariable,
                ...[["p", 0x2000, "marked 9"], ["q", 0x4000, "marked 10"]].flatMap(([name, flag, what]) => [
                    ...get("o"), A.push(name, "seen"), A.setMember,
                    A.push(flag, name), ...get("o"), A.push(3, "ASSetPropFlags"), A.callFunction, A.pop,
                    ...line(what, ...get("o"), A.push(name), A.getMember)]),
            ] : []),
        ];
        const frames = framesOf(o, { 1: probes });
        frames[0].place = [{ sprite: "box", name: "box", depth: 20 }];
        return { sprites: [{ name: "box", rects: [{ color: o.clipColor, ...beside(o.at) }] }], frames };
    },
    // A font named o.fontName of one glyph, o.glyph, which code names at run time (o.how): frame 1
    // makes a text field with embedded fonts at o.at's right and shows o.glyph in it, styled by a
    // TextFormat whose font is o.fontName ("textFormat"), by a style sheet whose class sets
    // font-family to it ("styleSheet"), or by HTML put together by code with a font face naming
    // it ("html"). The field shows nothing in another font of that name that lacks the glyph.
    fontFromCode: (o) => {
        const [x, y] = [o.at[0] + o.at[2] + 5, o.at[1]];
        const set = (object, member, ...value) => [A.push(object), A.getVariable, A.push(member), ...value, A.setMember];
        const call = (object, method, ...args) => [A.push(...[...args].reverse(), args.length, object), A.getVariable, A.push(method), A.callMethod, A.pop];
        const style = {
            textFormat: [A.push("tf", 0, "TextFormat"), A.newObject, A.setVariable, ...set("tf", "font", A.push(o.fontName)),
                ...set("tf", "size", A.push(30)), A.push("tf"), A.getVariable, A.push(1, "t"), A.getVariable,
                A.push("setNewTextFormat"), A.callMethod, A.pop, ...set("t", "text", A.push(o.glyph))],
            styleSheet: [A.push("ss", 0, "TextField"), A.getVariable, A.push("StyleSheet"), A.newMethod, A.setVariable,
                ...call("ss", "parseCSS", `.big { font-family: ${o.fontName}; font-size: 30px; }`),
                ...set("t", "styleSheet", A.push("ss"), A.getVariable), ...set("t", "html", A.push(true)),
                ...set("t", "htmlText", A.push(`<p class="big">${o.glyph}</p>`))],
            html: [...set("t", "html", A.push(true)),
                ...set("t", "htmlText", A.push("<font face=\"", o.fontName), A.add2, A.push("\" size=\"30\">", o.glyph, "</font>"), A.add2, A.add2, A.add2)],
        }[o.how];
        const frames = framesOf(o, { 1: [A.push(40, 60, y, x, 40, "t", 6, "this"), A.getVariable, A.push("createTextField"), A.callMethod, A.pop,
            ...set("t", "embedFonts", A.push(true)), ...style] });
        return { extraTags: [fontOfOneGlyph(200, o.fontName, o.glyph)], frames };
    },
    // Focus targets: two clips, b1 above b2 (right of o.at), whose onRelease traces "<label> b1
    // release"; a Selection listener traces "<label> focus <name>" of what takes the focus. With
    // o.rootRelease, _root.onRelease traces "<label> root release" (the root takes button
    // handlers, yet alone it is no focus target); with o.focusRect false, _root._focusrect =
    // false (alone the player's own setting: no focused object shows a focus rectangle, and Enter
    // presses none).
    focusTargets: (o) => {
        const frames = framesOf(o, { 1: [
            ...setHandler("b1", "onRelease", traceOf(`${o.label} b1 release`)), ...setHandler("b2", "onRelease", traceOf(`${o.label} b2 release`)),
            ...listener("focusWatch", "Selection", { onSetFocus: { params: ["was", "now"],
                body: traceValue(`${o.label} focus `, [A.push("now"), A.getVariable, A.push("_name"), A.getMember]) } }),
            ...(o.rootRelease ? setHandler("_root", "onRelease", traceOf(`${o.label} root release`)) : []),
            ...(o.focusRect === false ? [A.push("_root"), A.getVariable, A.push("_focusrect", false), A.setMember] : []),
            A.stop] });
        const [x, y] = [o.at[0] + o.at[2] + 10, o.at[1]];
        frames[0].place = [{ sprite: "b1", name: "b1", depth: 20 }, { sprite: "b2", name: "b2", depth: 21 }];
        return { sprites: [{ name: "b1", rects: [{ color: o.clipColor, x, y, w: 40, h: 25 }] },
            { name: "b2", rects: [{ color: o.clipColor, x, y: y + 45, w: 40, h: 25 }] }], frames };
    },
    // Mouse and keys: a button (DefineButton2) right of o.at whose press, release and key press of
    // "k" trace "<label> button press" / "release" / "key k"; a clip under it whose onRelease
    // traces "<label> clip release" and whose onClipEvent(keyDown) traces "<label> clip key
    // down"; and a Key listener whose onKeyDown traces "<label> key down <code>".
    mouseAndKeys: (o) => {
        const [x, y] = [o.at[0] + o.at[2] + 10, o.at[1]];
        const frames = framesOf(o, { 1: [
            ...setHandler("c1", "onRelease", traceOf(`${o.label} clip release`)),
            ...listener("keyWatch", "Key", { onKeyDown: { body: traceValue(`${o.label} key down `,
                [A.push(0, "Key"), A.getVariable, A.push("getCode"), A.callMethod]) } }),
            A.stop] });
        frames[0].place = [{ sprite: "c1", name: "c1", depth: 20, clipActions: [{ events: 0x40, actions: traceOf(`${o.label} clip key down`) }] }];
        frames[0].placeTags = [placeObject2({ depth: 30, id: 201 })];
        return {
            sprites: [{ name: "c1", rects: [{ color: o.clipColor, x, y: y + 45, w: 40, h: 25 }] }],
            extraTags: [defineRect(200, { color: o.buttonColor, x, y, w: 40, h: 25 }), defineButton2(201, 200, [
                { cond: BUTTON.press, actions: traceOf(`${o.label} button press`) },
                { cond: BUTTON.release, actions: traceOf(`${o.label} button release`) },
                { cond: BUTTON.key("k".charCodeAt(0)), actions: traceOf(`${o.label} button key k`) }])],
            frames,
        };
    },
    // A text field showing o.glyph in an embedded font named o.fontName that has that one glyph.
    textInFont: (o) => {
        const frames = framesOf(o);
        frames[0].placeTags = [placeObject2({ depth: 30, id: 201 })];
        return { extraTags: [fontOfOneGlyph(200, o.fontName, o.glyph), textField(201, 200, o.glyph, o.textColor, [o.at[0], o.at[1] + o.at[3] + 5, 50, 40])], frames };
    },
};
