// SPDX-License-Identifier: MIT
// The page's state: the trees' cuts, the view's zoom and pan, search and
// selection; and what lies under a point. It writes nothing into the
// document: what its controls show goes to the listeners it is given.

import {MapAxis} from './axis.js';
import {blockCuts, cutSplit, makeSplit} from './blocks.js';
import {cellImage, drawFigure, labelsWidth, unitRgb} from './drawing.js';
import {keyWidth, trackImage, trackKey} from './layers.js';
import {FONT, clamp, computeLayout, inside, keyHeight, segmentDistance, zoomAxis} from './layout.js';
import {branchColours, clusterRectangles, clustersOf, cutTree, drawingTop, heightForClusters, makeTree, normalizingHeight, slotsUnder} from './trees.js';
import {csvNumber, formatValue} from './values.js';

// --------------------------------------------------------------- the page

export class Page {
  // `numbers`: the texts of numbers in cells (decodeNumbers), or null.
  // `surface`: context (the canvas's 2D context), makeCanvas(width,
  // height), schedule(callback) to run once before the next frame, and
  // listeners: cut(which, {count, text, note}), search(summary),
  // selection(state or null).
  constructor(data, values, numbers, surface) {
    this.data = data;
    this.rows = data.rows;
    this.cols = data.cols;
    this.values = values;
    this.numbers = numbers;
    // A split dimension's blocks (blocks.js), or null.
    this.splits = {rows: data.row_tree.blocks ? makeSplit(data.row_tree) : null,
                   cols: data.col_tree.blocks ? makeSplit(data.col_tree) : null};
    this.trees = {};
    for (const [which, json] of [['rows', data.row_tree], ['cols', data.col_tree]]) {
      const split = this.splits[which];
      this.trees[which] = split ? split.forest : makeTree(json);
      if (!split) this.trees[which].top = drawingTop(this.trees[which]);
    }
    this.tracks = {rows: data.row_tree.tracks, cols: data.col_tree.tracks};
    // Gaps between the clusters where asked, else between the blocks.
    this.clusterGaps = {rows: data.row_tree.gaps, cols: data.col_tree.gaps};
    this.gaps = {rows: data.row_tree.gaps || this.splits.rows ? data.gap_size : 0,
                 cols: data.col_tree.gaps || this.splits.cols ? data.gap_size : 0};
    this.cuts = {rows: null, cols: null};
    this.view = {r0: 0, rs: this.rows, c0: 0, cs: this.cols};
    this.search = {rows: [], cols: [], next: 0};
    this.selection = null;  // {which, merge, slots}
    this.context = surface.context;
    this.makeCanvas = surface.makeCanvas;
    this.schedule = surface.schedule;
    this.listeners = surface.listeners;
    this.links = {rows: data.row_tree.link, cols: data.col_tree.link};  // templates, or null
    this.csvLabels = {rows: new Map(data.row_tree.csv_labels), cols: new Map(data.col_tree.csv_labels)};
    this.cells = cellImage(values, this.rows, this.cols,
                           {stops: data.scale.stops, missing: unitRgb(data.colours.missing)},
                           this.makeCanvas);
    this.trackImages = {rows: this.tracks.rows.map((track) => trackImage(track, true, this.makeCanvas)),
                        cols: this.tracks.cols.map((track) => trackImage(track, false, this.makeCanvas))};
    this.trackKeys = [...this.tracks.rows, ...this.tracks.cols].map(trackKey);
    this.trackKeyWidths = this.trackKeys.map((key) => keyWidth(this.context, data.rules, key));
    this.chosen = {rows: data.row_tree.chosen, cols: data.col_tree.chosen};  // null: every label
    this.shortLabels = {rows: new Map(data.row_tree.short_labels),
                        cols: new Map(data.col_tree.short_labels)};
    this.rowLabelWidth = labelsWidth(this, 'rows');
    this.colLabelWidth = labelsWidth(this, 'cols');
    // What the last frame drew, for scripts that read the page.
    this.drawnLabels = {rows: [], cols: []};
    this.drawnNumbers = [];
    this.drawnKeys = [];
    this.drawnTicks = [];
    this.drawnRamp = null;
    this.pending = false;
    for (const which of ['rows', 'cols']) {
      const split = this.splits[which];
      if (!split) {
        this.setCut(which, this.trees[which].initialCut);
        continue;
      }
      // As the tool cut the blocks: k in each, or all at one height.
      const asked = Math.max(0, ...split.blocks.map((b) => b.tree.requested));
      const cuts = split.blocks.map((b) => b.tree.initialCut);
      const cut = cuts.find((c, b) => split.blocks[b].tree.m > 0);
      this.setBlockCuts(which, cuts, asked, asked > 0 || cut === undefined ? null : cut);
    }
    // From here on the cut notes follow the cuts made on the page.
    this.notesFollow = true;
  }

