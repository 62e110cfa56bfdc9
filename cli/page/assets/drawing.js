// SPDX-License-Identifier: MIT
// Drawing the figure on its canvas: cells, highlights, cluster rectangles,
// both trees with their cuts, labels and the legend; on the page's canvas,
// or on any context that draws as a canvas's does.

import {drawChosenLabels, drawNumbers, drawTrackBars, drawTrackKeys} from './layers.js';
import {FONT, GAP, columnLabelFont, labelFont} from './layout.js';
import {columnText, drawRamp, sideText} from './paint.js';
import {subtreeMerges} from './trees.js';

// ---------------------------------------------------------------- colours

// The colour of value v into rgb (components 0 to 1): the first stop's at
// or below it, the last's at or above, linear between two stops; a missing
// value (NaN) takes the scale's missing colour (components 0 to 1).
function scaleColour(scale, v, rgb) {
  const stops = scale.stops;
  let lo = stops[0], hi = stops[0], f = 0;
  if (Number.isNaN(v)) {
    for (let c = 0; c < 3; ++c) rgb[c] = scale.missing[c];
    return;
  }
  if (v > stops[0].value) {
    let s = 1;
    while (s < stops.length && !(v < stops[s].value)) ++s;
    if (s === stops.length) {
      lo = hi = stops[s - 1];
    } else {
      lo = stops[s - 1];
      hi = stops[s];
      f = (v - lo.value) / (hi.value - lo.value);
    }
  }
  for (let c = 0; c < 3; ++c) rgb[c] = lo.rgb[c] + (hi.rgb[c] - lo.rgb[c]) * f;
}

// "#rrggbb" as components from 0 to 1.
export function unitRgb(hex) {
  const value = parseInt(hex.slice(1), 16);
  return [(value >> 16) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255];
}

// One pixel per cell: column slots across, row slots down, on the canvas
// `makeCanvas(width, height)` gives. Keeps the pixels for reductions.
export function cellImage(values, rows, cols, scale, makeCanvas) {
  const canvas = makeCanvas(cols, rows);
  const context = canvas.getContext('2d');
  const image = context.createImageData(cols, rows);
  const pixels = image.data;  // clamped: rounds and limits each channel
  const rgb = [0, 0, 0];
  for (let j = 0; j < cols; ++j) {
    for (let i = 0; i < rows; ++i) {
      scaleColour(scale, values[i + j * rows], rgb);
      const p = 4 * (i * cols + j);
      pixels[p] = rgb[0] * 255;
      pixels[p + 1] = rgb[1] * 255;
      pixels[p + 2] = rgb[2] * 255;
      pixels[p + 3] = 255;
    }
  }
  context.putImageData(image, 0, 0);
  return {canvas, pixels, rows, cols};
}

// The cells of rows [r0, r1) and columns [c0, c1) in w x h pixels, each
// pixel the mean colour of the cells that fall in it. (The browser's own
// smoothed scaling also blurs across the axis that is not reduced.)
function reduceCells(cells, r0, r1, c0, c1, w, h) {
  const sums = new Float64Array(3 * w * h);
  const counts = new Float64Array(w * h);
  const xOf = new Int32Array(c1 - c0);
  for (let c = c0; c < c1; ++c) xOf[c - c0] = Math.floor(((c - c0) * w) / (c1 - c0));
  const {pixels, cols} = cells;
  for (let r = r0; r < r1; ++r) {
    const row = Math.floor(((r - r0) * h) / (r1 - r0)) * w;
    for (let c = c0; c < c1; ++c) {
      const p = 4 * (r * cols + c);
      const q = row + xOf[c - c0];
      sums[3 * q] += pixels[p];
      sums[3 * q + 1] += pixels[p + 1];
      sums[3 * q + 2] += pixels[p + 2];
      counts[q] += 1;
    }
  }
  const image = new ImageData(w, h);
  for (let q = 0; q < w * h; ++q) {
    image.data[4 * q] = sums[3 * q] / counts[q];
    image.data[4 * q + 1] = sums[3 * q + 1] / counts[q];
    image.data[4 * q + 2] = sums[3 * q + 2] / counts[q];
    image.data[4 * q + 3] = 255;
  }
  return image;
}

// -------------------------------------------------------------- measuring

// The widest label a side may draw, with the room for leader lines when
// only chosen labels are drawn.
export function labelsWidth(page, which) {
  const context = page.context;
  const tree = page.trees[which];
  const chosen = page.chosen[which];
  const rules = page.data.rules;
  context.font = `${Math.max(page.data.label_font, rules.label_font_max)}px ${FONT}`;
  let widest = 0;
  if (chosen) {
    for (const slot of chosen) {
      widest = Math.max(widest, context.measureText(page.labelText(which, slot)).width);
    }
    return chosen.length ? widest + rules.leader_room + 1 : 0;
  }
  // Measuring every label of a long dimension costs more than it tells.
  const step = Math.max(1, Math.floor(tree.n / 2000));
  for (let slot = 0; slot < tree.n; slot += step) {
    widest = Math.max(widest, context.measureText(page.labelText(which, slot)).width);
  }
  return widest;
}

