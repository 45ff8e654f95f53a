// SPDX-License-Identifier: GPL-3.0-or-later
// ActionScript 3 inputs of known behaviour: a coloured movie (see mkswf.mjs in the player
// folder) whose document class, a MovieClip, traces "<label> constructed" and then its own
// instance name when it is built. Played alone the class runs on the main timeline; stacked,
// it must run on the input's own clip, whose name the trace shows.
import { fontOfOneGlyph } from "./avm1swf.mjs";
import { makeSwf } from "./env.mjs";

class Bytes {
    constructor() { this.parts = []; }
    u8(...v) { this.parts.push(Buffer.from(v)); return this; }
    u16(v) { const b = Buffer.alloc(2); b.writeUInt16LE(v); this.parts.push(b); return this; }
    u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); return this; }
    u30(v) {  // variable-length unsigned integer of the bytecode format
        do { let byte = v & 0x7f; v >>>= 7; if (v) byte |= 0x80; this.parts.push(Buffer.from([byte])); } while (v);
        return this;
    }
    str(s) { const b = Buffer.from(s, "utf8"); this.u30(b.length); this.parts.push(b); return this; }
    raw(b) { this.parts.push(Buffer.from(b)); return this; }
    get buffer() { return Buffer.concat(this.parts); }
}

