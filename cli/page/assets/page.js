// The interactive clustered heat map. The data come embedded in the page:
// labels and trees as JSON, values as deflated byte planes in base64. Every
// cut recomputes branch colours, cluster limits and rectangles by the same
// rules, in the same double arithmetic, as the heatclust library's entries.
'use strict';

// ---------------------------------------------------------------- values

// Each value is m * 10^e: the planes hold the zigzag-coded mantissa's three
// bytes and the exponent's two bytes of every cell in turn.
const SPECIAL_EXPONENT = 32767;
const EXACT_POWERS = Array.from({length: 23}, (_, k) => Number('1e' + k));

function decimalValue(m, e) {
  if (e === SPECIAL_EXPONENT) return m === 1 ? Infinity : m === 2 ? -Infinity : NaN;
  if (e >= 0 && e <= 22) return m * EXACT_POWERS[e];
  if (e < 0 && e >= -22) return m / EXACT_POWERS[-e];
  return parseFloat(m + 'e' + e);
}

async function inflate(base64) {
  const response = await fetch('data:application/octet-stream;base64,' + base64);
  const stream = response.body.pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function decodeValues(base64, count) {
  const planes = await inflate(base64);
  if (planes.length !== 5 * count) throw new Error('the embedded values are damaged');
  const values = new Float64Array(count);
  for (let k = 0; k < count; ++k) {
    const z = planes[k] | (planes[count + k] << 8) | (planes[2 * count + k] << 16);
    const m = (z >>> 1) ^ -(z & 1);
    const e = ((planes[3 * count + k] | (planes[4 * count + k] << 8)) << 16) >> 16;
    values[k] = decimalValue(m, e);
  }
  return values;
}

// Six significant digits as C's %.6g writes them: fixed notation for
// decimal exponents from -4 to 5, else d.ddddde±XX, trailing zeros dropped.
function formatValue(v) {
  if (Number.isNaN(v)) return 'nan';
  if (!Number.isFinite(v)) return v > 0 ? 'inf' : '-inf';
  if (v === 0) return Object.is(v, -0) ? '-0' : '0';
  const trim = (text) => (text.includes('.') ? text.replace(/0+$/, '').replace(/\.$/, '') : text);
  const [mantissa, power] = v.toExponential(5).split('e');
  const exponent = Number(power);
  if (exponent < -4 || exponent >= 6) {
    const digits = String(Math.abs(exponent)).padStart(2, '0');
    return `${trim(mantissa)}e${exponent < 0 ? '-' : '+'}${digits}`;
  }
  return trim(v.toFixed(5 - exponent));
}

// --------------------------------------------------------------- palette

// The rainbow palette: once around the hue circle from red, the hue
// advancing by accumulated steps of 1/n; a hue exactly on a segment
// boundary belongs to the segment below it.
const T5 = 0.8333333333333333;
const T4 = 0.6666666666666666;
const T3 = 0.5;
const T2 = 0.3333333333333333;
const SEGMENT = 0.16666666666666666;

function ramp(v) { return v > 1.0 ? 1.0 : v; }

function hueColour(h) {
  if (h > T5) return [1.0, 0.0, ramp(1.0 - (h - T5) / SEGMENT)];
  if (h > T4) return [ramp((h - T4) / SEGMENT), 0.0, 1.0];
  if (h > T3) return [0.0, ramp(1.0 - (h - T3) / SEGMENT), 1.0];
  if (h > T2) return [0.0, 1.0, ramp((h - T2) / SEGMENT)];
  if (h > SEGMENT) return [ramp(1.0 - (h - SEGMENT) / SEGMENT), 1.0, 0.0];
  return [1.0, ramp(h / SEGMENT), 0.0];
}

function rainbow(n) {
  const colours = [];
  if (n <= 0) return colours;
  const step = 1.0 / n;
  let h = 0.0;
  for (let i = 0; i < n; ++i) {
    colours.push(hueColour(h));
    const next = h + step;
    h = next > 1.0 ? 1.0 : next;
  }
  return colours;
}

function cssColour(rgb) {
  const channel = (c) => (c > 0 ? (c >= 1 ? 255 : Math.round(c * 255)) : 0);
  return `rgb(${channel(rgb[0])},${channel(rgb[1])},${channel(rgb[2])})`;
}

// ------------------------------------------------------------------ trees

// One dimension's hierarchy: merge t joins first[t] and second[t] (-j the
// leaf j, r the r-th merge) at height[t]; order[k] is the leaf at slot k.
function makeTree(json) {
  const m = json.merge.length;
  const tree = {
    m,
    n: m + 1,
    first: Int32Array.from(json.merge, (pair) => pair[0]),
    second: Int32Array.from(json.merge, (pair) => pair[1]),
    height: Float64Array.from(json.height),
    order: Int32Array.from(json.order),
    labels: json.labels,
    initialCut: json.cut,
    requested: json.requested_clusters,
  };
  tree.slotOfLeaf = new Int32Array(tree.n + 1);
  tree.order.forEach((leaf, slot) => { tree.slotOfLeaf[leaf] = slot; });
  return tree;
}

// What heights and the cut are divided by: the last height, or 1 when that
// is not positive and finite.
function normalizingHeight(tree) {
  const last = tree.m > 0 ? tree.height[tree.m - 1] : 1.0;
  return last > 0.0 && last <= Number.MAX_VALUE ? last : 1.0;
}

function drawableHeight(h) {
  if (Number.isNaN(h)) return 0.0;
  if (h === Infinity) return Number.MAX_VALUE;
  if (h === -Infinity) return -Number.MAX_VALUE;
  return h;
}

// The dendrogram of a tree cut at `cut` (in the units of the heights), as
// the library's entries lay it out: `lines` m x 16 column-major (three
// segments, then red, green, blue, alpha per merge) and `limits`, 1.0 at
// the first leaf slot of each cluster at the cut. side 'column' spreads the
// leaves along x, 'row' along y.
function cutTree(tree, cut, side) {
  const {m, n} = tree;
  const lines = new Float64Array(16 * m);
  const limits = new Float64Array(n);
  const H = normalizingHeight(tree);
  const cutN = cut / H;
  // Per key: leaves at index j (leaf j), clusters at n + r (merge r).
  const leafAxis = new Float64Array(n + m + 1);
  const heightAxis = new Float64Array(n + m + 1);
  const firstSlot = new Int32Array(n + m + 1);
  const alive = new Uint8Array(n + m + 1);
  const index = (key) => (key < 0 ? -key : n + key);
  const half = (1.0 / n) * 0.5;
  for (let k = 0; k < n; ++k) {
    const j = tree.order[k];
    leafAxis[j] = k / n + half;
    firstSlot[j] = k;
    alive[j] = 1;
  }
  const column = side === 'column';
  const paint = (row, rgb) => {
    lines[row + 12 * m] = rgb[0];
    lines[row + 13 * m] = rgb[1];
    lines[row + 14 * m] = rgb[2];
    lines[row + 15 * m] = 1.0;
  };
  // Colours every cluster that exists before merge `upto`, ranked in
  // ascending key order (unmerged leaves first, from the highest leaf
  // number), and flags where each begins.
  const colourAndMark = (upto) => {
    let count = 0;
    for (let x = 1; x < n + upto + 1; ++x) count += alive[x];
    const palette = rainbow(count);
    let rank = 0;
    const visit = (x) => {
      limits[firstSlot[x]] = 1.0;
      if (x > n) {
        const stack = [x - n];
        while (stack.length > 0) {
          const r = stack.pop();
          paint(r - 1, palette[rank]);
          if (tree.first[r - 1] > 0) stack.push(tree.first[r - 1]);
          if (tree.second[r - 1] > 0) stack.push(tree.second[r - 1]);
        }
      }
      ++rank;
    };
    for (let j = n; j >= 1; --j) if (alive[j]) visit(j);
    for (let r = 1; r <= upto; ++r) if (alive[n + r]) visit(n + r);
  };

  let cutPassed = false;
  let recolorPending = false;
  for (let i = 0; i < m; ++i) {
    let a = index(tree.first[i]);
    let b = index(tree.second[i]);
    // At equal heights (two leaves, say) the second member rises first.
    if (!(heightAxis[b] > heightAxis[a])) [a, b] = [b, a];
    const h = drawableHeight(tree.height[i] / H);
    const al = leafAxis[a], ah = heightAxis[a], bl = leafAxis[b], bh = heightAxis[b];
    const coordinates = column ? [al, ah, al, h, bl, bh, bl, h, al, h, bl, h]
                               : [ah, al, h, al, bh, bl, h, bl, h, al, h, bl];
    for (let c = 0; c < 12; ++c) lines[i + c * m] = coordinates[c];
    lines[i + 15 * m] = 1.0;
    const above = h > cutN;
    if (above) {
      if (!cutPassed) {
        cutPassed = true;
        recolorPending = true;
        colourAndMark(i);
      } else {
        recolorPending = false;
      }
    } else if (recolorPending) {
      colourAndMark(i);
    }
    const x = n + i + 1;
    leafAxis[x] = (al + bl) * 0.5;
    heightAxis[x] = h;
    firstSlot[x] = Math.min(firstSlot[a], firstSlot[b]);
    alive[a] = 0;
    alive[b] = 0;
    alive[x] = 1;
  }
  return {lines, limits};
}

// A height that leaves exactly k clusters when the heights allow it: above
// the highest of the first m - k + 1 merges and halfway to the next one.
function heightForClusters(tree, k) {
  const {m, height} = tree;
  const below = m - k + 1;
  if (below <= 0) {
    const lowest = height[0];
    return lowest > 0 ? lowest / 2 : lowest - 1;
  }
  let top = height[0];
  for (let t = 0; t < below; ++t) top = top < height[t] ? height[t] : top;
  if (below === m) return top;
  const next = height[below];
  return next > top ? top + (next - top) / 2 : top;
}

// The cut's clusters along the leaf order: where each begins and the
// cluster (1-based) of every slot. A tree cut above its last merge is one
// cluster.
function clustersOf(limits) {
  const starts = [];
  limits.forEach((flag, slot) => { if (flag === 1.0) starts.push(slot); });
  if (starts.length === 0) starts.push(0);
  const ofSlot = new Int32Array(limits.length);
  let cluster = 0;
  for (let slot = 0, s = 0; slot < limits.length; ++slot) {
    if (s < starts.length && starts[s] === slot) { ++cluster; ++s; }
    ofSlot[slot] = cluster;
  }
  return {starts, ofSlot, count: starts.length};
}

// One rectangle per row band crossed with each column band, column band
// first, each with its own rainbow colour; corners as fractions of the map.
function clusterRectangles(rowStarts, rows, colStarts, cols) {
  const rowBounds = rowStarts.concat([rows]);
  const colBounds = colStarts.concat([cols]);
  const total = rowStarts.length * colStarts.length;
  const palette = rainbow(total);
  const rects = [];
  for (let q = 0; q < colStarts.length; ++q) {
    for (let p = 0; p < rowStarts.length; ++p) {
      rects.push({
        c0: colBounds[q] / cols, r0: rowBounds[p] / rows,
        c1: colBounds[q + 1] / cols, r1: rowBounds[p + 1] / rows,
        rgb: palette[q * rowStarts.length + p],
      });
    }
  }
  return rects;
}

// The leaf slots under merge r, in leaf order.
function slotsUnder(tree, r) {
  const slots = [];
  const stack = [r];
  while (stack.length > 0) {
    const t = stack.pop() - 1;
    for (const member of [tree.first[t], tree.second[t]]) {
      if (member < 0) slots.push(tree.slotOfLeaf[-member]);
      else stack.push(member);
    }
  }
  return slots.sort((x, y) => x - y);
}

// ---------------------------------------------------------------- colours

function scaleColour(stops, v) {
  if (Number.isNaN(v)) return [0.6, 0.6, 0.6];
  if (!(v > stops[0].value)) return stops[0].rgb;
  for (let s = 1; s < stops.length; ++s) {
    if (v < stops[s].value) {
      const lo = stops[s - 1], hi = stops[s];
      const f = (v - lo.value) / (hi.value - lo.value);
      return [0, 1, 2].map((c) => lo.rgb[c] + (hi.rgb[c] - lo.rgb[c]) * f);
    }
  }
  return stops[stops.length - 1].rgb;
}

// One pixel per cell: column slots across, row slots down.
function cellImage(values, rows, cols, stops) {
  const canvas = document.createElement('canvas');
  canvas.width = cols;
  canvas.height = rows;
  const context = canvas.getContext('2d');
  const image = context.createImageData(cols, rows);
  const pixels = image.data;
  const byte = (c) => (c > 0 ? (c >= 1 ? 255 : Math.round(c * 255)) : 0);
  for (let j = 0; j < cols; ++j) {
    for (let i = 0; i < rows; ++i) {
      const rgb = scaleColour(stops, values[i + j * rows]);
      const p = 4 * (i * cols + j);
      pixels[p] = byte(rgb[0]);
      pixels[p + 1] = byte(rgb[1]);
      pixels[p + 2] = byte(rgb[2]);
      pixels[p + 3] = 255;
    }
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

// ----------------------------------------------------------------- layout

const MARGIN = 10;
const GAP = 6;
const LABEL_FONT_MAX = 12;
const LABEL_FONT_MIN = 6;
const MAX_LABEL_CHARS = 32;
const FONT = '"DejaVu Sans", Arial, Helvetica, sans-serif';

function shorten(label) {
  const chars = Array.from(label);
  return chars.length <= MAX_LABEL_CHARS ? label : chars.slice(0, MAX_LABEL_CHARS - 1).join('') + '…';
}

function longestLabelWidth(context, labels) {
  context.font = `${LABEL_FONT_MAX}px ${FONT}`;
  let widest = 0;
  // Measuring every label of a long dimension costs more than it tells.
  const step = Math.max(1, Math.floor(labels.length / 2000));
  for (let k = 0; k < labels.length; k += step) {
    widest = Math.max(widest, context.measureText(shorten(labels[k])).width);
  }
  return widest;
}

function computeLayout(page, width, height) {
  const {rows, cols} = page;
  const rowLabelW = Math.min(page.rowLabelWidth, 220) + GAP;
  const colLabelH = Math.min(page.colLabelWidth, 150) + GAP;
  const colTreeH = Math.max(60, Math.min(140, height * 0.18));
  const rowTreeW = Math.max(90, Math.min(180, width * 0.15));
  const mapX = MARGIN + rowLabelW;
  const mapY = MARGIN + colTreeH + GAP;
  const roomW = Math.max(50, width - mapX - GAP - rowTreeW - MARGIN);
  const roomH = Math.max(50, height - mapY - GAP - colLabelH - MARGIN);
  const mapW = Math.min(roomW, cols * 48);
  const mapH = Math.min(roomH, rows * 24);
  return {
    map: {x: mapX, y: mapY, w: mapW, h: mapH},
    colTree: {x: mapX, y: MARGIN, w: mapW, h: colTreeH},
    rowTree: {x: mapX + mapW + GAP, y: mapY, w: rowTreeW, h: mapH},
    legend: {x: mapX + mapW + GAP, y: MARGIN, w: rowTreeW, h: colTreeH},
    rowLabels: {x: MARGIN, y: mapY, w: rowLabelW - GAP, h: mapH},
    colLabels: {x: mapX, y: mapY + mapH + GAP, w: mapW, h: colLabelH - GAP},
  };
}

function inside(box, x, y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// --------------------------------------------------------------- the page

class Page {
  constructor(data, values) {
    this.data = data;
    this.rows = data.rows;
    this.cols = data.cols;
    this.values = values;
    this.trees = {rows: makeTree(data.row_tree), cols: makeTree(data.col_tree)};
    this.cuts = {rows: null, cols: null};
    this.view = {r0: 0, rs: this.rows, c0: 0, cs: this.cols};
    this.search = {rows: [], cols: [], next: 0};
    this.selection = null;  // {which, merge, slots}
    this.canvas = document.getElementById('canvas');
    this.context = this.canvas.getContext('2d');
    this.cells = cellImage(values, this.rows, this.cols, data.scale.stops);
    this.reduced = document.createElement('canvas');
    this.rowLabelWidth = longestLabelWidth(this.context, this.trees.rows.labels);
    this.colLabelWidth = longestLabelWidth(this.context, this.trees.cols.labels);
    this.pending = false;
    this.setCut('rows', this.trees.rows.initialCut);
    this.setCut('cols', this.trees.cols.initialCut);
    this.resize();
  }

  // ------------------------------------------------------------ state

  setCut(which, cut) {
    const tree = this.trees[which];
    const side = which === 'rows' ? 'row' : 'column';
    const {lines, limits} = cutTree(tree, cut, side);
    const clusters = clustersOf(limits);
    this.cuts[which] = {cut, lines, limits, clusters, css: this.lineColours(lines, tree.m)};
    const prefix = which === 'rows' ? 'row' : 'col';
    document.getElementById(prefix + '-k').value = clusters.count;
    document.getElementById(prefix + '-cut').textContent =
        `cut at ${formatValue(cut)}: ${clusters.count} cluster${clusters.count === 1 ? '' : 's'}`;
    this.rectangles = null;
    this.invalidate();
  }

  setClusters(which, k) {
    const tree = this.trees[which];
    if (!(k >= 1)) k = 1;
    this.setCut(which, heightForClusters(tree, Math.min(Math.floor(k), tree.n)));
  }

  lineColours(lines, m) {
    const css = new Array(m);
    for (let t = 0; t < m; ++t) {
      css[t] = cssColour([lines[t + 12 * m], lines[t + 13 * m], lines[t + 14 * m]]);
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

  rowPx() { return this.layout.map.h / this.view.rs; }
  colPx() { return this.layout.map.w / this.view.cs; }
  // Slot coordinates of a canvas point, and back.
  rowAt(y) { return this.view.r0 + (y - this.layout.map.y) / this.rowPx(); }
  colAt(x) { return this.view.c0 + (x - this.layout.map.x) / this.colPx(); }
  yOfRow(r) { return this.layout.map.y + (r - this.view.r0) * this.rowPx(); }
  xOfCol(c) { return this.layout.map.x + (c - this.view.c0) * this.colPx(); }

  // A tree's unit-square point in canvas coordinates.
  treePoint(which, x, y) {
    if (which === 'cols') {
      const box = this.layout.colTree;
      return [this.xOfCol(x * this.cols), box.y + box.h - y * box.h];
    }
    const box = this.layout.rowTree;
    return [box.x + x * box.w, this.yOfRow(y * this.rows)];
  }

  cutLevel(which) {
    return this.cuts[which].cut / normalizingHeight(this.trees[which]);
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
    return clamp(level, 0, 1) * normalizingHeight(this.trees[which]);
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

  // ---------------------------------------------------------- drawing

  invalidate() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  draw() {
    const g = this.context;
    g.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    g.fillStyle = '#fff';
    g.fillRect(0, 0, this.width, this.height);
    this.drawCells(g);
    this.drawHighlights(g);
    this.drawRectangles(g);
    this.drawTree(g, 'cols');
    this.drawTree(g, 'rows');
    this.drawLabels(g);
    this.drawLegend(g);
  }

  // Cells as one image: reduced with smoothing first where several cells
  // share a pixel, then enlarged without smoothing, so that cells stay
  // sharp squares when zoomed in.
  drawCells(g) {
    const {map} = this.layout;
    const v = this.view;
    const r0 = Math.floor(v.r0), r1 = Math.min(this.rows, Math.ceil(v.r0 + v.rs));
    const c0 = Math.floor(v.c0), c1 = Math.min(this.cols, Math.ceil(v.c0 + v.cs));
    const w = Math.max(1, Math.min(c1 - c0, Math.ceil(map.w * this.ratio)));
    const h = Math.max(1, Math.min(r1 - r0, Math.ceil(map.h * this.ratio)));
    const reduced = this.reduced;
    if (reduced.width !== w || reduced.height !== h) {
      reduced.width = w;
      reduced.height = h;
    }
    const rg = reduced.getContext('2d');
    rg.imageSmoothingEnabled = true;
    rg.imageSmoothingQuality = 'high';
    rg.clearRect(0, 0, w, h);
    rg.drawImage(this.cells, c0, r0, c1 - c0, r1 - r0, 0, 0, w, h);
    const sx = w / (c1 - c0), sy = h / (r1 - r0);
    g.save();
    g.imageSmoothingEnabled = false;
    g.beginPath();
    g.rect(map.x, map.y, map.w, map.h);
    g.clip();
    g.drawImage(reduced, (v.c0 - c0) * sx, (v.r0 - r0) * sy, v.cs * sx, v.rs * sy,
                map.x, map.y, map.w, map.h);
    g.restore();
  }

  drawHighlights(g) {
    const {map} = this.layout;
    g.save();
    g.beginPath();
    g.rect(map.x - 8, map.y - 8, map.w + 16, map.h + 16);
    g.clip();
    const band = (which, slot, first, last) => {
      if (which === 'rows') {
        const y0 = this.yOfRow(first), y1 = this.yOfRow(last + 1);
        g.fillRect(map.x, y0, map.w, Math.max(1, y1 - y0));
        return [map.x - 7, y0, 5, Math.max(2, y1 - y0)];
      }
      const x0 = this.xOfCol(first), x1 = this.xOfCol(last + 1);
      g.fillRect(x0, map.y, Math.max(1, x1 - x0), map.h);
      return [x0, map.y - 7, Math.max(2, x1 - x0), 5];
    };
    g.fillStyle = 'rgba(255, 220, 0, 0.45)';
    const marks = [];
    for (const which of ['rows', 'cols']) {
      for (const slot of this.search[which]) marks.push(band(which, slot, slot, slot));
    }
    g.fillStyle = '#e0a800';
    for (const mark of marks) g.fillRect(...mark);
    if (this.selection) {
      const {which, slots} = this.selection;
      g.strokeStyle = '#000';
      g.lineWidth = 2;
      g.setLineDash([5, 3]);
      const first = slots[0], last = slots[slots.length - 1];
      if (which === 'rows') {
        const y0 = this.yOfRow(first), y1 = this.yOfRow(last + 1);
        g.strokeRect(map.x + 1, y0, map.w - 2, y1 - y0);
      } else {
        const x0 = this.xOfCol(first), x1 = this.xOfCol(last + 1);
        g.strokeRect(x0, map.y + 1, x1 - x0, map.h - 2);
      }
    }
    g.restore();
  }

  drawRectangles(g) {
    const {map} = this.layout;
    g.save();
    g.beginPath();
    g.rect(map.x - 2, map.y - 2, map.w + 4, map.h + 4);
    g.clip();
    g.lineWidth = 2;
    for (const rect of this.clusterRects()) {
      const x0 = this.xOfCol(rect.c0 * this.cols), x1 = this.xOfCol(rect.c1 * this.cols);
      const y0 = this.yOfRow(rect.r0 * this.rows), y1 = this.yOfRow(rect.r1 * this.rows);
      g.strokeStyle = cssColour(rect.rgb);
      g.strokeRect(x0, y0, x1 - x0, y1 - y0);
    }
    g.restore();
  }

  drawTree(g, which) {
    const box = this.layout[which === 'cols' ? 'colTree' : 'rowTree'];
    const tree = this.trees[which];
    const {lines, css} = this.cuts[which];
    const m = tree.m;
    const selected = this.selection && this.selection.which === which
                         ? new Set(subtreeMerges(tree, this.selection.merge)) : null;
    g.save();
    g.beginPath();
    g.rect(box.x - 2, box.y - 2, box.w + 4, box.h + 4);
    g.clip();
    // One path per colour: far fewer strokes than merges.
    const paths = new Map();
    const bold = new Path2D();
    for (let t = 0; t < m; ++t) {
      let path = paths.get(css[t]);
      if (!path) paths.set(css[t], path = new Path2D());
      for (let s = 0; s < 3; ++s) {
        const [x0, y0] = this.treePoint(which, lines[t + 4 * s * m], lines[t + (4 * s + 1) * m]);
        const [x1, y1] = this.treePoint(which, lines[t + (4 * s + 2) * m],
                                        lines[t + (4 * s + 3) * m]);
        path.moveTo(x0, y0);
        path.lineTo(x1, y1);
        if (selected && selected.has(t + 1)) {
          bold.moveTo(x0, y0);
          bold.lineTo(x1, y1);
        }
      }
    }
    g.lineCap = 'square';
    if (selected) {
      g.lineWidth = 5;
      g.strokeStyle = 'rgba(0, 0, 0, 0.25)';
      g.stroke(bold);
    }
    g.lineWidth = 1.2;
    for (const [colour, path] of paths) {
      g.strokeStyle = colour;
      g.stroke(path);
    }
    // The cut, dashed, with a handle to drag it by.
    const at = this.cutPosition(which);
    g.strokeStyle = '#666';
    g.fillStyle = '#666';
    g.lineWidth = 1;
    g.setLineDash([4, 3]);
    g.beginPath();
    if (which === 'cols') {
      g.moveTo(box.x, at);
      g.lineTo(box.x + box.w, at);
    } else {
      g.moveTo(at, box.y);
      g.lineTo(at, box.y + box.h);
    }
    g.stroke();
    g.setLineDash([]);
    g.beginPath();
    if (which === 'cols') g.arc(box.x + box.w, at, 4, 0, 2 * Math.PI);
    else g.arc(at, box.y + box.h, 4, 0, 2 * Math.PI);
    g.fill();
    g.restore();
  }

  drawLabels(g) {
    const {map, rowLabels, colLabels} = this.layout;
    const hits = {rows: new Set(this.search.rows), cols: new Set(this.search.cols)};
    const rowFont = Math.min(LABEL_FONT_MAX, 0.8 * this.rowPx());
    g.fillStyle = '#222';
    if (rowFont >= LABEL_FONT_MIN) {
      g.save();
      g.beginPath();
      g.rect(rowLabels.x, rowLabels.y, rowLabels.w + GAP, rowLabels.h);
      g.clip();
      g.textAlign = 'right';
      g.textBaseline = 'middle';
      const first = Math.max(0, Math.floor(this.view.r0));
      const last = Math.min(this.rows, Math.ceil(this.view.r0 + this.view.rs));
      for (let slot = first; slot < last; ++slot) {
        g.font = `${hits.rows.has(slot) ? 'bold ' : ''}${rowFont}px ${FONT}`;
        g.fillText(shorten(this.trees.rows.labels[slot]), map.x - 4, this.yOfRow(slot + 0.5));
      }
      g.restore();
    }
    const colFont = Math.min(LABEL_FONT_MAX, 0.8 * this.colPx());
    if (colFont >= LABEL_FONT_MIN) {
      g.save();
      g.beginPath();
      g.rect(colLabels.x, colLabels.y - GAP, colLabels.w, colLabels.h + GAP);
      g.clip();
      g.textAlign = 'right';
      g.textBaseline = 'middle';
      const first = Math.max(0, Math.floor(this.view.c0));
      const last = Math.min(this.cols, Math.ceil(this.view.c0 + this.view.cs));
      for (let slot = first; slot < last; ++slot) {
        g.save();
        g.translate(this.xOfCol(slot + 0.5), colLabels.y);
        g.rotate(-Math.PI / 2);
        g.font = `${hits.cols.has(slot) ? 'bold ' : ''}${colFont}px ${FONT}`;
        g.fillText(shorten(this.trees.cols.labels[slot]), 0, 0);
        g.restore();
      }
      g.restore();
    }
  }

  drawLegend(g) {
    const box = this.layout.legend;
    const {stops, title} = this.data.scale;
    const barX = box.x, barY = box.y + 18, barW = box.w - 10, barH = 12;
    const low = stops[0].value, high = stops[stops.length - 1].value;
    const gradient = g.createLinearGradient(barX, 0, barX + barW, 0);
    for (const stop of stops) {
      gradient.addColorStop((stop.value - low) / (high - low), cssColour(stop.rgb));
    }
    g.fillStyle = '#222';
    g.font = `10px ${FONT}`;
    g.textAlign = 'left';
    g.textBaseline = 'alphabetic';
    g.fillText(title, barX, barY - 6);
    g.fillStyle = gradient;
    g.fillRect(barX, barY, barW, barH);
    g.strokeStyle = '#666';
    g.lineWidth = 0.5;
    g.strokeRect(barX, barY, barW, barH);
    g.fillStyle = '#222';
    const ticks = [stops[0], stops[Math.floor(stops.length / 2)], stops[stops.length - 1]];
    const anchors = ['left', 'center', 'right'];
    ticks.forEach((stop, k) => {
      g.textAlign = anchors[k];
      g.fillText(formatValue(stop.value), barX + barW * (stop.value - low) / (high - low),
                 barY + barH + 12);
    });
    g.textAlign = 'left';
    const counts = `${this.cuts.rows.clusters.count} row x ${this.cuts.cols.clusters.count} ` +
                   'column clusters';
    g.fillText(counts, barX, barY + barH + 28);
    g.fillText(`${this.data.method} linkage`, barX, barY + barH + 42);
  }

  // ---------------------------------------------------------- reading

  // What lies under a canvas point: a cell, or a tree, or nothing.
  hit(x, y) {
    const {map, colTree, rowTree, rowLabels, colLabels} = this.layout;
    if (inside(map, x, y)) {
      const row = Math.floor(this.rowAt(y)), col = Math.floor(this.colAt(x));
      if (row >= 0 && row < this.rows && col >= 0 && col < this.cols) return {kind: 'cell', row, col};
    }
    if (inside(colTree, x, y) || inside(colLabels, x, y)) return {kind: 'tree', which: 'cols'};
    if (inside(rowTree, x, y) || inside(rowLabels, x, y)) return {kind: 'tree', which: 'rows'};
    return {kind: 'none'};
  }

  cellText(row, col) {
    const rc = this.cuts.rows.clusters, cc = this.cuts.cols.clusters;
    return {
      row: this.trees.rows.labels[row],
      col: this.trees.cols.labels[col],
      value: formatValue(this.values[row + col * this.rows]),
      clusters: `row ${rc.ofSlot[row]} of ${rc.count}, column ${cc.ofSlot[col]} of ${cc.count}`,
    };
  }

  nearCut(which, x, y) {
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

function subtreeMerges(tree, r) {
  const merges = [];
  const stack = [r];
  while (stack.length > 0) {
    const q = stack.pop();
    merges.push(q);
    if (tree.first[q - 1] > 0) stack.push(tree.first[q - 1]);
    if (tree.second[q - 1] > 0) stack.push(tree.second[q - 1]);
  }
  return merges;
}

// ------------------------------------------------------------ interaction

function canvasPoint(page, event) {
  const box = page.canvas.getBoundingClientRect();
  return [event.clientX - box.left, event.clientY - box.top];
}

function showTooltip(page, x, y, row, col) {
  const tip = document.getElementById('tooltip');
  const text = page.cellText(row, col);
  document.getElementById('tip-row').textContent = text.row;
  document.getElementById('tip-col').textContent = text.col;
  document.getElementById('tip-value').textContent = text.value;
  document.getElementById('tip-clusters').textContent = text.clusters;
  tip.hidden = false;
  const left = x + 14 + tip.offsetWidth > page.width ? x - 14 - tip.offsetWidth : x + 14;
  const top = y + 14 + tip.offsetHeight > page.height ? y - 14 - tip.offsetHeight : y + 14;
  tip.style.left = `${Math.max(0, left)}px`;
  tip.style.top = `${Math.max(0, top)}px`;
}

function hideTooltip() { document.getElementById('tooltip').hidden = true; }

function bindPointer(page) {
  const canvas = page.canvas;
  let drag = null;  // {mode: 'pan' | 'cut', which, x, y, moved}
  canvas.addEventListener('pointerdown', (event) => {
    const [x, y] = canvasPoint(page, event);
    const cutWhich = ['cols', 'rows'].find((which) => page.nearCut(which, x, y));
    drag = {mode: cutWhich ? 'cut' : 'pan', which: cutWhich || page.hit(x, y).which,
            x, y, startX: x, startY: y, moved: false};
    canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointermove', (event) => {
    const [x, y] = canvasPoint(page, event);
    if (drag) {
      drag.moved = drag.moved || Math.abs(x - drag.startX) + Math.abs(y - drag.startY) > 3;
      if (drag.mode === 'cut' && drag.moved) {
        page.setCut(drag.which, page.cutFromPosition(drag.which, x, y));
      } else if (drag.moved) {
        const onRows = drag.which !== 'cols', onCols = drag.which !== 'rows';
        page.pan(onRows ? -(y - drag.y) / page.rowPx() : 0, onCols ? -(x - drag.x) / page.colPx() : 0);
      }
      drag.x = x;
      drag.y = y;
      hideTooltip();
      return;
    }
    const near = ['cols', 'rows'].find((which) => page.nearCut(which, x, y));
    canvas.style.cursor = near ? (near === 'cols' ? 'row-resize' : 'col-resize') : 'default';
    const hit = page.hit(x, y);
    if (hit.kind === 'cell') showTooltip(page, x, y, hit.row, hit.col);
    else hideTooltip();
  });
  canvas.addEventListener('pointerup', (event) => {
    const [x, y] = canvasPoint(page, event);
    // A press that does not move is a click, on the cut line too.
    if (drag && !drag.moved) {
      const hit = page.hit(x, y);
      if (hit.kind === 'tree') {
        const merge = page.branchAt(hit.which, x, y);
        if (merge > 0) page.select(hit.which, merge);
      }
    }
    drag = null;
  });
  canvas.addEventListener('pointerleave', hideTooltip);
  canvas.addEventListener('dblclick', () => page.resetView());
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const [x, y] = canvasPoint(page, event);
    const hit = page.hit(x, y);
    if (hit.kind === 'none') return;
    const factor = Math.exp(-event.deltaY * (event.deltaMode === 1 ? 0.05 : 0.0015));
    page.zoom(page.rowAt(y), page.colAt(x), factor, hit.which !== 'cols', hit.which !== 'rows');
    hideTooltip();
  }, {passive: false});
}

function bindControls(page) {
  for (const [which, id] of [['rows', 'row-k'], ['cols', 'col-k']]) {
    const input = document.getElementById(id);
    input.max = page.trees[which].n;
    input.addEventListener('change', () => page.setClusters(which, Number(input.value)));
  }
  const search = document.getElementById('search');
  search.addEventListener('input', () => page.find(search.value));
  search.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') page.showNextMatch();
  });
  document.getElementById('reset').addEventListener('click', () => page.resetView());
  document.getElementById('clear-selection').addEventListener('click', () => page.clearSelection());
  document.getElementById('copy').addEventListener('click', async () => {
    const names = document.getElementById('selection-names');
    try {
      await navigator.clipboard.writeText(names.value);
    } catch (error) {
      names.select();
      document.execCommand('copy');
    }
  });
  document.getElementById('download').addEventListener('click', () => {
    const {which, merge} = page.selection;
    const text = document.getElementById('selection-names').value + '\n';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = `${which === 'rows' ? 'rows' : 'columns'}-merge-${merge}.txt`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  window.addEventListener('resize', () => page.resize());
}

function showText(data) {
  document.title = data.title;
  document.getElementById('title').textContent = data.title;
  const notes = document.getElementById('notes');
  for (const note of data.notes) {
    const span = document.createElement('span');
    span.textContent = note;
    notes.appendChild(span);
  }
}

// For scripts that drive the page (its tests among them): where things
// are, in page coordinates, and the state of each tree.
function automation(page) {
  const client = (x, y) => {
    const box = page.canvas.getBoundingClientRect();
    return {x: box.left + x, y: box.top + y};
  };
  return {
    page,
    cutTree: (tree, cut, side) => {
      const {lines, limits} = cutTree(makeTree(tree), cut, side);
      return {lines: Array.from(lines), limits: Array.from(limits)};
    },
    cellPoint: (row, col) => client(page.xOfCol(col + 0.5), page.yOfRow(row + 0.5)),
    cutPoint: (which) => {
      const box = page.layout[which === 'cols' ? 'colTree' : 'rowTree'];
      const at = page.cutPosition(which);
      return which === 'cols' ? client(box.x + box.w / 2, at) : client(at, box.y + box.h / 2);
    },
    treeBox: (which) => {
      const box = page.layout[which === 'cols' ? 'colTree' : 'rowTree'];
      return {...client(box.x, box.y), w: box.w, h: box.h};
    },
    // A point a quarter along merge r's bar (its middle is also where the
    // parent's branch starts).
    branchPoint: (which, r) => {
      const {lines} = page.cuts[which];
      const m = page.trees[which].m;
      const t = r - 1;
      const [x0, y0] = page.treePoint(which, lines[t + 8 * m], lines[t + 9 * m]);
      const [x1, y1] = page.treePoint(which, lines[t + 10 * m], lines[t + 11 * m]);
      return client(x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 4);
    },
    tree: (which) => {
      const state = page.cuts[which];
      return {cut: state.cut, clusters: state.clusters.count, lines: Array.from(state.lines),
              limits: Array.from(state.limits)};
    },
    view: () => ({...page.view}),
    drawn: () => !page.pending,
  };
}

async function start() {
  const data = JSON.parse(document.getElementById('heatclust-data').textContent);
  showText(data);
  const base64 = document.getElementById('heatclust-values').textContent.trim();
  const values = await decodeValues(base64, data.rows * data.cols);
  const page = new Page(data, values);
  bindPointer(page);
  bindControls(page);
  window.heatclustPage = automation(page);
  requestAnimationFrame(() => requestAnimationFrame(() => {
    document.getElementById('loading').hidden = true;
    document.documentElement.dataset.ready = 'true';
  }));
}

start().catch((error) => {
  document.getElementById('loading').textContent = `This page cannot be shown: ${error.message}`;
  throw error;
});