  // ------------------------------------------------------------ state

  // `asked`: the number of clusters asked for, when the cut was made by one.
  setCut(which, cut, asked = 0) {
    const split = this.splits[which];
    if (split) {
      this.setBlockCuts(which, blockCuts(split, cut, asked), asked, asked > 0 ? null : cut);
      return;
    }
    const tree = this.trees[which];
    const side = which === 'rows' ? 'row' : 'column';
    const {lines, limits} = cutTree(tree, cut, side);
    const clusters = clustersOf(limits);
    this.cuts[which] = {cut, lines, limits, clusters,
                        css: this.lineColours(which, lines, clusters)};
    this.rectangles = null;
    if (this.selection && this.selection.which === 'block') this.clearSelection();
    this.listeners.cut(which, {
      count: clusters.count,
      text: `cut at ${formatValue(cut)}: ${clusters.count} cluster${clusters.count === 1 ? '' : 's'}`,
      note: this.notesFollow ? cutNote(this.data.rules.cut_note, which === 'rows' ? 'rows' : 'columns',
                                       tree, cut, clusters.count, asked) : null,
    });
    this.invalidate();
  }

  setClusters(which, k) {
    const tree = this.trees[which];
    const split = this.splits[which];
    if (tree.m === 0) return;
    if (!(k >= 1)) k = 1;
    k = Math.min(Math.floor(k), split ? split.largest : tree.n);
    this.setCut(which, split ? 0 : heightForClusters(tree, k), k);
  }

  // A split dimension's blocks cut at their heights `cuts`, made by `asked`
  // clusters in each, or by the one height `cut`.
  setBlockCuts(which, cuts, asked, cut) {
    const split = this.splits[which];
    const set = this.data.branch_colours ? this.data.branch_colours.colours : [];
    const {lines, limits, css, blocks} = cutSplit(split, cuts, which === 'rows' ? 'row' : 'column', set);
    const clusters = clustersOf(limits);
    // The handle to drag: at the one height, else the highest block cut
    // that makes clusters.
    const cutting = blocks.filter((b) => b.count > 1).map((b) => b.cut);
    const handle = cut !== null ? cut : cutting.length ? Math.max(...cutting) : split.top;
    this.cuts[which] = {cut: handle, lines, limits, clusters, css, blocks};
    this.rectangles = null;
    if (this.selection && this.selection.which === 'block') this.clearSelection();
    const count = `${clusters.count} cluster${clusters.count === 1 ? '' : 's'} in ${blocks.length} blocks`;
    this.listeners.cut(which, {
      count: Math.max(...blocks.map((b) => b.count)),
      text: asked > 0 ? `${asked} in each block: ${count}` : `cut at ${formatValue(handle)}: ${count}`,
      note: null,
    });
    this.invalidate();
  }

  // What the heights and the cut are drawn in proportion to.
  heightScale(which) {
    const split = this.splits[which];
    return split ? split.top : normalizingHeight(this.trees[which]);
  }