// The smallest bytecode block that defines `className extends flash.display.MovieClip` with the
// constructor described above. With frameScripts (a frame count), the constructor also gives each
// frame a script that traces "<label> frame <currentFrame>", as the older movies trace theirs.
// With frameCode (one entry per frame), frame n gets a script of its own that traces
// "<label> frame n" and then does what its entry says: { stop: true }, { gotoAndPlay: k } or
// { gotoAndStop: k } (k a frame number or a label). With timer (a delay in milliseconds, below
// 128), the constructor also starts a flash.utils.Timer whose every tick traces "<label> tick";
// with interval, it calls flash.utils.setInterval with the same tick. With text ({ how, fontName,
// glyph, at }), the constructor also adds a TextField that shows the glyph in the embedded font
// fontName, beside the rectangle at `at`, naming the font as `how` says: "textFormat" (a
// TextFormat's font), "styleSheet" (CSS font-family given to parseCSS) or "html" (a face
// attribute of htmlText put together by code). With enterFrame (a list of "document", "stage" and
// "shape"), the constructor adds an Event.ENTER_FRAME listener to each of them (the shape a Shape
// of its own, kept in a slot, never on the display list) that traces "<label> enterFrame <where>";
// exitFrame likewise, for Event.EXIT_FRAME.
// With frameRate, the constructor sets stage.frameRate to it (below 128). With geometry, the
// constructor then traces the document object's own x, y, scaleX and scaleY, which a player keeps
// at 0, 0, 1 and 1 for a root.
function abcBlock(className, label, { frameScripts = 0, frameCode = [], timer = 0, interval = 0, text, enterFrame = [], exitFrame = [], frameRate = 0, geometry = false } = {}) {
    const ticks = timer || interval;
    const listens = [...enterFrame.map((where) => ["enterFrame", where]), ...exitFrame.map((where) => ["exitFrame", where])];
    const events = [...new Set(listens.map(([event]) => event))];
    const listenerNames = listens.map(([event, where]) => `${event}${where[0].toUpperCase()}${where.slice(1)}`);
    const shape = listens.some(([, where]) => where === "shape");
    const usesStage = listens.some(([, where]) => where === "stage") || frameRate;
    const frameNames = frameCode.map((_, k) => `frame${k + 1}`);
    const frameLines = frameCode.map((_, k) => `${label} frame ${k + 1}`);
    const labels = frameCode.flatMap((c) => [c.gotoAndPlay, c.gotoAndStop].filter((g) => typeof g === "string"));
    const anyScripts = frameScripts || frameCode.length;
    const strings = ["", "flash.display", "MovieClip", className, "trace", "name", `${label} constructed`,
        ...(anyScripts ? ["addFrameScript"] : []),
        ...(frameScripts ? ["currentFrame", "frameScript", `${label} frame `] : []),
        ...(frameCode.length ? ["stop", "gotoAndPlay", "gotoAndStop", ...frameNames, ...frameLines, ...labels] : []),
        ...(ticks ? ["flash.utils", "tick", `${label} tick`] : []),
        ...(timer ? ["Timer", "addEventListener", "timer", "start"] : []), ...(interval ? ["setInterval"] : []),
        ...(text ? [...TEXT_CLASSES, ...TEXT_MEMBERS, ...textStrings(text)] : []),
        ...events, ...listenerNames, ...listens.map(([event, where]) => `${label} ${event} ${where}`),
        ...(listens.length && !timer ? ["addEventListener"] : []), ...(usesStage ? ["stage"] : []),
        ...(shape ? ["Shape", "shape"] : []), ...(frameRate ? ["frameRate"] : []), ...(geometry ? GEOMETRY : [])];
    const S = (s) => strings.indexOf(s) + 1;                   // index 0 is the implicit empty entry
    const PUBLIC = 1, FLASH_DISPLAY = 2, FLASH_UTILS = 3;       // namespaces
    const FLASH_TEXT = ticks ? 4 : 3;
    const multinames = [[PUBLIC, className], [FLASH_DISPLAY, "MovieClip"], [PUBLIC, "trace"], [PUBLIC, "name"],
        ...(anyScripts ? [[PUBLIC, "addFrameScript"]] : []),
        ...(frameScripts ? [[PUBLIC, "currentFrame"], [PUBLIC, "frameScript"]] : []),
        ...(frameCode.length ? ["stop", "gotoAndPlay", "gotoAndStop", ...frameNames].map((n) => [PUBLIC, n]) : []),
        ...(ticks ? [[PUBLIC, "tick"]] : []),
        ...(timer ? [[FLASH_UTILS, "Timer"], [PUBLIC, "addEventListener"], [PUBLIC, "start"]] : []),
        ...(interval ? [[FLASH_UTILS, "setInterval"]] : []),
        ...(text ? [...TEXT_CLASSES.map((n) => [FLASH_TEXT, n]), ...TEXT_MEMBERS.map((n) => [PUBLIC, n])] : []),
        ...listenerNames.map((n) => [PUBLIC, n]), ...(listens.length && !timer ? [[PUBLIC, "addEventListener"]] : []),
        ...(usesStage ? [[PUBLIC, "stage"]] : []), ...(shape ? [[FLASH_DISPLAY, "Shape"], [PUBLIC, "shape"]] : []),
        ...(frameRate ? [[PUBLIC, "frameRate"]] : []), ...(geometry ? GEOMETRY.map((n) => [PUBLIC, n]) : [])];
    const M = (n) => multinames.findIndex(([, s]) => s === n) + 1;
    // Each frame's script method: frameScript for all of them, or frame1, frame2, ...
    const scripts = frameScripts ? Array.from({ length: frameScripts }, (_, f) => [f, "frameScript"]) : frameNames.map((n, f) => [f, n]);
    const scriptMethods = frameScripts ? ["frameScript"] : frameNames;

    const a = new Bytes().u16(16).u16(46);                      // minor, major version
    a.u30(0).u30(0).u30(0);                                     // no ints, uints, doubles
    a.u30(strings.length + 1); strings.forEach((s) => a.str(s));
    a.u30(3 + (ticks ? 1 : 0) + (text ? 1 : 0)).u8(0x16).u30(S("")).u8(0x16).u30(S("flash.display")); // package namespaces
    if (ticks) a.u8(0x16).u30(S("flash.utils"));
    if (text) a.u8(0x16).u30(S("flash.text"));
    a.u30(0);                                                   // no namespace sets
    a.u30(multinames.length + 1);
    for (const [ns, name] of multinames) a.u8(0x07).u30(ns).u30(S(name)); // QName
    const listenersAt = 3 + scriptMethods.length + (ticks ? 1 : 0); // script init, constructor, class init, frame scripts, tick
    const methods = listenersAt + listenerNames.length;         // and the listeners
    const tick = listenersAt - 1;                               // tick(event)
    a.u30(methods);
    for (let i = 0; i < methods; i++) {
        if ((ticks && i === tick) || i >= listenersAt) a.u30(1).u30(0).u30(0).u30(0).u8(0);
        else a.u30(0).u30(0).u30(0).u8(0);
    }
    a.u30(0);                                                   // no metadata
    a.u30(1);                                                   // one class
    a.u30(M(className)).u30(M("MovieClip")).u8(0x01).u30(0).u30(1); // sealed, no interfaces, iinit 1
    a.u30(scriptMethods.length + (ticks ? 1 : 0) + listenerNames.length + (shape ? 1 : 0)); // a method trait for each frame script, tick and listener
    scriptMethods.forEach((n, k) => a.u30(M(n)).u8(1).u30(0).u30(3 + k));
    if (ticks) a.u30(M("tick")).u8(1).u30(0).u30(tick);
    listenerNames.forEach((n, k) => a.u30(M(n)).u8(1).u30(0).u30(listenersAt + k));
    if (shape) a.u30(M("shape")).u8(0).u30(1).u30(0).u30(0);   // var shape (slot 1, any type, no value)
    a.u30(2).u30(0);                                            // cinit 2
    a.u30(1).u30(0).u30(1).u30(M(className)).u8(4).u30(1).u30(0); // script: init 0, one class trait, slot 1
    // What a frame's own script does after its trace.
    const pushFrame = (k) => (typeof k === "string" ? [0x2c, S(k)] : [0x24, k]);
    const then = (c) => [
        ...(c.stop ? [0xd0, 0x4f, M("stop"), 0] : []),
        ...(c.gotoAndPlay !== undefined ? [0xd0, ...pushFrame(c.gotoAndPlay), 0x4f, M("gotoAndPlay"), 1] : []),
        ...(c.gotoAndStop !== undefined ? [0xd0, ...pushFrame(c.gotoAndStop), 0x4f, M("gotoAndStop"), 1] : []),
    ];
    const bodies = [
        // script init: global.className = new class (base MovieClip)
        [0, 2, [0xd0, 0x30, 0xd0, 0x60, M("MovieClip"), 0x58, 0, 0x68, M(className), 0x47]],
        // constructor: super(); trace("<label> constructed"); trace(this.name)
        [1, 5 + 2 * scripts.length, [0xd0, 0x30, 0xd0, 0x49, 0,
            0x5d, M("trace"), 0x2c, S(`${label} constructed`), 0x4f, M("trace"), 1,
            0x5d, M("trace"), 0xd0, 0x66, M("name"), 0x4f, M("trace"), 1,
            // addFrameScript(0, script, 1, script, ...)
            ...(scripts.length ? [0xd0, ...scripts.map(([f, n]) => [0x24, f, 0xd0, 0x66, M(n)]).flat(),
                0x4f, M("addFrameScript"), 2 * scripts.length] : []),
            // var t = new Timer(timer); t.addEventListener("timer", tick); t.start()
            ...(timer ? [0x5d, M("Timer"), 0x24, timer, 0x4a, M("Timer"), 1, 0x2a,
                0x2c, S("timer"), 0xd0, 0x66, M("tick"), 0x4f, M("addEventListener"), 2, 0x4f, M("start"), 0] : []),
            // setInterval(tick, interval, null): tick takes one argument, as a Timer's listener does
            ...(interval ? [0x5d, M("setInterval"), 0xd0, 0x66, M("tick"), 0x24, interval, 0x20, 0x4f, M("setInterval"), 3] : []),
            ...(text ? textCode(text, S, M) : []),
            // shape = new Shape(); stage.frameRate = frameRate; <where>.addEventListener("<event>", <event><Where>),
            // the document's called as compilers call a method of the class's own, found on the scope chain
            ...(shape ? [0xd0, 0x5d, M("Shape"), 0x4a, M("Shape"), 0, 0x61, M("shape")] : []),
            ...(frameRate ? [0xd0, 0x66, M("stage"), 0x24, frameRate, 0x61, M("frameRate")] : []),
            ...listens.flatMap(([event, where], k) => [...{ document: [0x5d, M("addEventListener")], stage: [0xd0, 0x66, M("stage")], shape: [0xd0, 0x66, M("shape")] }[where],
                0x2c, S(event), 0xd0, 0x66, M(listenerNames[k]), 0x4f, M("addEventListener"), 2]),
            // trace(this.x); trace(this.y); trace(this.scaleX); trace(this.scaleY)
            ...(geometry ? GEOMETRY.flatMap((n) => [0x5d, M("trace"), 0xd0, 0x66, M(n), 0x4f, M("trace"), 1]) : []),
            0x47], text ? 3 : 1],
        [2, 1, [0xd0, 0x30, 0x47]],                             // class init: nothing
        // frame script: trace("<label> frame " + currentFrame)
        ...(frameScripts ? [[3, 3, [0xd0, 0x30, 0x5d, M("trace"), 0x2c, S(`${label} frame `), 0xd0, 0x66, M("currentFrame"), 0xa0,
            0x4f, M("trace"), 1, 0x47]]] : []),
        // frame n's own script: trace("<label> frame n"), then its entry
        ...frameCode.map((c, k) => [3 + k, 3, [0xd0, 0x30, 0x5d, M("trace"), 0x2c, S(frameLines[k]), 0x4f, M("trace"), 1, ...then(c), 0x47]]),
        // tick(event): trace("<label> tick")
        ...(ticks ? [[tick, 2, [0xd0, 0x30, 0x5d, M("trace"), 0x2c, S(`${label} tick`), 0x4f, M("trace"), 1, 0x47], 2]] : []),
        // <event><Where>(event): trace("<label> <event> <where>")
        ...listens.map(([event, where], k) => [listenersAt + k, 2,
            [0xd0, 0x30, 0x5d, M("trace"), 0x2c, S(`${label} ${event} ${where}`), 0x4f, M("trace"), 1, 0x47], 2]),
    ];
    a.u30(bodies.length);
    for (const [method, maxStack, code, locals = 1] of bodies) {
        a.u30(method).u30(maxStack).u30(locals).u30(0).u30(1);  // locals, scope depths
        const c = new Bytes(); code.forEach((x) => c.u8(x));    // every operand here is below 128: one byte
        a.u30(c.buffer.length).raw(c.buffer).u30(0).u30(0);     // no exceptions, no traits
    }
    return a.buffer;
}