// ------------------------------------------------------------------ drawing

// The whole figure, in CSS pixels.
// `ratio`: device pixels per CSS pixel.
export function drawFigure(page, g = page.context, ratio = page.ratio) {
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#fff';
  g.fillRect(0, 0, page.width, page.height);
  drawCells(page, g);
  drawNumbers(page, g);
  drawHighlights(page, g);
  drawRectangles(page, g);
  drawTrackBars(page, g);
  drawTree(page, g, 'cols');
  drawTree(page, g, 'rows');
  drawLabels(page, g);
  drawLegend(page, g);
  drawTrackKeys(page, g, page.data.numeric_track_ramp);
}

// Cells as one image, enlarged without smoothing so that cells stay sharp
// squares when zoomed in; where several cells share a pixel, reduced to
// their mean colour first (kept while the block, its window and its size
// stay). One block between each pair of gaps, so no pixel straddles one.
function drawCells(page, g) {
  const {map} = page.layout;
  const kept = new Map();
  g.save();
  g.imageSmoothingEnabled = false;
  g.beginPath();
  g.rect(map.x, map.y, map.w, map.h);
  g.clip();
  for (const rowBlock of page.axes.rows.blocks()) {
    for (const colBlock of page.axes.cols.blocks()) drawCellBlock(page, g, rowBlock, colBlock, kept);
  }
  g.restore();
  page.reducedBlocks = kept;
}

function drawCellBlock(page, g, rowBlock, colBlock, kept) {
  const r0 = Math.floor(rowBlock.s0), r1 = Math.min(page.rows, Math.ceil(rowBlock.s1));
  const c0 = Math.floor(colBlock.s0), c1 = Math.min(page.cols, Math.ceil(colBlock.s1));
  const width = colBlock.p1 - colBlock.p0, height = rowBlock.p1 - rowBlock.p0;
  const w = Math.max(1, Math.min(c1 - c0, Math.ceil(width * page.ratio)));
  const h = Math.max(1, Math.min(r1 - r0, Math.ceil(height * page.ratio)));
  let source = page.cells.canvas;
  let x0 = 0, y0 = 0, sx = 1, sy = 1;
  if (w < c1 - c0 || h < r1 - r0) {
    const key = [r0, r1, c0, c1, w, h].join();
    let reduced = page.reducedBlocks && page.reducedBlocks.get(key);
    if (!reduced) {
      reduced = page.makeCanvas(w, h);
      reduced.getContext('2d').putImageData(reduceCells(page.cells, r0, r1, c0, c1, w, h), 0, 0);
    }
    kept.set(key, reduced);
    source = reduced;
    x0 = c0;
    y0 = r0;
    sx = w / (c1 - c0);
    sy = h / (r1 - r0);
  }
  g.drawImage(source, (colBlock.s0 - x0) * sx, (rowBlock.s0 - y0) * sy,
              (colBlock.s1 - colBlock.s0) * sx, (rowBlock.s1 - rowBlock.s0) * sy,
              colBlock.p0, rowBlock.p0, width, height);
}

// Search hits as bands across the map, edged so that a hit one pixel high
// still shows; kept to the map, the labels beside it are drawn bold.
function drawHighlights(page, g) {
  const {map} = page.layout;
  g.save();
  g.beginPath();
  g.rect(map.x, map.y, map.w, map.h);
  g.clip();
  const bands = [];
  for (const slot of page.search.rows) {
    const y0 = page.yOfRow(slot), y1 = page.yOfRow(slot + 1, false);
    bands.push([map.x, y0, map.w, Math.max(1, y1 - y0)]);
  }
  for (const slot of page.search.cols) {
    const x0 = page.xOfCol(slot), x1 = page.xOfCol(slot + 1, false);
    bands.push([x0, map.y, Math.max(1, x1 - x0), map.h]);
  }
  g.fillStyle = 'rgba(255, 220, 0, 0.45)';
  for (const band of bands) g.fillRect(...band);
  g.strokeStyle = '#e0a800';
  g.lineWidth = 1;
  for (const band of bands) g.strokeRect(...band);
  if (page.selection) {
    const {which, rows, cols} = page.selection;
    g.strokeStyle = '#000';
    g.lineWidth = 2;
    g.setLineDash([5, 3]);
    // A branch's band runs across the whole map, a block is its own box.
    const y0 = which === 'cols' ? map.y + 1 : page.yOfRow(rows[0]);
    const y1 = which === 'cols' ? map.y + map.h - 1 : page.yOfRow(rows[rows.length - 1] + 1, false);
    const x0 = which === 'rows' ? map.x + 1 : page.xOfCol(cols[0]);
    const x1 = which === 'rows' ? map.x + map.w - 1 : page.xOfCol(cols[cols.length - 1] + 1, false);
    g.strokeRect(x0, y0, x1 - x0, y1 - y0);
  }
  g.restore();
}

