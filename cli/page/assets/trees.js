// SPDX-License-Identifier: MIT
// Trees and their cuts, by the rules and in the double arithmetic of the
// library's dendrogram, palette and rectangle entries.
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

export function cssColour(rgb) {
  const channel = (c) => (c > 0 ? (c >= 1 ? 255 : Math.round(c * 255)) : 0);
  return `rgb(${channel(rgb[0])},${channel(rgb[1])},${channel(rgb[2])})`;
}

// Each merge's colour at a cut: where the library's rule colours a branch
// (`lines`, cutTree's), its cluster's colour (numbered from 1 along the
// leaf order, after `firstCluster` others) in `set`, cycled; the library's
// own colour elsewhere, and everywhere when `set` is empty (its rainbow).
export function branchColours(tree, lines, clusters, set, firstCluster = 0) {
  const m = tree.m;
  const leafUnder = new Int32Array(m);
  const css = new Array(m);
  for (let t = 0; t < m; ++t) {
    const first = tree.first[t];
    leafUnder[t] = first < 0 ? -first : leafUnder[first - 1];
    const rgb = [lines[t + 12 * m], lines[t + 13 * m], lines[t + 14 * m]];
    const uncoloured = rgb[0] === 0 && rgb[1] === 0 && rgb[2] === 0;
    css[t] = set.length === 0 || uncoloured
        ? cssColour(rgb)
        : set[(firstCluster + clusters.ofSlot[tree.slotOfLeaf[leafUnder[t]]] - 1) % set.length];
  }
  return css;
}

// ------------------------------------------------------------------ trees

// One dimension's hierarchy: merge t joins first[t] and second[t] (-j the
// leaf j, r the r-th merge) at height[t]; order[k] is the leaf at slot k.
export function makeTree(json) {
  const m = json.merge.length;
  const tree = {
    m,
    n: json.order.length,  // m + 1, or any count for a dimension drawn without a tree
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
export function normalizingHeight(tree) {
  const last = tree.m > 0 ? tree.height[tree.m - 1] : 1.0;
  return last > 0.0 && last <= Number.MAX_VALUE ? last : 1.0;
}

// The highest normalised height, at least 1: what the drawing puts at the
// edge of its box, so that a tree whose last merge is not its highest (an
// inversion of centroid linkage, say) stays inside.
export function drawingTop(tree) {
  const H = normalizingHeight(tree);
  let top = 1;
  for (const h of tree.height) top = Math.max(top, drawableHeight(h / H));
  return top;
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
export function cutTree(tree, cut, side) {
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

// The double next below x (x finite, or +Infinity).
function nextDown(x) {
  if (x === 0) return -Number.MIN_VALUE;
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, x);
  const bits = view.getBigUint64(0);
  view.setBigUint64(0, x > 0 ? bits - 1n : bits + 1n);
  return view.getFloat64(0);
}

// The height that cuts a tree into k clusters (1 <= k <= m + 1): the rule
// of the library's CutHeight, step by step in the same double arithmetic.
// It works on heights as cutTree draws them (divided by the normalizing
// height, NaN at 0, infinities at the largest finite reals): the first
// m - k + 1 merges must stay at or below the cut and every later one rise
// above it. Candidates, the first that separates wins: halfway between the
// two groups (in halves, so that no difference overflows); with nothing
// below, half the lowest merge or one under it when that is not positive;
// with nothing above, the highest merge. Where no height separates them,
// the highest of those below, which leaves fewer clusters.
export function heightForClusters(tree, k) {
  const {m, height} = tree;
  const divisor = normalizingHeight(tree);
  const drawn = (t) => drawableHeight(height[t] / divisor);
  const below = m - k + 1;
  let lower = -Number.MAX_VALUE, rawLower = -Number.MAX_VALUE;
  for (let t = 0; t < below; ++t) {
    if (drawn(t) >= lower) {
      lower = drawn(t);
      rawLower = drawableHeight(height[t]);
    }
  }
  let upper = Infinity, rawUpper = Infinity;
  for (let t = below; t < m; ++t) {
    if (drawn(t) <= upper) {
      upper = drawn(t);
      rawUpper = drawableHeight(height[t]);
    }
  }
  const separates = (c) => {
    const n = c / divisor;
    return !Number.isNaN(n) && (below === 0 || lower <= n) && (below === m || n < upper);
  };
  let candidates;
  if (below === 0) {
    candidates = [rawUpper > 0 ? rawUpper / 2 : rawUpper - 1, nextDown(rawUpper), -Number.MAX_VALUE];
  } else if (below === m) {
    candidates = [rawLower, Number.MAX_VALUE];
  } else {
    candidates = [rawLower + (rawUpper / 2 - rawLower / 2), rawLower, nextDown(rawUpper)];
  }
  const found = candidates.find(separates);
  if (found !== undefined) return found;
  return below === 0 ? candidates[0] : rawLower;
}

// The cut's clusters along the leaf order: where each begins and the
// cluster (1-based) of every slot. A tree cut above its last merge is one
// cluster.
export function clustersOf(limits) {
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

// One rectangle per row band crossed with each column band, corners as
// fractions of the map.
export function clusterRectangles(rowStarts, rows, colStarts, cols) {
  const rowBounds = rowStarts.concat([rows]);
  const colBounds = colStarts.concat([cols]);
  const rects = [];
  for (let q = 0; q < colStarts.length; ++q) {
    for (let p = 0; p < rowStarts.length; ++p) {
      rects.push({c0: colBounds[q] / cols, r0: rowBounds[p] / rows,
                  c1: colBounds[q + 1] / cols, r1: rowBounds[p + 1] / rows});
    }
  }
  return rects;
}

// The leaf slots under merge r, in leaf order.
export function slotsUnder(tree, r) {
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

export function subtreeMerges(tree, r) {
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