const GEOMETRY = ["x", "y", "scaleX", "scaleY"];
const TEXT_CLASSES = ["TextField", "TextFormat", "StyleSheet"];
const TEXT_MEMBERS = ["embedFonts", "x", "y", "width", "height", "addChild", "font", "size", "defaultTextFormat", "text",
    "parseCSS", "styleSheet", "htmlText"];
const textStrings = ({ how, fontName, glyph }) => ["flash.text", glyph, ...{
    textFormat: [fontName],
    styleSheet: [`.big { font-family: ${fontName}; font-size: 30px; }`, `<p class="big">${glyph}</p>`],
    html: [`<font size='30' face='${fontName}'>`, "</font>"],
}[how]];

// var t = new TextField(); t.embedFonts = true; t.x, y, width, height; the font named as `how`
// says (local 2 holds a TextFormat or a StyleSheet); addChild(t).
function textCode({ how, fontName, glyph, at }, S, M) {
    const [x, y] = [at[0] + at[2] + 5, at[1]];
    const set = (local, member, ...value) => [local, ...value, 0x61, M(member)];  // setproperty
    const GET1 = 0xd1, GET2 = 0xd2;
    const style = {
        textFormat: [0x5d, M("TextFormat"), 0x4a, M("TextFormat"), 0, 0xd6,
            ...set(GET2, "font", 0x2c, S(fontName)), ...set(GET2, "size", 0x24, 30),
            ...set(GET1, "defaultTextFormat", GET2), ...set(GET1, "text", 0x2c, S(glyph))],
        styleSheet: [0x5d, M("StyleSheet"), 0x4a, M("StyleSheet"), 0, 0xd6,
            GET2, 0x2c, S(`.big { font-family: ${fontName}; font-size: 30px; }`), 0x4f, M("parseCSS"), 1,
            ...set(GET1, "styleSheet", GET2), ...set(GET1, "htmlText", 0x2c, S(`<p class="big">${glyph}</p>`))],
        html: [...set(GET1, "htmlText", 0x2c, S(`<font size='30' face='${fontName}'>`), 0x2c, S(glyph), 0xa0, 0x2c, S("</font>"), 0xa0)],
    }[how];
    return [0x5d, M("TextField"), 0x4a, M("TextField"), 0, 0xd5,
        ...set(GET1, "embedFonts", 0x26), ...set(GET1, "x", 0x24, x), ...set(GET1, "y", 0x24, y),
        ...set(GET1, "width", 0x24, 40), ...set(GET1, "height", 0x24, 60), ...style,
        0xd0, GET1, 0x4f, M("addChild"), 1];
}