// Neutral outlines on a white halo, as the pictures draw them: colour
// marks the branches alone.
function drawRectangles(page, g) {
  const {map} = page.layout;
  const colours = page.data.colours;
  const boxes = page.clusterRects().map((rect) => {
    const x0 = page.xOfCol(rect.c0 * page.cols), x1 = page.xOfCol(rect.c1 * page.cols, false);
    const y0 = page.yOfRow(rect.r0 * page.rows), y1 = page.yOfRow(rect.r1 * page.rows, false);
    return [x0, y0, x1 - x0, y1 - y0];
  });
  g.save();
  g.beginPath();
  g.rect(map.x - 2, map.y - 2, map.w + 4, map.h + 4);
  g.clip();
  for (const [colour, width] of [[colours.cluster_halo, colours.cluster_halo_width],
                                 [colours.cluster_outline, colours.cluster_outline_width]]) {
    g.strokeStyle = colour;
    g.lineWidth = width;
    for (const box of boxes) g.strokeRect(...box);
  }
  g.restore();
}

function drawTree(page, g, which) {
  const box = page.layout[which === 'cols' ? 'colTree' : 'rowTree'];
  const tree = page.trees[which];
  const {lines, css} = page.cuts[which];
  const m = tree.m;
  const selected = page.selection && page.selection.which === which
                       ? new Set(subtreeMerges(tree, page.selection.merge)) : null;
  g.save();
  g.beginPath();
  g.rect(box.x - 2, box.y - 2, box.w + 4, box.h + 4);
  g.clip();
  // One path per colour: far fewer strokes than merges.
  const segments = new Map();
  const bold = [];
  for (let t = 0; t < m; ++t) {
    let list = segments.get(css[t]);
    if (!list) segments.set(css[t], list = []);
    for (let s = 0; s < 3; ++s) {
      const [x0, y0] = page.treePoint(which, lines[t + 4 * s * m], lines[t + (4 * s + 1) * m]);
      const [x1, y1] = page.treePoint(which, lines[t + (4 * s + 2) * m],
                                      lines[t + (4 * s + 3) * m]);
      list.push([x0, y0, x1, y1]);
      if (selected && selected.has(t + 1)) bold.push([x0, y0, x1, y1]);
    }
  }
  const strokeSegments = (list) => {
    g.beginPath();
    for (const [x0, y0, x1, y1] of list) {
      g.moveTo(x0, y0);
      g.lineTo(x1, y1);
    }
    g.stroke();
  };
  g.lineCap = 'square';
  if (selected) {
    g.lineWidth = 5;
    g.strokeStyle = 'rgba(0, 0, 0, 0.25)';
    strokeSegments(bold);
  }
  g.lineWidth = 1.2;
  for (const [colour, list] of segments) {
    g.strokeStyle = colour;
    strokeSegments(list);
  }
  // The cut, dashed, with a handle to drag it by: the column tree's at its
  // left end, clear of the legend's clip mark.
  if (m === 0) {
    g.restore();
    return;
  }
  const at = page.cutPosition(which);
  g.strokeStyle = page.data.colours.cut_line;
  g.fillStyle = page.data.colours.cut_line;
  g.lineWidth = 1;
  g.setLineDash([4, 3]);
  g.beginPath();
  for (const [level, from, to] of cutSegments(page, which, box, at)) {
    if (which === 'cols') {
      g.moveTo(from, level);
      g.lineTo(to, level);
    } else {
      g.moveTo(level, from);
      g.lineTo(level, to);
    }
  }
  g.stroke();
  g.setLineDash([]);
  g.beginPath();
  if (which === 'cols') g.arc(box.x + 2, at, 4, 0, 2 * Math.PI);
  else g.arc(at, box.y + box.h, 4, 0, 2 * Math.PI);
  g.fill();
  g.restore();
}

