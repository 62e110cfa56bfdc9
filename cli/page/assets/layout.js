// SPDX-License-Identifier: MIT
// Where each part of the figure goes: pure geometry from the figure's size,
// the matrix's shape and what the text measures, apart from any drawing,
// so that it runs (and is tested) without a browser. The sizes the
// pictures share come from the tool in `rules` (page data's "rules").

export const MARGIN = 10;
export const GAP = 6;
export const FONT = '"DejaVu Sans", Arial, Helvetica, sans-serif';

// Annotation tracks: the bars' thickness (rules.track) and their legends'
// sizes (rules.key_font, key_line, swatch, key_ramp) are the pictures'.
export const TRACK_SPACING = 2;  // between bars
export const KEY_GAP = 12;       // between legend blocks
// The colour scale's legend: title, ramp, ticks and the lines on the
// clusters and the linkage; in a band, room left of it for its clip mark.
export const LEGEND_HEIGHT = 84;
export const CLIP_MARK_ROOM = 12;
export const SIN45 = Math.SQRT1_2;

export function clamp(v, low, high) { return Math.min(Math.max(v, low), high); }

export function inside(box, x, y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// Where bar k lies across its side: rows from the map's right edge,
// columns from the top of the bars' band; with k the count of bars, the
// thickness of them all, their spacing included.
export function barOffset(rules, k) { return k * (rules.track + TRACK_SPACING); }

// A track legend's height: its name, a numeric track's gradient, a line
// per entry.
export function keyHeight(rules, key) {
  return rules.key_line * (1 + (key.numeric ? 1 : 0) + key.entries.length);
}

// The legend blocks of every track, top to bottom in columns of the given
// height: each block's place relative to the legends' corner, and the
// width they take together.
export function arrangeKeys(heights, widths, height) {
  const places = [];
  let x = 0, y = 0, column = 0;
  heights.forEach((h, k) => {
    if (y > 0 && y + h > height) {
      x += column + KEY_GAP;
      y = 0;
      column = 0;
    }
    places.push({x, y});
    y += h + KEY_GAP;
    column = Math.max(column, widths[k]);
  });
  return {places, width: heights.length ? x + column : 0};
}

// The legend blocks of every track side by side after the colour scale,
// in rows no wider than `room`: each block's place, and the width and
// height they take together.
export function arrangeBand(heights, widths, room) {
  const places = [];
  let x = 0, y = 0, row = 0, width = 0;
  widths.forEach((w, k) => {
    if (x > 0 && x + w > room) {
      y += row + KEY_GAP;
      x = 0;
      row = 0;
    }
    places.push({x, y});
    width = Math.max(width, x + w);
    row = Math.max(row, heights[k]);
    x += w + KEY_GAP;
  });
  return {places, width, height: places.length ? y + row : 0};
}

// How far column labels reach under the map, the widest `widest` at
// `font` pixels, read upwards (90 degrees), slanted (45) or across (0).
export function columnLabelDepth(widest, font, angle) {
  if (angle === 0) return font;
  if (angle === 45) return Math.min(150, (widest + 0.6 * font) * SIN45);
  return Math.min(widest, 150);
}

// The figure's boxes for a canvas of width x height CSS pixels. `sizes`:
// rows, cols; rowLabels, colLabels (the widest label of each side, leader
// room included); colLabelFont, colLabelAngle (the font colLabels is
// measured at, and how the labels turn: 90, 45 or 0); colTrackNames (the
// widest column track name); rowTracks, colTracks (bar counts);
// keyHeights, keyWidths (track legends); legendWidth (the colour ramp's);
// legendPlace: 'right' (over the row tree, the track legends beside it),
// 'top' or 'bottom' (a band over the column tree or under the column
// labels), 'none'. `rules`: the sizes shared with the pictures.
export function computeLayout(rules, sizes, width, height) {
  const {rows, cols} = sizes;
  const place = sizes.legendPlace || 'right';
  const angle = sizes.colLabelAngle === undefined ? 90 : sizes.colLabelAngle;
  const colLabelDepth = columnLabelDepth(sizes.colLabels, sizes.colLabelFont || 0, angle);
  // Slanted labels reach left of the map as far as they reach under it.
  const overhang = angle === 45 ? colLabelDepth : 0;
  const rowLabelW = Math.max(Math.min(sizes.rowLabels, 220), sizes.colTrackNames + 4, overhang) + GAP;
  const colLabelH = colLabelDepth + GAP;
  const colTreeH = Math.max(60, Math.min(140, height * 0.18));
  const rowTreeW = Math.max(90, Math.min(180, width * 0.15));
  const rowBarsW = barOffset(rules, sizes.rowTracks);
  const colBarsH = barOffset(rules, sizes.colTracks);
  // The legend with its clip mark beyond it, as wide as the pictures'.
  const legendW = sizes.legendWidth + 14;
  const inBand = place === 'top' || place === 'bottom';
  const bandX = MARGIN + CLIP_MARK_ROOM;
  const keysX = bandX + legendW + 2 * GAP;
  const band = inBand ? arrangeBand(sizes.keyHeights, sizes.keyWidths, width - MARGIN - keysX)
                      : {places: [], width: 0, height: 0};
  const bandH = inBand ? Math.max(LEGEND_HEIGHT, band.height) : 0;
  const treeY = MARGIN + (place === 'top' ? bandH + 2 * GAP : 0);
  const mapX = MARGIN + rowLabelW;
  const mapY = treeY + colTreeH + GAP + colBarsH;
  const keysH = Math.max(50, height - 2 * MARGIN);
  const keys = place === 'right' ? arrangeKeys(sizes.keyHeights, sizes.keyWidths, keysH)
                                 : {places: [], width: 0};
  const keysW = keys.width ? keys.width + 2 * GAP : 0;
  const cornerW = place === 'right' ? Math.max(rowTreeW, legendW) : rowTreeW;
  const roomW = Math.max(50, width - mapX - GAP - rowBarsW - cornerW - keysW - MARGIN);
  const roomH = Math.max(50, height - mapY - GAP - colLabelH - MARGIN -
                                 (place === 'bottom' ? bandH + 2 * GAP : 0));
  const mapW = Math.min(roomW, cols * 48);
  const mapH = Math.min(roomH, rows * 24);
  const rowTreeX = mapX + mapW + GAP + rowBarsW;
  const colLabels = {x: mapX, y: mapY + mapH + GAP, w: mapW, h: colLabelH - GAP};
  const bandY = place === 'top' ? MARGIN : colLabels.y + colLabels.h + 2 * GAP;
  let legend = null, keyBox = null;
  if (place === 'right') {
    legend = {x: rowTreeX, y: MARGIN, w: cornerW, h: colTreeH};
    if (keys.width) {
      keyBox = {x: rowTreeX + cornerW + 2 * GAP, y: MARGIN, w: keys.width, h: keysH, places: keys.places};
    }
  } else if (inBand) {
    legend = {x: bandX, y: bandY, w: legendW, h: bandH};
    if (band.width) keyBox = {x: keysX, y: bandY, w: band.width, h: bandH, places: band.places};
  }
  return {
    map: {x: mapX, y: mapY, w: mapW, h: mapH},
    colTree: {x: mapX, y: treeY, w: mapW, h: colTreeH},
    rowTree: {x: rowTreeX, y: mapY, w: rowTreeW, h: mapH},
    legend,
    rowLabels: {x: MARGIN, y: mapY, w: rowLabelW - GAP, h: mapH},
    colLabels,
    rowBars: {x: mapX + mapW + GAP, y: mapY, w: rowBarsW, h: mapH},
    colBars: {x: mapX, y: treeY + colTreeH + GAP, w: mapW, h: colBarsH},
    keys: keyBox,
  };
}

// The column labels' font for columns `cell` pixels wide (see labelFont):
// a slanted label has the cell's width times sin 45 across it, one across
// the map must fit its column whole (`widest` wide at `measuredAt`).
export function columnLabelFont(rules, asked, cell, angle, widest, measuredAt) {
  if (angle === 45) return labelFont(rules, asked, cell * SIN45);
  if (angle !== 0) return labelFont(rules, asked, cell);
  const fits = widest > 0 ? (measuredAt * Math.max(cell - 2, 0)) / widest : Infinity;
  const font = Math.min(asked > 0 ? asked : rules.label_font_max, fits);
  return font >= rules.label_font_min ? font : 0;
}

// The labels' font for cells of `cell` pixels: 0.8 of the cell at most
// the largest label font, or the size asked for (`asked` > 0); 0 while
// the cells are too small to hold labels of the smallest (or of the size
// asked for, when smaller).
export function labelFont(rules, asked, cell) {
  if (asked > 0) return 0.8 * cell >= Math.min(asked, rules.label_font_min) ? asked : 0;
  const font = Math.min(rules.label_font_max, 0.8 * cell);
  return font >= rules.label_font_min ? font : 0;
}

// Chosen labels are never smaller than the pictures' chosen font by
// default.
export function chosenFont(rules, asked, cell) {
  if (asked > 0) return asked;
  return Math.max(Math.min(rules.label_font_max, 0.8 * cell), rules.chosen_font);
}

// Labels of the given extent placed as near their ascending anchors as
// they can be without overlapping, within [start, end]: the placement with
// the least sum of squared moves. Labels that cannot all fit are packed
// edge to edge at the extent the axis allows.
export function placeLabels(anchors, extent, start, end) {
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

// The window [start, start + span) of an axis of `count` slots, zoomed by
// `factor` about slot coordinate `at`, kept inside the axis.
export function zoomAxis(start, span, at, factor, count) {
  const minimum = Math.min(count, 2);
  const next = clamp(span / factor, minimum, count);
  const first = at - (at - start) * (next / span);
  return [clamp(first, 0, count - next), next];
}

export function segmentDistance(x, y, x0, y0, x1, y1) {
  const dx = x1 - x0, dy = y1 - y0;
  const length = dx * dx + dy * dy;
  const t = length > 0 ? clamp(((x - x0) * dx + (y - y0) * dy) / length, 0, 1) : 0;
  return Math.hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}