  // The branch colours the pictures draw: by an annotation track, each
  // merge's colour as the tool sent it; else by cluster in the tool's set.
  lineColours(which, lines, clusters) {
    const fixed = this.data[which === 'rows' ? 'row_tree' : 'col_tree'].merge_colours;
    if (fixed) return fixed.slice();
    const set = this.data.branch_colours ? this.data.branch_colours.colours : [];
    return branchColours(this.trees[which], lines, clusters, set);
  }

  clusterRects() {
    if (!this.rectangles) {
      this.rectangles = clusterRectangles(this.cuts.rows.clusters.starts, this.rows,
                                          this.cuts.cols.clusters.starts, this.cols);
    }
    return this.rectangles;
  }

  // ------------------------------------------------------------- view

  // The figure takes width x height CSS pixels at `ratio` device pixels
  // each.
  resize(width, height, ratio) {
    this.width = width;
    this.height = height;
    this.ratio = ratio;
    const rules = this.data.rules;
    this.context.font = `${rules.key_font}px ${FONT}`;
    const colTrackNames = this.tracks.cols.map((t) => this.context.measureText(t.name).width);
    this.layout = computeLayout(rules, {
      rows: this.rows, cols: this.cols,
      rowLabels: this.rowLabelWidth, colLabels: this.colLabelWidth,
      colLabelFont: this.labelMeasureFont(), colLabelAngle: this.columnLabelAngle(),
      legendPlace: this.data.legend_place,
      colTrackNames: Math.max(0, ...colTrackNames),
      rowTracks: this.tracks.rows.length, colTracks: this.tracks.cols.length,
      keyHeights: this.trackKeys.map((key) => keyHeight(rules, key)), keyWidths: this.trackKeyWidths,
      legendWidth: this.data.scale.width,
    }, width, height);
    this.invalidate();
  }

  // The font labels are measured at (labelsWidth).
  labelMeasureFont() { return Math.max(this.data.label_font, this.data.rules.label_font_max); }

  // Degrees the column labels turn counter-clockwise, as sent; chosen
  // labels, spread apart with leader lines, read upwards as in the pictures.
  columnLabelAngle() {
    const angle = this.data.column_label_angle;
    return this.chosen.cols || angle === undefined ? 90 : angle;
  }

  resetView() {
    this.view = {r0: 0, rs: this.rows, c0: 0, cs: this.cols};
    this.invalidate();
  }

  // Zooms about slot coordinates (r, c) by `factor` on the chosen axes.
  zoom(r, c, factor, onRows, onCols) {
    const v = this.view;
    if (onRows) [v.r0, v.rs] = zoomAxis(v.r0, v.rs, r, factor, this.rows);
    if (onCols) [v.c0, v.cs] = zoomAxis(v.c0, v.cs, c, factor, this.cols);
    this.invalidate();
  }

  pan(dRows, dCols) {
    const v = this.view;
    v.r0 = clamp(v.r0 + dRows, 0, this.rows - v.rs);
    v.c0 = clamp(v.c0 + dCols, 0, this.cols - v.cs);
    this.invalidate();
  }

  // Both axes of the map for the current layout, view and cuts.
  updateAxes() {
    const {map} = this.layout;
    const v = this.view;
    this.axes = {
      rows: new MapAxis(map.y, map.h, v.r0, v.rs, this.gapStarts('rows'), this.gaps.rows,
                        this.data.rules.most_gap_share),
      cols: new MapAxis(map.x, map.w, v.c0, v.cs, this.gapStarts('cols'), this.gaps.cols,
                        this.data.rules.most_gap_share),
    };
  }

  // Where the gaps go: before each cluster, or each block of a split
  // dimension when its clusters have no gaps asked for.
  gapStarts(which) {
    const split = this.splits[which];
    if (split && !this.clusterGaps[which]) return split.blocks.map((b) => b.firstSlot);
    return this.cuts[which].clusters.starts;
  }

