// SPDX-License-Identifier: MIT
// What the page draws beyond cells and trees, as the pictures draw it: the
// annotation tracks and their legends, the chosen labels spread apart with
// leader lines, and the numbers in cells.

import {FONT, barOffset, chosenFont, placeLabels} from './layout.js';
import {drawRamp, sideText} from './paint.js';

// ------------------------------------------------------------- tracks

// A track's colours as one image of a pixel per slot (a column of pixels
// for rows, a row of them for columns), drawn without smoothing;
// `makeCanvas(width, height)` gives the canvas to draw it on.
export function trackImage(track, rows, makeCanvas) {
  const n = track.colours.length;
  const canvas = makeCanvas(rows ? 1 : n, rows ? n : 1);
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  track.colours.forEach((hex, k) => {
    const value = parseInt(hex.slice(1), 16);
    image.data.set([value >> 16, (value >> 8) & 255, value & 255, 255], 4 * k);
  });
  context.putImageData(image, 0, 0);
  return canvas;
}

export function drawTrackBars(page, g) {
  const {rowBars, colBars, map} = page.layout;
  const {track: thickness, key_font: keyFont} = page.data.rules;
  g.save();
  g.imageSmoothingEnabled = false;
  g.font = `${keyFont}px ${FONT}`;
  g.fillStyle = '#222';
  page.tracks.rows.forEach((track, k) => {
    const x = rowBars.x + barOffset(page.data.rules, k);
    g.save();
    g.beginPath();
    g.rect(x, map.y, thickness, map.h);
    g.clip();
    for (const b of page.axes.rows.blocks()) {
      g.drawImage(page.trackImages.rows[k], 0, b.s0, 1, b.s1 - b.s0, x, b.p0, thickness, b.p1 - b.p0);
    }
    g.restore();
    // The name reads upwards above its bar.
    g.textAlign = 'left';
    sideText(g, track.name, x + thickness / 2 + 3.5, map.y - 3, true);
  });
  page.tracks.cols.forEach((track, k) => {
    const y = colBars.y + barOffset(page.data.rules, k);
    g.save();
    g.beginPath();
    g.rect(map.x, y, map.w, thickness);
    g.clip();
    for (const b of page.axes.cols.blocks()) {
      g.drawImage(page.trackImages.cols[k], b.s0, 0, b.s1 - b.s0, 1, b.p0, y, b.p1 - b.p0, thickness);
    }
    g.restore();
    // The name before its bar, where the row labels' column is free.
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    g.fillText(track.name, map.x - 4, y + thickness / 2);
    g.textBaseline = 'alphabetic';
  });
  g.restore();
}

// The legend's lines of a track: its name, for a numeric track the
// gradient from its lowest to its highest value, then a swatch per entry
// (categories in order, and "missing" last where a slot has none).
export function trackKey(track) {
  const numeric = track.kind === 'numeric';
  const entries = numeric ? track.legend.slice(2) : track.legend;
  const range = numeric ? `${track.legend[0].label} to ${track.legend[1].label}` : '';
  return {name: track.name, numeric, range, entries};
}

export function keyWidth(context, rules, key) {
  const {key_font: keyFont, key_ramp: keyRamp, swatch} = rules;
  context.font = `bold ${keyFont}px ${FONT}`;
  let width = context.measureText(key.name).width;
  context.font = `${keyFont}px ${FONT}`;
  if (key.numeric) width = Math.max(width, keyRamp + 4 + context.measureText(key.range).width);
  for (const entry of key.entries) {
    width = Math.max(width, swatch + 4 + context.measureText(entry.label).width);
  }
  return Math.ceil(width);
}

export function drawTrackKeys(page, g, ramp) {
  const {keys} = page.layout;
  const {key_font: keyFont, key_line: keyLine, key_ramp: keyRamp, swatch} = page.data.rules;
  page.drawnKeys = [];
  if (!keys) return;
  g.save();
  g.beginPath();
  g.rect(keys.x, keys.y, keys.w, keys.h);
  g.clip();
  g.textAlign = 'left';
  g.textBaseline = 'alphabetic';
  page.trackKeys.forEach((key, k) => {
    const x = keys.x + keys.places[k].x;
    let y = keys.y + keys.places[k].y;
    g.fillStyle = '#222';
    g.font = `bold ${keyFont}px ${FONT}`;
    g.fillText(key.name, x, y + 10);
    g.font = `${keyFont}px ${FONT}`;
    y += keyLine;
    if (key.numeric) {
      drawRamp(g, x, y, keyRamp, swatch, ramp, page.data.colours.legend_outline);
      g.fillStyle = '#222';
      g.fillText(key.range, x + keyRamp + 4, y + 9);
      y += keyLine;
    }
    const swatches = [];
    for (const entry of key.entries) {
      g.fillStyle = entry.colour;
      g.fillRect(x, y, swatch, swatch);
      g.fillStyle = '#222';
      g.fillText(entry.label, x + swatch + 4, y + 9);
      swatches.push({...entry, x: x + swatch / 2, y: y + swatch / 2});
      y += keyLine;
    }
    page.drawnKeys.push({name: key.name, range: key.range, entries: swatches});
  });
  g.restore();
}

