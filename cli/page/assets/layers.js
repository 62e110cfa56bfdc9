// SPDX-License-Identifier: MIT
// What the page draws beyond cells and trees, as the pictures draw it: the
// annotation tracks and their legends, the chosen labels spread apart with
// leader lines, and the numbers in cells.
'use strict';

// ------------------------------------------------------------- tracks

const TRACK = 12;         // a bar's thickness
const TRACK_SPACING = 2;  // between bars
const KEY_FONT = 10;
const KEY_LINE = 14;      // a legend line's height
const SWATCH = 10;
const KEY_RAMP = 80;      // a numeric track's gradient
const KEY_GAP = 12;       // between legend blocks

// A track's colours as one image of a pixel per slot (a column of pixels
// for rows, a row of them for columns), drawn without smoothing.
function trackImage(track, rows) {
  const n = track.colours.length;
  const canvas = document.createElement('canvas');
  canvas.width = rows ? 1 : n;
  canvas.height = rows ? n : 1;
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  track.colours.forEach((hex, k) => {
    const value = parseInt(hex.slice(1), 16);
    image.data.set([value >> 16, (value >> 8) & 255, value & 255, 255], 4 * k);
  });
  context.putImageData(image, 0, 0);
  return canvas;
}

// The thickness of a side's bars, their spacing included.
function barsThickness(tracks) { return tracks.length * (TRACK + TRACK_SPACING); }

// Where bar k lies across its side: rows from the map's right edge,
// columns from the top of the bars' band.
function barOffset(k) { return k * (TRACK + TRACK_SPACING); }

function drawTrackBars(page, g) {
  const {rowBars, colBars, map} = page.layout;
  g.save();
  g.imageSmoothingEnabled = false;
  g.font = `${KEY_FONT}px ${FONT}`;
  g.fillStyle = '#222';
  page.tracks.rows.forEach((track, k) => {
    const x = rowBars.x + barOffset(k);
    g.save();
    g.beginPath();
    g.rect(x, map.y, TRACK, map.h);
    g.clip();
    for (const b of page.axes.rows.blocks()) {
      g.drawImage(page.trackImages.rows[k], 0, b.s0, 1, b.s1 - b.s0, x, b.p0, TRACK, b.p1 - b.p0);
    }
    g.restore();
    // The name reads upwards above its bar.
    g.textAlign = 'left';
    sideText(g, track.name, x + TRACK / 2 + 3.5, map.y - 3, true);
  });
  page.tracks.cols.forEach((track, k) => {
    const y = colBars.y + barOffset(k);
    g.save();
    g.beginPath();
    g.rect(map.x, y, map.w, TRACK);
    g.clip();
    for (const b of page.axes.cols.blocks()) {
      g.drawImage(page.trackImages.cols[k], b.s0, 0, b.s1 - b.s0, 1, b.p0, y, b.p1 - b.p0, TRACK);
    }
    g.restore();
    // The name before its bar, where the row labels' column is free.
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    g.fillText(track.name, map.x - 4, y + TRACK / 2);
    g.textBaseline = 'alphabetic';
  });
  g.restore();
}

// The legend's lines of a track: its name, for a numeric track the
// gradient from its lowest to its highest value, then a swatch per entry
// (categories in order, and "missing" last where a slot has none).
function trackKey(track) {
  const numeric = track.kind === 'numeric';
  const entries = numeric ? track.legend.slice(2) : track.legend;
  const range = numeric ? `${track.legend[0].label} to ${track.legend[1].label}` : '';
  return {name: track.name, numeric, range, entries};
}

function keyWidth(context, key) {
  context.font = `bold ${KEY_FONT}px ${FONT}`;
  let width = context.measureText(key.name).width;
  context.font = `${KEY_FONT}px ${FONT}`;
  if (key.numeric) width = Math.max(width, KEY_RAMP + 4 + context.measureText(key.range).width);
  for (const entry of key.entries) {
    width = Math.max(width, SWATCH + 4 + context.measureText(entry.label).width);
  }
  return Math.ceil(width);
}

function keyHeight(key) { return KEY_LINE * (1 + (key.numeric ? 1 : 0) + key.entries.length); }

// The legend blocks of every track, top to bottom in columns of the given
// height: each block's place relative to the legends' corner, and the
// width they take together.
function arrangeKeys(keys, widths, height) {
  const places = [];
  let x = 0, y = 0, column = 0;
  keys.forEach((key, k) => {
    const h = keyHeight(key);
    if (y > 0 && y + h > height) {
      x += column + KEY_GAP;
      y = 0;
      column = 0;
    }
    places.push({x, y});
    y += h + KEY_GAP;
    column = Math.max(column, widths[k]);
  });
  return {places, width: keys.length ? x + column : 0};
}

function drawTrackKeys(page, g, ramp) {
  const {keys} = page.layout;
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
    g.font = `bold ${KEY_FONT}px ${FONT}`;
    g.fillText(key.name, x, y + 10);
    g.font = `${KEY_FONT}px ${FONT}`;
    y += KEY_LINE;
    if (key.numeric) {
      drawRamp(g, x, y, KEY_RAMP, SWATCH, ramp, page.data.colours.legend_outline);
      g.fillStyle = '#222';
      g.fillText(key.range, x + KEY_RAMP + 4, y + 9);
      y += KEY_LINE;
    }
    const swatches = [];
    for (const entry of key.entries) {
      g.fillStyle = entry.colour;
      g.fillRect(x, y, SWATCH, SWATCH);
      g.fillStyle = '#222';
      g.fillText(entry.label, x + SWATCH + 4, y + 9);
      swatches.push({...entry, x: x + SWATCH / 2, y: y + SWATCH / 2});
      y += KEY_LINE;
    }
    page.drawnKeys.push({name: key.name, range: key.range, entries: swatches});
  });
  g.restore();
}

