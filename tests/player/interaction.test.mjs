// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, keys and focus: an input with buttons, clips that take button handlers, key listeners
// and focus targets, joined with a movie that draws (before it and after it, concatenated and
// stacked), answers the same scripted events in its turn as it does alone, at its place on the
// joined stage (concatenated after a smaller first input, it is fitted to that input's stage).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { makeAvm1Swf, MOVIES } from "./avm1swf.mjs";
import { caseDir, combine, playerMissing } from "./env.mjs";
import { tracesAloneAndJoined } from "./interaction.mjs";

const key = (k) => [{ type: "KeyDown", key: k }, { type: "KeyUp", key: k }];
const click = (x, y) => [{ type: "MouseMove", pos: [x, y] }, { type: "MouseDown", pos: [x, y], btn: "Left" },
    { type: "MouseUp", pos: [x, y], btn: "Left" }];
// Every event of a script comes after the input's first frame (no Wait): in a stack of two the
// later input's clip shows one frame before the joined file loops.
const TAB_TAB_ENTER = [...key("Tab"), ...key("Tab"), ...key("Enter")];
// The movies' objects lie right of a rectangle at AT: the first at (140, 40), 40 x 25, the second 45 below.
const AT = [110, 40, 20, 20];
const FIRST = [160, 52], SECOND = [160, 97];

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
    // Beside a movie of version 8 a version 6 input is carried whole into an ActionScript 3 file
    // and loaded as a movie of its own, whose root is a child of its loader, not of the stage.
    { name: "_root._focusrect = false in a version 6 input carried beside version 8", movie: { make: "focusTargets", focusRect: false, version: 6 },
        otherVersion: 8, events: TAB_TAB_ENTER, known: "the player sends focus changes to older code's Selection listeners through the file's root, " +
            "which runs ActionScript 3, so they hear nothing; and _focusrect of a loaded movie's root is that root's own, not the player's setting" },
    { name: "a button, a clip's onRelease and the keys in a version 6 input carried beside version 8", movie: { make: "mouseAndKeys", version: 6 }, otherVersion: 8,
        events: [...click(...FIRST), ...click(...SECOND), ...key({ Char: "k" }), ...key({ Char: "x" })],
        known: "the player sends keys to older code's Key listeners through the file's root, which runs ActionScript 3, so they hear nothing" },
    { name: "Tab and Enter move and press as alone", movie: { make: "focusTargets" }, events: TAB_TAB_ENTER },
    // A button's press and release and its key press, a clip's onRelease, a clip's keyDown event and
    // a Key listener.
    { name: "a button, a clip's onRelease and the keys", movie: { make: "mouseAndKeys" },
        events: [...click(...FIRST), ...click(...SECOND), ...key({ Char: "k" }), ...key({ Char: "x" })] },
];
const JOINS = [["a", 0], ["a", 1], ["t", 0], ["t", 1], ["T", 0], ["T", 1]];

describe("mouse, keys and focus in joined files", { concurrency: true, skip: playerMissing ?? false }, () => {
    for (const c of CASES)
        for (const [mode, index] of JOINS) {
            const where = index === 0 ? "first" : "second";
            // A known difference is reported (todo) rather than failed: the player's own doing, not the join's.
            test(`${c.name}, the input ${where}, -${mode}${c.fault ? ` (fault: ${c.fault})` : ""}`, { todo: c.known ?? false }, async () => {
                const dir = caseDir(`interaction ${c.name} ${where} ${mode}`);
                const { make, version = 8, ...options } = c.movie;
                const file = path.join(dir, "F.swf");
                fs.writeFileSync(file, makeAvm1Swf({ ...MOVIES[make]({ label: "F", colors: ["e6194b"], at: AT, clipColor: "000075", buttonColor: "3cb44b", ...options }), version }));
                const tested = { file, width: 200, height: 150, background: [255, 255, 255], frames: 1 };
                // A smaller movie of the same version that draws, away from the input's objects.
                const other = { file: path.join(dir, "P.swf"), width: 100, height: 75, background: [255, 255, 255], frames: 1 };
                fs.writeFileSync(other.file, makeAvm1Swf({ ...MOVIES.plain({ label: "P", colors: ["911eb4"], at: [0, 0, 100, 75] }),
                    width: 100, height: 75, version: c.otherVersion ?? version }));
                const inputs = index === 0 ? [tested, other] : [other, tested];
                const joinedFile = path.join(dir, "joined.swf");
                await combine(mode, inputs.map((i) => i.file), joinedFile);
                const { alone, joined, notes } = await tracesAloneAndJoined({ mode, inputs, index, joinedFile, events: c.events, label: "F" });
                assert.ok(alone.some((l) => l.startsWith("on an event")), `${file} alone answered no event: ${JSON.stringify(alone)}`);
                assert.deepEqual(joined, alone, `${joinedFile} (events the player could not deliver exactly: ${JSON.stringify(notes)})`);
            });
        }
});