  rowPx() { return this.axes.rows.cell; }
  colPx() { return this.axes.cols.cell; }
  // Slot coordinates of a canvas point (NaN in a gap, or with `snap` the
  // slot after it), and back (see MapAxis.at for `after`).
  rowAt(y, snap = false) { return this.axes.rows.slotAt(y, snap); }
  colAt(x, snap = false) { return this.axes.cols.slotAt(x, snap); }
  yOfRow(r, after = true) { return this.axes.rows.at(r, after); }
  xOfCol(c, after = true) { return this.axes.cols.at(c, after); }

  // The slots [first, last) at least partly in view.
  slotsInView(which) {
    const v = this.view;
    const [start, span, count] = which === 'rows' ? [v.r0, v.rs, this.rows] : [v.c0, v.cs, this.cols];
    return [Math.max(0, Math.floor(start)), Math.min(count, Math.ceil(start + span))];
  }

  // A label as drawn: cut to length where it is long.
  labelText(which, slot) {
    const short = this.shortLabels[which].get(slot);
    return short === undefined ? this.trees[which].labels[slot] : short;
  }

  // A tree's unit-square point in canvas coordinates.
  treePoint(which, x, y) {
    const top = this.trees[which].top;
    if (which === 'cols') {
      const box = this.layout.colTree;
      return [this.xOfCol(x * this.cols), box.y + box.h - (y / top) * box.h];
    }
    const box = this.layout.rowTree;
    return [box.x + (x / top) * box.w, this.yOfRow(y * this.rows)];
  }

  // The cut as a fraction of the tree's box.
  cutLevel(which) {
    const tree = this.trees[which];
    return this.cuts[which].cut / this.heightScale(which) / tree.top;
  }

  // Where the cut line of a tree is: canvas y of the column tree's, x of
  // the row tree's.
  cutPosition(which) {
    const level = clamp(this.cutLevel(which), 0, 1);
    if (which === 'cols') return this.layout.colTree.y + this.layout.colTree.h * (1 - level);
    return this.layout.rowTree.x + this.layout.rowTree.w * level;
  }

  cutFromPosition(which, x, y) {
    const box = this.layout[which === 'cols' ? 'colTree' : 'rowTree'];
    const level = which === 'cols' ? (box.y + box.h - y) / box.h : (x - box.x) / box.w;
    const tree = this.trees[which];
    return clamp(level, 0, 1) * tree.top * this.heightScale(which);
  }

  // The merge whose branch passes within a few pixels of a canvas point.
  branchAt(which, x, y) {
    const tree = this.trees[which];
    const lines = this.cuts[which].lines;
    const m = tree.m;
    let best = 0;
    let bestDistance = 5;
    for (let t = 0; t < m; ++t) {
      for (let s = 0; s < 3; ++s) {
        const [x0, y0] = this.treePoint(which, lines[t + (4 * s) * m], lines[t + (4 * s + 1) * m]);
        const [x1, y1] = this.treePoint(which, lines[t + (4 * s + 2) * m],
                                        lines[t + (4 * s + 3) * m]);
        const d = segmentDistance(x, y, x0, y0, x1, y1);
        if (d < bestDistance) {
          bestDistance = d;
          best = t + 1;
        }
      }
    }
    return best;
  }

  // Draws at the next frame, once however many changes come before it.
  invalidate() {
    if (this.layout) this.updateAxes();
    if (this.pending) return;
    this.pending = true;
    this.schedule(() => {
      this.pending = false;
      this.draw();
    });
  }

  // On the page's canvas, or on `g` at `ratio` device pixels per CSS pixel.
  draw(g = this.context, ratio = this.ratio) { drawFigure(this, g, ratio); }

  // ---------------------------------------------------------- reading