// ------------------------------------------------------ chosen labels

// The chosen labels of one side whose rows (columns) are in view, placed
// beside the map.
export function drawChosenLabels(page, g, which, hits) {
  const {map} = page.layout;
  const rows = which === 'rows';
  const axis = page.axes[which];
  const first = rows ? map.y : map.x, last = first + (rows ? map.h : map.w);
  const slots = page.chosen[which].filter((slot) => {
    const at = axis.at(slot + 0.5);
    return at >= first && at <= last;
  });
  const rules = page.data.rules;
  const asked = chosenFont(rules, page.data.label_font, axis.cell);
  const {placed, spacing, fits} = placeLabels(slots.map((slot) => axis.at(slot + 0.5)),
                                              asked * rules.label_spacing, first, last);
  const font = fits ? asked : spacing / rules.label_spacing;
  const edge = rows ? map.x : map.y + map.h;
  const out = rows ? -1 : 1;
  const point = (along, across) => (rows ? [edge + out * across, along] : [along, edge + out * across]);
  g.strokeStyle = '#777';
  g.lineWidth = 0.6;
  placed.forEach(({anchor, position, leader}, k) => {
    if (leader) {
      // Out from the map's edge, then across to where the label went.
      g.beginPath();
      g.moveTo(...point(anchor, 0));
      g.lineTo(...point(anchor, 0.3 * rules.leader_room));
      g.lineTo(...point(position, rules.leader_room - 2));
      g.stroke();
    }
    const slot = slots[k];
    const text = page.labelText(which, slot);
    g.font = `${hits.has(slot) ? 'bold ' : ''}${font}px ${FONT}`;
    const [x, y] = point(position, rules.leader_room + 1);
    sideText(g, text, x, y, !rows);
    page.drawnLabels[which].push({slot, text, anchor, position, leader, font});
  });
}

// ------------------------------------------------------------ numbers

// Each cell's number in the cell, black or white after its lightness, once
// the cells hold the longest number at the smallest label font or more (the
// pictures' rule, at the current zoom).
export function drawNumbers(page, g) {
  const numbers = page.numbers;
  page.drawnNumbers = [];
  if (!numbers) return;
  const {rows, cols} = page.axes;
  // Digits are about 0.64 of the font size wide in DejaVu Sans.
  const {label_font_max: largest, label_font_min: smallest} = page.data.rules;
  const font = Math.min(largest, 0.6 * rows.cell, (0.9 * cols.cell) / (0.64 * numbers.longest));
  if (font < smallest) return;
  const {map} = page.layout;
  const {pixels} = page.cells;
  const [firstRow, lastRow] = page.slotsInView('rows');
  const [firstCol, lastCol] = page.slotsInView('cols');
  g.save();
  g.beginPath();
  g.rect(map.x, map.y, map.w, map.h);
  g.clip();
  g.font = `${font}px ${FONT}`;
  g.textAlign = 'center';
  g.textBaseline = 'alphabetic';
  for (let j = firstCol; j < lastCol; ++j) {
    const x = (cols.at(j, true) + cols.at(j + 1, false)) / 2;
    for (let i = firstRow; i < lastRow; ++i) {
      const y = (rows.at(i, true) + rows.at(i + 1, false)) / 2 + 0.35 * font;
      const p = 4 * (i * page.cols + j);
      const lightness = 0.2126 * pixels[p] + 0.7152 * pixels[p + 1] + 0.0722 * pixels[p + 2];
      const colour = lightness < 0.45 * 255 ? '#fff' : '#000';
      const text = numbers.get(i + j * page.rows);
      g.fillStyle = colour;
      g.fillText(text, x, y);
      page.drawnNumbers.push({row: i, col: j, text, colour});
    }
  }
  g.restore();
}
