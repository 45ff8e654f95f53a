// SPDX-License-Identifier: GPL-3.0-or-later
// A player experiment, not a test: older code that names an embedded font at run time. Two
// version 8 movies each embed a font named "Face" of one square glyph (P's for "A", Q's for "B")
// and, in frame 1, show their letter in a text field styled by code that names "Face" (a
// TextFormat, a style sheet, HTML put together by code). The join renames Q's font ("Face 2"),
// which its code does not follow. Joined in one frame (-T) by the tools in BUILD_DIR, and with a
// version 6 input with code beside them (which carries every older input as a movie of its own,
// each keeping its library and its font names). Prints, for each play, the dark pixels in each
// letter's square.
//   BUILD_DIR=build node tests/player/experiments/font_named_from_code.mjs
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { makeAs3Swf } from "../as3swf.mjs";
import { makeAvm1Swf, MOVIES } from "../avm1swf.mjs";
import { combine, play } from "../env.mjs";

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fonts-"));
const AT_P = [10, 10, 20, 20], AT_Q = [10, 80, 20, 20];
// Dark pixels where a movie's letter shows: right of its rectangle, 40 pixels down.
const ink = (shot, [x0, y0, w]) => {
    let dark = 0;
    for (let y = y0; y < y0 + 40; y++) for (let x = x0 + w + 5; x < x0 + w + 65; x++) if (shot.data[(y * shot.width + x) * 4] < 100) dark++;
    return dark;
};
for (const how of ["textFormat", "styleSheet", "html"]) {
    const movie = (label, glyph, at) => makeAvm1Swf({ ...MOVIES.fontFromCode({ label, colors: ["eeeeee", "dddddd"], at, fontName: "Face", glyph, how }), version: 8 });
    const files = { P: path.join(dir, `P-${how}.swf`), Q: path.join(dir, `Q-${how}.swf`), O: path.join(dir, "O.swf") };
    fs.writeFileSync(files.P, movie("P", "A", AT_P));
    fs.writeFileSync(files.Q, movie("Q", "B", AT_Q));
    fs.writeFileSync(files.O, makeAvm1Swf({ ...MOVIES.plain({ label: "O", colors: ["3cb44b"], at: [150, 100, 20, 20] }), version: 6 }));
    const clips = path.join(dir, `clips-${how}.swf`), carried = path.join(dir, `carried-${how}.swf`);
    await combine("T", [files.P, files.Q], clips);
    await combine("T", [files.P, files.Q, files.O], carried);
    for (const [name, file] of [["P alone", files.P], ["Q alone", files.Q], ["joined", clips], ["with O", carried]]) {
        const shot = (await play(file, [2])).shot(2);
        console.log(`${how}, ${name}: A ${ink(shot, AT_P)}, B ${ink(shot, AT_Q)}`);
    }
}
// ActionScript 3: P's text field lies at the top, Q's lower; each movie fills the stage with its
// colour, so stacked in one frame Q's covers P's, and Q's letter is the one to look at.
for (const how of ["textFormat", "styleSheet", "html"]) {
    const movie = (label, glyph, at) => makeAs3Swf({ className: "Lettered", label, colors: ["eeeeee"], text: { how, fontName: "Face", glyph, at } });
    const files = { P: path.join(dir, `P3-${how}.swf`), Q: path.join(dir, `Q3-${how}.swf`) };
    fs.writeFileSync(files.P, movie("P", "A", AT_P));
    fs.writeFileSync(files.Q, movie("Q", "B", AT_Q));
    const joined = path.join(dir, `as3-${how}.swf`);
    await combine("T", [files.P, files.Q], joined);
    for (const [name, file] of [["P alone", files.P], ["Q alone", files.Q], ["joined", joined]]) {
        const shot = (await play(file, [1])).shot(1);
        console.log(`ActionScript 3 ${how}, ${name}: A ${ink(shot, AT_P)}, B ${ink(shot, AT_Q)}`);
    }
}