function tag(code, body) {
    const h = new Bytes().u16((code << 6) | 0x3f).u32(body.length);
    return Buffer.concat([h.buffer, body]);
}

// makeSwf's file with FileAttributes (ActionScript 3), the bytecode and the document class
// binding put in front of its first tag.
// Mouse, keys and focus in ActionScript 3: a document class `className` whose constructor adds two
// Sprites in tab order, b1 above b2 (40 x 25, black, at `at` and 45 below), each with a
// MouseEvent.CLICK listener tracing "<label> click <name>", and listens on the stage for
// KeyboardEvent.KEY_DOWN ("<label> key down <keyCode>") and FocusEvent.FOCUS_IN ("<label> focus
// <name of the focused object>", as stage.focus reads). With rootButton, the document class is a
// button itself (buttonMode = true, as a whole movie that takes clicks is), with a CLICK listener
// tracing "<label> root click"; with rootTabEnabled too, it sets its own tabEnabled = true after.
export function interactiveAbc(className, label, [x, y], { rootButton = false, rootTabEnabled = false } = {}) {
    const strings = ["", "flash.display", "MovieClip", "Sprite", className, "trace", "stage", "addEventListener", "addChild",
        "graphics", "beginFill", "drawRect", "tabEnabled", "name", "keyCode", "target", "currentTarget", "onKey", "onClick", "onFocus",
        "keyDown", "click", "focusIn", "b1", "b2", `${label} key down `, `${label} click `, `${label} focus `,
        ...(rootButton ? ["buttonMode", "onRootClick", `${label} root click`] : [])];
    const S = (t) => strings.indexOf(t) + 1;
    const PUBLIC = 1, FLASH_DISPLAY = 2;
    const multinames = [[PUBLIC, className], [FLASH_DISPLAY, "MovieClip"], [FLASH_DISPLAY, "Sprite"],
        ...["trace", "stage", "addEventListener", "addChild", "graphics", "beginFill", "drawRect", "tabEnabled", "name", "keyCode",
            "target", "currentTarget", "onKey", "onClick", "onFocus", ...(rootButton ? ["buttonMode", "onRootClick"] : [])].map((n) => [PUBLIC, n])];
    const M = (n) => multinames.findIndex(([, t]) => t === n) + 1;
    const code = new Bytes();
    const op = (opcode, ...operands) => { code.u8(opcode); operands.forEach((v) => code.u30(v)); };
    const listen = (target, event, handler) => { target(); op(0x2c, S(event)); op(0xd0); op(0x66, M(handler)); op(0x4f, M("addEventListener"), 2); };
    const onStage = () => { op(0xd0); op(0x66, M("stage")); };
    const local1 = () => op(0xd1);
    const sprite = (name, top) => {
        op(0x5d, M("Sprite")); op(0x4a, M("Sprite"), 0); op(0xd5);                                   // var b = new Sprite()
        local1(); op(0x66, M("graphics")); op(0x24); code.u8(0); op(0x4f, M("beginFill"), 1);         // b.graphics.beginFill(0)
        local1(); op(0x66, M("graphics")); op(0x25, x); op(0x25, top); op(0x24); code.u8(40); op(0x24); code.u8(25);
        op(0x4f, M("drawRect"), 4);
        local1(); op(0x26); op(0x61, M("tabEnabled"));                                                // b.tabEnabled = true
        local1(); op(0x2c, S(name)); op(0x61, M("name"));
        listen(local1, "click", "onClick");
        op(0xd0); local1(); op(0x4f, M("addChild"), 1);
    };
    op(0xd0); op(0x30); op(0xd0); op(0x49, 0);                                                       // super()
    listen(onStage, "keyDown", "onKey");
    listen(onStage, "focusIn", "onFocus");
    sprite("b1", y);
    sprite("b2", y + 45);
    if (rootButton) {
        op(0xd0); op(0x26); op(0x61, M("buttonMode"));
        listen(() => op(0xd0), "click", "onRootClick");
        if (rootTabEnabled) { op(0xd0); op(0x26); op(0x61, M("tabEnabled")); }
    }
    op(0x47);
    const constructor = code.buffer;
    // handler(e): trace(text + e.<member>[.name])
    const handler = (text, ...members) => {
        const h = new Bytes();
        const hop = (opcode, ...operands) => { h.u8(opcode); operands.forEach((v) => h.u30(v)); };
        hop(0xd0); hop(0x30); hop(0x5d, M("trace")); hop(0x2c, S(text));
        if (members.length) { hop(0xd1); members.forEach((m) => hop(0x66, M(m))); hop(0xa0); }
        hop(0x4f, M("trace"), 1); hop(0x47);
        return h.buffer;
    };
    const handlers = [["onKey", handler(`${label} key down `, "keyCode")], ["onClick", handler(`${label} click `, "currentTarget", "name")],
        ["onFocus", handler(`${label} focus `, "target", "name")], ...(rootButton ? [["onRootClick", handler(`${label} root click`)]] : [])];

    const a = new Bytes().u16(16).u16(46);
    a.u30(0).u30(0).u30(0);
    a.u30(strings.length + 1); strings.forEach((t) => a.str(t));
    a.u30(3).u8(0x16).u30(S("")).u8(0x16).u30(S("flash.display"));
    a.u30(0);
    a.u30(multinames.length + 1);
    for (const [ns, name] of multinames) a.u8(0x07).u30(ns).u30(S(name));
    a.u30(3 + handlers.length);                                 // script init, constructor, class init, handlers
    a.u30(0).u30(0).u30(0).u8(0).u30(0).u30(0).u30(0).u8(0).u30(0).u30(0).u30(0).u8(0);
    handlers.forEach(() => a.u30(1).u30(0).u30(0).u30(0).u8(0));
    a.u30(0);                                                   // no metadata
    a.u30(1);
    a.u30(M(className)).u30(M("MovieClip")).u8(0x01).u30(0).u30(1);
    a.u30(handlers.length);
    handlers.forEach(([n], k) => a.u30(M(n)).u8(1).u30(0).u30(3 + k));
    a.u30(2).u30(0);
    a.u30(1).u30(0).u30(1).u30(M(className)).u8(4).u30(1).u30(0);
    const bodies = [
        [0, 2, 1, Buffer.from([0xd0, 0x30, 0xd0, 0x60, M("MovieClip"), 0x58, 0, 0x68, M(className), 0x47])],
        [1, 6, 2, constructor],
        [2, 1, 1, Buffer.from([0xd0, 0x30, 0x47])],
        ...handlers.map(([, body], k) => [3 + k, 3, 2, body]),
    ];
    a.u30(bodies.length);
    for (const [method, maxStack, locals, body] of bodies) {
        a.u30(method).u30(maxStack).u30(locals).u30(0).u30(1);
        a.u30(body.length).raw(body).u30(0).u30(0);
    }
    return a.buffer;
}