// The cut's dashed lines: [where across the tree, from, to along it].
// Across the whole box; on a split dimension, as in the pictures, over
// each block its tree's own cut, where that makes more than one cluster.
function cutSegments(page, which, box, at) {
  const blocks = page.cuts[which].blocks;
  const cols = which === 'cols';
  if (!blocks) return [cols ? [at, box.x, box.x + box.w] : [at, box.y, box.y + box.h]];
  const split = page.splits[which];
  const top = page.trees[which].top;
  const segments = [];
  split.blocks.forEach((block, b) => {
    if (blocks[b].count < 2) return;
    const level = blocks[b].cut / split.top / top;
    const first = block.firstSlot, end = block.firstSlot + block.tree.n;
    segments.push(cols ? [box.y + box.h * (1 - level), page.xOfCol(first), page.xOfCol(end, false)]
                       : [box.x + box.w * level, page.yOfRow(first), page.yOfRow(end, false)]);
  });
  return segments;
}

// Every label once its rows (columns) have room for it, or the chosen ones
// at any zoom; what was drawn is kept for scripts that read the page.
function drawLabels(page, g) {
  const {rowLabels, colLabels} = page.layout;
  page.drawnLabels = {rows: [], cols: []};
  g.fillStyle = '#222';
  for (const which of ['rows', 'cols']) {
    const hits = new Set(page.search[which]);
    g.save();
    g.beginPath();
    if (which === 'rows') g.rect(rowLabels.x, rowLabels.y, rowLabels.w + GAP, rowLabels.h);
    else g.rect(colLabels.x, colLabels.y - GAP, colLabels.w, colLabels.h + GAP);
    g.clip();
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    if (page.chosen[which]) drawChosenLabels(page, g, which, hits);
    else drawEveryLabel(page, g, which, hits);
    g.restore();
  }
}

function drawEveryLabel(page, g, which, hits) {
  const rows = which === 'rows';
  const {rules, label_font: asked} = page.data;
  const angle = page.columnLabelAngle();
  const font = rows ? labelFont(rules, asked, page.rowPx())
                    : columnLabelFont(rules, asked, page.colPx(), angle, page.colLabelWidth,
                                      page.labelMeasureFont());
  if (font === 0) return;
  const {map, colLabels} = page.layout;
  const [first, last] = page.slotsInView(which);
  for (let slot = first; slot < last; ++slot) {
    const text = page.labelText(which, slot);
    const at = rows ? page.yOfRow(slot + 0.5) : page.xOfCol(slot + 0.5);
    g.font = `${hits.has(slot) ? 'bold ' : ''}${font}px ${FONT}`;
    if (rows) sideText(g, text, map.x - 4, at, false);
    else columnText(g, text, at, colLabels.y, angle);
    page.drawnLabels[which].push({slot, text, anchor: at, position: at, leader: false, font});
  }
}

// The pictures' legend: their ramp, their ticks and labels (values and
// places from the tool), the clip marks, the clusters and the linkage.
function drawLegend(page, g) {
  const box = page.layout.legend;
  const scale = page.data.scale;
  page.drawnTicks = [];
  page.drawnRamp = null;
  if (!box) return;
  const outline = page.data.colours.legend_outline;
  const barX = box.x, barY = box.y + 18, barW = scale.width, barH = 12;
  g.fillStyle = '#222';
  g.font = `10px ${FONT}`;
  g.textAlign = 'left';
  g.textBaseline = 'alphabetic';
  g.fillText(scale.title, barX, barY - 6);
  drawRamp(g, barX, barY, barW, barH, scale.ramp, outline);
  page.drawnRamp = {x: barX, y: barY, w: barW, h: barH};
  g.font = `11px ${FONT}`;
  if (scale.clipped_below) {
    g.fillStyle = scale.ramp[0];
    g.textAlign = 'right';
    g.fillText('\u25c0', barX - 1, barY + 10.5);
  }
  if (scale.clipped_above) {
    g.fillStyle = scale.ramp[scale.ramp.length - 1];
    g.textAlign = 'left';
    g.fillText('\u25b6', barX + barW + 1, barY + 10.5);
  }
  g.font = `10px ${FONT}`;
  g.strokeStyle = outline;
  g.lineWidth = 0.8;
  g.fillStyle = '#222';
  g.textAlign = 'center';
  page.drawnTicks = [];
  for (const tick of scale.ticks) {
    const x = barX + tick.at * barW;
    g.beginPath();
    g.moveTo(x, barY + barH);
    g.lineTo(x, barY + barH + 3);
    g.stroke();
    g.fillText(tick.text, barX + tick.label_at * barW, barY + barH + 13);
    page.drawnTicks.push({text: tick.text, x, y: barY + barH + 1.5});
  }
  g.textAlign = 'left';
  const counts = `${page.cuts.rows.clusters.count} row x ${page.cuts.cols.clusters.count} ` +
                 'column clusters';
  g.fillText(counts, barX, barY + barH + 32);
  g.fillText(`${page.data.method} linkage`, barX, barY + barH + 46);
}

