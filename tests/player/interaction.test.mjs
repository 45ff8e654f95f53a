// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, keys and focus: an input with buttons, clips that take button handlers, key listeners
// and focus targets, joined with a movie that draws (before it and after it, concatenated and
// stacked), answers the same scripted events in its turn as it does alone, at its place on the
// joined stage (concatenated after a smaller first input, it is fitted to that input's stage).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { interactiveAbc, makeAs3Swf } from "./as3swf.mjs";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, combine, playerMissing } from "./env.mjs";
import { tracesAloneAndJoined } from "./interaction.mjs";

const key = (k) => [{ type: "KeyDown", key: k }, { type: "KeyUp", key: k }];
const click = ([x, y]) => [{ type: "MouseMove", pos: [x, y] }, { type: "MouseDown", pos: [x, y], btn: "Left" },
    { type: "MouseUp", pos: [x, y], btn: "Left" }];
// The movies' objects lie right of a rectangle at AT: the first at (140, 40), 40 x 25, the second
// 45 below; the movie joined with them is 100 x 75 and leaves them uncovered.
const AT = [110, 40, 20, 20];
const FIRST = [160, 52], SECOND = [160, 97];
// Every event of a script comes after the input's first frame (no Wait): in a stack of two the
// later input's clip shows one frame before the joined file loops.
const TAB_TAB_ENTER = [...key("Tab"), ...key("Tab"), ...key("Enter")];
const MOUSE_AND_KEYS = [...click(FIRST), ...click(SECOND), ...key({ Char: "k" }), ...key({ Char: "x" })];
const JOINS = [["a", 0], ["a", 1], ["t", 0], ["t", 1], ["T", 0], ["T", 1]];
const SOME_JOINS = [["a", 1], ["t", 0], ["T", 1]];
const STACKED = "stacked inputs share the player's one focus-rectangle setting, which the earlier input set";
const LOADED_KEYS = "the player sends keys to older code's Key listeners through the file's root, which runs ActionScript 3, so they hear nothing";

// movie: the input's own (see avm1swf.mjs MOVIES, of version 8 unless said; as3: as3swf.mjs
// interactiveAbc); other: the movie joined with it (by default one that draws, of the same kind
// and version). known: a difference the player makes, for all joins or by "<mode>" or "<mode>
// <first|second>", reported rather than failed; joins: where a known difference is shown, when
// not in all six.
const CASES = [
    // Alone the root is never in the tab order, button handlers or not: Tab goes to b1, then b2.
    { name: "Tab passes over the root that takes button handlers", movie: { make: "focusTargets", rootRelease: true }, events: TAB_TAB_ENTER,
        fault: "Tab first focused the clip that wraps the input, which _root.onRelease made a button" },
    // _root._focusrect = false is the player's setting alone: the focused clip shows no focus
    // rectangle, so Enter presses nothing.
    { name: "_root._focusrect = false keeps Enter from pressing the focused clip", movie: { make: "focusTargets", focusRect: false }, events: TAB_TAB_ENTER,
        fault: "the setting landed on the wrapping clip, and Enter pressed the focused clip" },
    { name: "_root._focusrect = false in a version 6 input", movie: { make: "focusTargets", focusRect: false, version: 6 }, events: TAB_TAB_ENTER,
        fault: "as in version 8" },
    { name: "Tab and Enter move and press as alone", movie: { make: "focusTargets" }, events: TAB_TAB_ENTER },
    // Concatenated, the earlier input's setting ends with its turn.
    { name: "Enter presses after an input that hid focus rectangles", movie: { make: "focusTargets" }, events: TAB_TAB_ENTER,
        other: { make: "focusTargets", focusRect: false }, known: { "t second": STACKED, T: STACKED } },
    // A button's press, release and key press, a clip's onRelease, a clip's keyDown event and a Key listener.
    { name: "a button, a clip's onRelease and the keys", movie: { make: "mouseAndKeys" }, events: MOUSE_AND_KEYS },
    // Beside a movie of version 8 a version 6 input is carried whole into an ActionScript 3 file
    // and loaded as a movie of its own, whose root is a child of its loader, not of the stage.
    { name: "_root._focusrect = false in a version 6 input carried beside version 8", movie: { make: "focusTargets", focusRect: false, version: 6 },
        other: { make: "plain", version: 8 }, events: TAB_TAB_ENTER, joins: SOME_JOINS, known: "the player sends focus changes to older code's Selection " +
            "listeners through the file's root, which runs ActionScript 3, so they hear nothing; and _focusrect of a loaded movie's root is " +
            "that root's own, not the player's setting" },
    { name: "a button, a clip's onRelease and the keys in a version 6 input carried beside version 8", movie: { make: "mouseAndKeys", version: 6 },
        other: { make: "plain", version: 8 }, events: MOUSE_AND_KEYS, joins: SOME_JOINS, known: LOADED_KEYS },
    // ActionScript 3: Sprites in tab order with CLICK listeners, and the stage's KEY_DOWN and FOCUS_IN listeners.
    { name: "ActionScript 3 clicks, keys and focus", movie: { as3: {} }, events: [...key("Tab"), ...key("Tab"), ...click(FIRST), ...key({ Char: "k" })] },
    { name: "ActionScript 3 clicks, keys and focus beside older code", movie: { as3: {} }, other: { make: "plain" },
        events: [...key("Tab"), ...key("Tab"), ...click(FIRST), ...key({ Char: "k" })] },
    // A document class with buttonMode = true is its input's clip joined, and the player puts a clip
    // in button mode in the tab order; it never puts a movie's root there.
    { name: "ActionScript 3 Tab passes over a document class in button mode", movie: { as3: { rootButton: true } }, events: [...TAB_TAB_ENTER, ...key("Tab")],
        fault: "Tab first focused the clip of the document class in button mode" },
    // Alone a root's own tabEnabled = true leaves it out of the tab order all the same.
    { name: "ActionScript 3 Tab passes over a document class in button mode that sets its tabEnabled", movie: { as3: { rootButton: true, rootTabEnabled: true } },
        events: [...TAB_TAB_ENTER, ...key("Tab")], fault: "the clip's tabEnabled = true put it back in the tab order" },
];