  // What lies under a canvas point: a cell, a drawn label, or a tree's
  // side, or nothing.
  hit(x, y) {
    const {map, colTree, rowTree, rowLabels, colLabels, rowBars, colBars} = this.layout;
    if (inside(map, x, y)) {
      const row = Math.floor(this.rowAt(y)), col = Math.floor(this.colAt(x));
      if (row >= 0 && row < this.rows && col >= 0 && col < this.cols) return {kind: 'cell', row, col};
      return {kind: 'gap'};
    }
    const label = this.labelAt(x, y);
    if (label) return {kind: 'label', ...label};
    const on = (...boxes) => boxes.some((box) => inside(box, x, y));
    if (on(colTree, colLabels, colBars)) return {kind: 'tree', which: 'cols'};
    if (on(rowTree, rowLabels, rowBars)) return {kind: 'tree', which: 'rows'};
    return {kind: 'none'};
  }

  cellText(row, col) {
    const rc = this.cuts.rows.clusters, cc = this.cuts.cols.clusters;
    return {
      row: this.trees.rows.labels[row],
      col: this.trees.cols.labels[col],
      value: missingOr(this.values[row + col * this.rows]),
      clusters: `row ${rc.ofSlot[row]} of ${rc.count}, column ${cc.ofSlot[col]} of ${cc.count}`,
      annotations: [...this.tracks.rows.map((t) => [t.name, t.values[row]]),
                    ...this.tracks.cols.map((t) => [t.name, t.values[col]])]
          .map(([name, value]) => `${name}: ${value === '' ? 'missing' : value}`).join('; '),
    };
  }

  nearCut(which, x, y) {
    if (this.trees[which].m === 0) return false;
    const at = this.cutPosition(which);
    const box = this.layout[which === 'cols' ? 'colTree' : 'rowTree'];
    const grow = {x: box.x - 6, y: box.y - 6, w: box.w + 12, h: box.h + 12};
    return inside(grow, x, y) && Math.abs((which === 'cols' ? y : x) - at) <= 5;
  }

  // --------------------------------------------------------- search

  find(query) {
    const q = query.trim().toLowerCase();
    const matches = (labels) => {
      const slots = [];
      if (q) labels.forEach((label, slot) => { if (label.toLowerCase().includes(q)) slots.push(slot); });
      return slots;
    };
    this.search = {rows: matches(this.trees.rows.labels), cols: matches(this.trees.cols.labels),
                   next: 0};
    const {rows, cols} = this.search;
    this.listeners.search(q ? `${rows.length} row${rows.length === 1 ? '' : 's'}, ` +
                              `${cols.length} column${cols.length === 1 ? '' : 's'}`
                            : '');
    this.invalidate();
  }

  // Brings the next match into view, keeping the zoom.
  showNextMatch() {
    const all = this.search.rows.map((s) => ['rows', s]).concat(this.search.cols.map((s) => ['cols', s]));
    if (all.length === 0) return;
    const [which, slot] = all[this.search.next % all.length];
    this.search.next += 1;
    if (which === 'rows') this.pan(slot + 0.5 - (this.view.r0 + this.view.rs / 2), 0);
    else this.pan(0, slot + 0.5 - (this.view.c0 + this.view.cs / 2));
  }

  // ------------------------------------------------------ selection

  // A branch's leaves: merge `merge` of the rows' or the columns' tree.
  select(which, merge) {
    const tree = this.trees[which];
    const slots = slotsUnder(tree, merge);
    const names = slots.map((slot) => tree.labels[slot]);
    const kind = which === 'rows' ? 'rows' : 'columns';
    this.selection = {
      which, merge, slots,
      rows: which === 'rows' ? slots : allSlots(this.rows),
      cols: which === 'cols' ? slots : allSlots(this.cols),
      title: `${names.length} ${kind} under merge ${this.mergeName(which, merge)} ` +
             `(height ${formatValue(tree.height[merge - 1])})`,
      names: names.join('\n'),
      file: `${kind}-merge-${merge}`,
    };
    this.listeners.selection(this.selection);
    this.invalidate();
  }

  // A merge as the user knows it: on a split dimension, its number in its
  // block's own tree and the block's name.
  mergeName(which, merge) {
    const split = this.splits[which];
    if (!split) return `${merge}`;
    const block = split.blocks.find((b) => merge > b.mergeOffset && merge <= b.mergeOffset + b.tree.m);
    return `${merge - block.mergeOffset} of block ${block.name}`;
  }

