// SPDX-License-Identifier: MIT
// The page's state: the trees' cuts, the view's zoom and pan, search and
// selection; and what lies under a point.
'use strict';

// --------------------------------------------------------------- the page

class Page {
  // `numbers`: the texts of numbers in cells (decodeNumbers), or null.
  constructor(data, values, numbers) {
    this.data = data;
    this.rows = data.rows;
    this.cols = data.cols;
    this.values = values;
    this.numbers = numbers;
    this.trees = {rows: makeTree(data.row_tree), cols: makeTree(data.col_tree)};
    this.tracks = {rows: data.row_tree.tracks, cols: data.col_tree.tracks};
    this.gaps = {rows: data.row_tree.gaps ? data.gap_size : 0,
                 cols: data.col_tree.gaps ? data.gap_size : 0};
    for (const tree of Object.values(this.trees)) tree.top = drawingTop(tree);
    this.cuts = {rows: null, cols: null};
    this.view = {r0: 0, rs: this.rows, c0: 0, cs: this.cols};
    this.search = {rows: [], cols: [], next: 0};
    this.selection = null;  // {which, merge, slots}
    this.canvas = document.getElementById('canvas');
    this.context = this.canvas.getContext('2d');
    this.cells = cellImage(values, this.rows, this.cols,
                           {stops: data.scale.stops, missing: unitRgb(data.colours.missing)});
    this.trackImages = {rows: this.tracks.rows.map((track) => trackImage(track, true)),
                        cols: this.tracks.cols.map((track) => trackImage(track, false))};
    this.trackKeys = [...this.tracks.rows, ...this.tracks.cols].map(trackKey);
    this.trackKeyWidths = this.trackKeys.map((key) => keyWidth(this.context, key));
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
    this.setCut('rows', this.trees.rows.initialCut);
    this.setCut('cols', this.trees.cols.initialCut);
    // From here on the cut notes follow the cuts made on the page.
    this.notesFollow = true;
    this.resize();
  }

  // ------------------------------------------------------------ state

  // `asked`: the number of clusters asked for, when the cut was made by one.
  setCut(which, cut, asked = 0) {
    const tree = this.trees[which];
    const side = which === 'rows' ? 'row' : 'column';
    const {lines, limits} = cutTree(tree, cut, side);
    const clusters = clustersOf(limits);
    this.cuts[which] = {cut, lines, limits, clusters,
                        css: this.lineColours(which, lines, clusters)};
    const prefix = which === 'rows' ? 'row' : 'col';
    document.getElementById(prefix + '-k').value = clusters.count;
    document.getElementById(prefix + '-cut').textContent =
        `cut at ${formatValue(cut)}: ${clusters.count} cluster${clusters.count === 1 ? '' : 's'}`;
    this.rectangles = null;
    if (this.notesFollow) {
      for (const span of document.querySelectorAll(`#notes span[data-follows="${which}"]`)) {
        span.textContent = cutNote(which === 'rows' ? 'rows' : 'columns', tree, cut,
                                   clusters.count, asked);
      }
    }
    this.invalidate();
  }

  setClusters(which, k) {
    const tree = this.trees[which];
    if (tree.m === 0) return;
    if (!(k >= 1)) k = 1;
    k = Math.min(Math.floor(k), tree.n);
    this.setCut(which, heightForClusters(tree, k), k);
  }

  // The branch colours the pictures draw: by an annotation track, each
  // merge's colour as the tool sent it; else, where the library's rule
  // colours a branch, its cluster's colour (numbered from 1 along the leaf
  // order) in the tool's set, or the library's rainbow when it sent none.
  lineColours(which, lines, clusters) {
    const tree = this.trees[which];
    const m = tree.m;
    const fixed = this.data[which === 'rows' ? 'row_tree' : 'col_tree'].merge_colours;
    if (fixed) return fixed.slice();
    const set = this.data.branch_colours ? this.data.branch_colours.colours : [];
    const slotOf = new Int32Array(tree.n + 1);
    tree.order.forEach((leaf, slot) => { slotOf[leaf] = slot; });
    const leafUnder = new Int32Array(m);
    const css = new Array(m);
    for (let t = 0; t < m; ++t) {
      const first = tree.first[t];
      leafUnder[t] = first < 0 ? -first : leafUnder[first - 1];
      const rgb = [lines[t + 12 * m], lines[t + 13 * m], lines[t + 14 * m]];
      const uncoloured = rgb[0] === 0 && rgb[1] === 0 && rgb[2] === 0;
      css[t] = set.length === 0 || uncoloured
          ? cssColour(rgb)
          : set[(clusters.ofSlot[slotOf[leafUnder[t]]] - 1) % set.length];
    }
    return css;
  }