// With abc, that bytecode block (it must define className) instead of the one the options describe.
export function makeAs3Swf({ className, label, colors = ["808080"], width = 200, height = 150, fps = 24, frameTraces = false, frameCode = [], timer = 0, interval = 0, text, enterFrame, exitFrame, frameRate, geometry = false, abc }) {
    const base = makeSwf({ colors, width, height, fps, label, version: 10 });
    const rectBytes = Math.ceil((5 + 4 * (base[8] >> 3)) / 8);
    const tagsAt = 8 + rectBytes + 4;                           // after stage, frame rate and count
    const added = Buffer.concat([
        tag(69, new Bytes().u32(0x08).buffer),                  // FileAttributes: ActionScript 3
        ...(text ? [fontOfOneGlyph(200, text.fontName, text.glyph)] : []),
        tag(82, new Bytes().u32(1).u8(0).raw(abc ?? abcBlock(className, label, { frameScripts: frameTraces ? colors.length : 0, frameCode, timer, interval, text, enterFrame, exitFrame, frameRate, geometry })).buffer), // DoABC, lazy, no name
        tag(76, new Bytes().u16(1).u16(0).raw(Buffer.from(`${className}\0`)).buffer), // SymbolClass: ID 0
    ]);
    const out = Buffer.concat([base.subarray(0, tagsAt), added, base.subarray(tagsAt)]);
    out.writeUInt32LE(out.length, 4);
    return out;
}