  // The cluster rectangle holding the cell at row slot `row`, column slot
  // `col`: its row cluster crossed with its column cluster at the cuts.
  selectBlock(row, col) {
    const span = (clusters, slot, count) => {
      const k = clusters.ofSlot[slot];
      const first = clusters.starts[k - 1];
      const end = k < clusters.count ? clusters.starts[k] : count;
      return {k, slots: allSlots(end - first).map((s) => s + first)};
    };
    const r = span(this.cuts.rows.clusters, row, this.rows);
    const c = span(this.cuts.cols.clusters, col, this.cols);
    const labels = (which, slots) => slots.map((slot) => this.trees[which].labels[slot]).join('\n');
    this.selection = {
      which: 'block', rows: r.slots, cols: c.slots,
      title: `${r.slots.length} rows (cluster ${r.k}) x ${c.slots.length} columns (cluster ${c.k})`,
      names: `${labels('rows', r.slots)}\n\n${labels('cols', c.slots)}`,
      file: `rows-${r.k}-columns-${c.k}`,
    };
    this.listeners.selection(this.selection);
    this.invalidate();
  }

  clearSelection() {
    this.selection = null;
    this.listeners.selection(null);
    this.invalidate();
  }

  // The selection's rows and columns as the tool's CSV writer writes the
  // matrix: names quoted as it quotes them, values in its shortest form.
  selectionCsv() {
    const {rows, cols} = this.selection;
    const name = (which, slot) => {
      const quoted = this.csvLabels[which].get(slot);
      return quoted === undefined ? this.trees[which].labels[slot] : quoted;
    };
    const lines = [['""', ...cols.map((slot) => name('cols', slot))].join(',')];
    for (const i of rows) {
      const fields = [name('rows', i)];
      for (const j of cols) fields.push(csvNumber(this.values[i + j * this.rows]));
      lines.push(fields.join(','));
    }
    return lines.join('\n') + '\n';
  }

  // ----------------------------------------------------------- links

  // The page a label links to: its side's template with every {label}
  // replaced by the label, percent-encoded; null without a template.
  linkFor(which, slot) {
    const template = this.links[which];
    if (!template) return null;
    return template.split('{label}').join(percentEncoded(this.trees[which].labels[slot]));
  }

  // The label drawn at a canvas point, and its link: {which, slot, url}.
  labelAt(x, y) {
    const {map, rowLabels, colLabels} = this.layout;
    for (const which of ['rows', 'cols']) {
      const box = which === 'rows' ? {...rowLabels, w: map.x - rowLabels.x} : colLabels;
      if (!inside(box, x, y)) continue;
      const along = which === 'rows' ? y : x;
      for (const label of this.drawnLabels[which]) {
        if (Math.abs(along - label.position) <= 0.6 * label.font) {
          return {which, slot: label.slot, url: this.linkFor(which, label.slot)};
        }
      }
    }
    return null;
  }
}

// Every character but RFC 3986's unreserved ones as UTF-8 bytes in %XX:
// encodeURIComponent leaves ! ' ( ) * as they are.
export function percentEncoded(text) {
  return encodeURIComponent(text).replace(/[!'()*]/g,
                                          (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
}

function allSlots(count) { return Array.from({length: count}, (_, k) => k); }

// The note under the figure on where a tree is cut, in the tool's words
// (cli/view/cut_note.cc; `words` from the tool: why fewer clusters than
// asked for).
function cutNote(words, what, tree, cut, count, asked) {
  let note = `${what} cut at height ${formatValue(cut)}: ${count} clusters`;
  if (asked > 0 && asked !== count) {
    const falls = tree.height.some((h, t) => t > 0 && h < tree.height[t - 1]);
    note += ` (${asked} asked for; ${falls ? words.falling : words.tied})`;
  }
  return note;
}

function missingOr(v) { return Number.isNaN(v) ? 'missing' : formatValue(v); }