  clusterRects() {
    if (!this.rectangles) {
      this.rectangles = clusterRectangles(this.cuts.rows.clusters.starts, this.rows,
                                          this.cuts.cols.clusters.starts, this.cols);
    }
    return this.rectangles;
  }

  // ------------------------------------------------------------- view

  resize() {
    const box = this.canvas.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    this.width = Math.max(200, box.width);
    this.height = Math.max(200, box.height);
    this.canvas.width = Math.round(this.width * ratio);
    this.canvas.height = Math.round(this.height * ratio);
    this.ratio = ratio;
    this.layout = computeLayout(this, this.width, this.height);
    this.invalidate();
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
      rows: new MapAxis(map.y, map.h, v.r0, v.rs, this.cuts.rows.clusters.starts, this.gaps.rows),
      cols: new MapAxis(map.x, map.w, v.c0, v.cs, this.cuts.cols.clusters.starts, this.gaps.cols),
    };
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
    return this.cuts[which].cut / normalizingHeight(tree) / tree.top;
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
    return clamp(level, 0, 1) * tree.top * normalizingHeight(tree);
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
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  draw() { drawFigure(this); }

  // ---------------------------------------------------------- reading

  // What lies under a canvas point: a cell, or a tree, or nothing.
  hit(x, y) {
    const {map, colTree, rowTree, rowLabels, colLabels, rowBars, colBars} = this.layout;
    if (inside(map, x, y)) {
      const row = Math.floor(this.rowAt(y)), col = Math.floor(this.colAt(x));
      if (row >= 0 && row < this.rows && col >= 0 && col < this.cols) return {kind: 'cell', row, col};
      return {kind: 'gap'};
    }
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
    document.getElementById('search-result').textContent = q
        ? `${rows.length} row${rows.length === 1 ? '' : 's'}, ` +
          `${cols.length} column${cols.length === 1 ? '' : 's'}`
        : '';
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

  select(which, merge) {
    const tree = this.trees[which];
    const slots = slotsUnder(tree, merge);
    this.selection = {which, merge, slots};
    const names = slots.map((slot) => tree.labels[slot]);
    const kind = which === 'rows' ? 'rows' : 'columns';
    document.getElementById('selection-title').textContent =
        `${names.length} ${kind} under merge ${merge} (height ${formatValue(tree.height[merge - 1])})`;
    document.getElementById('selection-names').value = names.join('\n');
    document.getElementById('selection').hidden = false;
    this.invalidate();
  }

  clearSelection() {
    this.selection = null;
    document.getElementById('selection').hidden = true;
    this.invalidate();
  }
}

// The note under the figure on where a tree is cut, in the tool's words
// (cli/cut_note.cc).
function cutNote(what, tree, cut, count, asked) {
  let note = `${what} cut at height ${formatValue(cut)}: ${count} clusters`;
  if (asked > 0 && asked !== count) {
    const falls = tree.height.some((h, t) => t > 0 && h < tree.height[t - 1]);
    note += ` (${asked} asked for; ${falls ? 'the heights decrease, so no height gives that many'
                                           : 'tied heights do not allow that many'})`;
  }
  return note;
}

function missingOr(v) { return Number.isNaN(v) ? 'missing' : formatValue(v); }

function clamp(v, low, high) { return Math.min(Math.max(v, low), high); }

// The window [start, start + span) of an axis of `count` slots, zoomed by
// `factor` about slot coordinate `at`, kept inside the axis.
function zoomAxis(start, span, at, factor, count) {
  const minimum = Math.min(count, 2);
  const next = clamp(span / factor, minimum, count);
  const first = at - (at - start) * (next / span);
  return [clamp(first, 0, count - next), next];
}

function segmentDistance(x, y, x0, y0, x1, y1) {
  const dx = x1 - x0, dy = y1 - y0;
  const length = dx * dx + dy * dy;
  const t = length > 0 ? clamp(((x - x0) * dx + (y - y0) * dy) / length, 0, 1) : 0;
  return Math.hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