// An input of the given spec, labelled `label`, written to FILE.
function write(file, spec, label, { width, height }) {
    if (spec.as3)
        fs.writeFileSync(file, makeAs3Swf({ className: `${label}Main`, label, colors: ["911eb4"], width, height, fps: 12,
            abc: spec.make === "plain" ? undefined : interactiveAbc(`${label}Main`, label, [AT[0] + AT[2] + 10, AT[1]], spec.as3) }));
    else {
        const { make, version = 8, ...options } = spec;
        const at = make === "plain" ? [0, 0, width, height] : AT;
        fs.writeFileSync(file, makeAvm1Swf({ ...MOVIES[make]({ label, colors: ["e6194b"], at, clipColor: "000075", buttonColor: "3cb44b", ...options }),
            width, height, version }));
    }
    return { file, width, height, background: [255, 255, 255], frames: 1 };
}

describe("mouse, keys and focus in joined files", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const c of CASES)
        for (const [mode, index] of c.joins ?? JOINS) {
            const where = index === 0 ? "first" : "second";
            const known = typeof c.known === "string" ? c.known : c.known?.[mode] ?? c.known?.[`${mode} ${where}`];
            test(`${c.name}, the input ${where}, -${mode}${c.fault ? ` (fault: ${c.fault})` : ""}`, { todo: known ?? false }, async () => {
                const dir = caseDir(`interaction ${c.name} ${where} ${mode}`);
                const tested = write(path.join(dir, "F.swf"), c.movie, "F", { width: 200, height: 150 });
                // Smaller, away from the input's objects; of the input's kind and version unless said.
                const otherSpec = c.other ?? (c.movie.as3 ? { as3: {}, make: "plain" } : { make: "plain" });
                const other = write(path.join(dir, "P.swf"), { version: c.movie.version, ...otherSpec }, "P", { width: 100, height: 75 });
                const inputs = index === 0 ? [tested, other] : [other, tested];
                const joinedFile = path.join(dir, "joined.swf");
                await combine(mode, inputs.map((i) => i.file), joinedFile);
                const { alone, joined, notes } = await tracesAloneAndJoined({ mode, inputs, index, joinedFile, events: c.events, label: "F" });
                assert.ok(alone.some((l) => l.startsWith("on an event")), `${tested.file} alone answered no event: ${JSON.stringify(alone)}`);
                assert.deepEqual(joined, alone, `${joinedFile} (events the player could not deliver exactly: ${JSON.stringify(notes)})`);
            });
        }
});
