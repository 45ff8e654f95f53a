// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures: what a frame should show, whether a shot shows it, and the contact sheet a person
// looks at when it does not. Images are { width, height, data } with 4 bytes (RGBA) a pixel, as
// pngjs reads them.
import fs from "node:fs";
import path from "node:path";
import { PNG } from "./env.mjs";

export const TOLERANCE = 24;        // the player's own: a channel may be off by this much
export const MAX_DIFF_PERCENT = 1;  // the player's own share of differing pixels

export function solid(width, height, [r, g, b]) {
    const data = Buffer.alloc(width * height * 4);
    for (let i = 0; i < data.length; i += 4) (data[i] = r), (data[i + 1] = g), (data[i + 2] = b), (data[i + 3] = 255);
    return { width, height, data };
}

// A stage of width x height in the background colour with each layer's picture put over it at
// the origin, bottom layer first, clipped to the stage. A layer covers its whole picture: that
// is what a joined input shows when it, or whatever lies under it, fills its stage.
export function composite(width, height, background, layers) {
    const out = solid(width, height, background);
    for (const img of layers) {
        const w = Math.min(width, img.width), h = Math.min(height, img.height);
        for (let y = 0; y < h; y++) img.data.copy(out.data, (y * width) * 4, (y * img.width) * 4, (y * img.width + w) * 4);
    }
    return out;
}

const differs = (a, i, b, j, tolerance) =>
    Math.abs(a[i] - b[j]) > tolerance || Math.abs(a[i + 1] - b[j + 1]) > tolerance || Math.abs(a[i + 2] - b[j + 2]) > tolerance;

// Does ACTUAL show what EXPECTED shows? A pixel differs when a channel is off by more than the
// tolerance. The share of differing pixels allowed is taken of the pixels that show something
// (not the background in either image), not of the whole stage: many drawings cover fewer pixels
// than 1 % of their stage, and would otherwise match an empty stage.
export function compare(expected, actual, background, { tolerance = TOLERANCE, maxDiffPercent = MAX_DIFF_PERCENT } = {}) {
    if (expected.width !== actual.width || expected.height !== actual.height)
        return { ok: false, differing: NaN, content: NaN, why: `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}` };
    const bg = Buffer.from([...background, 255]);
    let differing = 0, content = 0;
    const mask = Buffer.alloc(expected.width * expected.height);
    for (let p = 0, i = 0; p < mask.length; p++, i += 4) {
        if (differs(expected.data, i, bg, 0, tolerance) || differs(actual.data, i, bg, 0, tolerance)) content++;
        if (differs(expected.data, i, actual.data, i, tolerance)) (mask[p] = 1), differing++;
    }
    const ok = differing <= (content * maxDiffPercent) / 100;
    return { ok, differing, content, mask, why: ok ? "" : `${differing} of ${content} drawn pixels differ` };
}

// The differing pixels in red over a faded copy of the image.
export function diffImage(img, mask) {
    const out = { width: img.width, height: img.height, data: Buffer.alloc(img.data.length) };
    for (let p = 0, i = 0; p < mask.length; p++, i += 4) {
        if (mask[p]) {
            out.data.set([255, 0, 0, 255], i);
        } else {
            for (let c = 0; c < 3; c++) out.data[i + c] = 191 + (img.data[i + c] >> 2);
            out.data[i + 3] = 255;
        }
    }
    return out;
}

function scaled(img, maxWidth) {
    const f = Math.min(1, maxWidth / img.width);
    const w = Math.max(1, Math.round(img.width * f)), h = Math.max(1, Math.round(img.height * f));
    const out = { width: w, height: h, data: Buffer.alloc(w * h * 4) };
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++)
            img.data.copy(out.data, (y * w + x) * 4, (Math.floor(y / f) * img.width + Math.floor(x / f)) * 4,
                (Math.floor(y / f) * img.width + Math.floor(x / f)) * 4 + 4);
    return out;
}

// One PNG: a row per compared frame, its images left to right (expected, shown, differences),
// each shrunk to at most 240 px wide, on a grey ground.
export function writeSheet(file, rows, cellWidth = 240, gap = 6) {
    const cells = rows.map((row) => row.map((img) => scaled(img, cellWidth)));
    const rowHeights = cells.map((row) => Math.max(...row.map((c) => c.height)));
    const width = gap + Math.max(...cells.map((row) => row.length)) * (cellWidth + gap);
    const height = gap + rowHeights.reduce((a, h) => a + h + gap, 0);
    const png = new PNG({ width, height });
    png.data.fill(128);
    let y = gap;
    cells.forEach((row, r) => {
        row.forEach((c, k) => {
            const x = gap + k * (cellWidth + gap);
            for (let yy = 0; yy < c.height; yy++) c.data.copy(png.data, ((y + yy) * width + x) * 4, yy * c.width * 4, (yy + 1) * c.width * 4);
        });
        y += rowHeights[r] + gap;
    });
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, PNG.sync.write(png));
}