// ------------------------------------------------------ chosen labels

const LEADER_ROOM = 16;     // between the map and chosen labels
const CHOSEN_FONT = 9;      // chosen labels are never smaller by default
const LABEL_SPACING = 1.2;  // a label's extent along its axis, in font sizes

// Labels of the given extent placed as near their ascending anchors as
// they can be without overlapping, within [start, end]: the placement with
// the least sum of squared moves. Labels that cannot all fit are packed
// edge to edge at the extent the axis allows.
function placeLabels(anchors, extent, start, end) {
  const n = anchors.length;
  const length = end - start;
  const spacing = !(length > 0) ? 0 : n * extent > length ? length / n : extent;
  // Labels i and i + 1 may not overlap: p[i + 1] >= p[i] + h, so
  // q[i] = p[i] - i * h must not decrease. Pool adjacent violators gives
  // the non-decreasing q nearest to anchor[i] - i * h.
  const blocks = [];
  anchors.forEach((anchor, i) => {
    blocks.push({sum: anchor - i * spacing, count: 1});
    while (blocks.length > 1) {
      const last = blocks[blocks.length - 1], before = blocks[blocks.length - 2];
      if (before.sum / before.count <= last.sum / last.count) break;
      before.sum += last.sum;
      before.count += last.count;
      blocks.pop();
    }
  });
  const lowest = start + spacing / 2;
  const highest = Math.max(lowest, end - spacing / 2 - (n - 1) * spacing);
  const placed = [];
  let i = 0;
  for (const block of blocks) {
    const q = clamp(block.sum / block.count, lowest, highest);
    for (let k = 0; k < block.count; ++k, ++i) {
      const position = q + i * spacing;
      placed.push({anchor: anchors[i], position, leader: Math.abs(position - anchors[i]) > extent / 10});
    }
  }
  return {placed, spacing, fits: spacing === extent};
}

// The chosen labels of one side whose rows (columns) are in view, placed
// beside the map.
function drawChosenLabels(page, g, which, hits) {
  const {map} = page.layout;
  const rows = which === 'rows';
  const axis = page.axes[which];
  const first = rows ? map.y : map.x, last = first + (rows ? map.h : map.w);
  const slots = page.chosen[which].filter((slot) => {
    const at = axis.at(slot + 0.5);
    return at >= first && at <= last;
  });
  const asked = chosenFont(page, axis.cell);
  const {placed, spacing, fits} = placeLabels(slots.map((slot) => axis.at(slot + 0.5)),
                                              asked * LABEL_SPACING, first, last);
  const font = fits ? asked : spacing / LABEL_SPACING;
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
      g.lineTo(...point(anchor, 0.3 * LEADER_ROOM));
      g.lineTo(...point(position, LEADER_ROOM - 2));
      g.stroke();
    }
    const slot = slots[k];
    const text = page.labelText(which, slot);
    g.font = `${hits.has(slot) ? 'bold ' : ''}${font}px ${FONT}`;
    const [x, y] = point(position, LEADER_ROOM + 1);
    sideText(g, text, x, y, !rows);
    page.drawnLabels[which].push({slot, text, anchor, position, leader, font});
  });
}

function chosenFont(page, cell) {
  if (page.data.label_font > 0) return page.data.label_font;
  return Math.max(Math.min(LABEL_FONT_MAX, 0.8 * cell), CHOSEN_FONT);
}

// ------------------------------------------------------------ numbers

// The numbers' texts, one per cell in the values' order, kept as one string
// and where each begins; and the most characters one has.
async function decodeNumbers(base64, count) {
  const text = new TextDecoder().decode(await inflate(base64));
  const begins = new Int32Array(count + 1);
  let k = 0, longest = 0, chars = 0;
  for (let at = 0; at < text.length; ++at) {
    const unit = text.charCodeAt(at);
    if (unit === 10) {
      if (k === count - 1) throw new Error('the embedded numbers are damaged');
      begins[++k] = at + 1;
      longest = Math.max(longest, chars);
      chars = 0;
    } else if (unit < 0xdc00 || unit > 0xdfff) {
      ++chars;  // the second half of a surrogate pair is not a character
    }
  }
  longest = Math.max(longest, chars, 1);
  if (k !== count - 1) throw new Error('the embedded numbers are damaged');
  begins[count] = text.length + 1;
  return {text, begins, longest, get: (i) => text.slice(begins[i], begins[i + 1] - 1)};
}

// Each cell's number in the cell, black or white after its lightness, once
// the cells hold the longest number at LABEL_FONT_MIN or more (the
// pictures' rule, at the current zoom).
function drawNumbers(page, g) {
  const numbers = page.numbers;
  page.drawnNumbers = [];
  if (!numbers) return;
  const {rows, cols} = page.axes;
  // Digits are about 0.64 of the font size wide in DejaVu Sans.
  const font = Math.min(LABEL_FONT_MAX, 0.6 * rows.cell, (0.9 * cols.cell) / (0.64 * numbers.longest));
  if (font < LABEL_FONT_MIN) return;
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
