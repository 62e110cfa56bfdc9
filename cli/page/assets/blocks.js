// SPDX-License-Identifier: MIT
// A dimension split into blocks (--row-split): each block's tree over its
// own stretch of the leaf axis, all to one scale of heights, as the
// pictures draw them. The blocks' trees together make one forest that the
// page draws, selects from and hit-tests as it does a whole tree: its
// merges are the blocks' in turn, its leaves the dimension's.

import {branchColours, clustersOf, cutTree, drawingTop, heightForClusters, makeTree, normalizingHeight} from './trees.js';

// The blocks of a page tree whose `blocks` the tool sent, and their forest.
export function makeSplit(json) {
  const n = json.order.length;
  const slotOf = new Map(json.order.map((leaf, slot) => [leaf, slot]));
  const blocks = json.blocks.map((block) => {
    const labels = block.leaves.map((leaf) => json.labels[slotOf.get(leaf)]);
    const tree = makeTree({merge: block.merge, height: block.height, order: block.order, labels,
                           cut: block.cut, requested_clusters: block.requested_clusters});
    return {name: block.name, leaves: block.leaves, firstSlot: block.first_slot, tree,
            colours: block.merge_colours || null};
  });
  // The scale of heights: the highest block's last merge.
  let top = 0;
  for (const {tree} of blocks) {
    if (tree.m > 0 && Number.isFinite(tree.height[tree.m - 1])) top = Math.max(top, tree.height[tree.m - 1]);
  }
  if (!(top > 0)) top = 1;
  const m = blocks.reduce((sum, block) => sum + block.tree.m, 0);
  const forest = {
    m, n,
    first: new Int32Array(m), second: new Int32Array(m), height: new Float64Array(m),
    order: Int32Array.from(json.order), labels: json.labels,
  };
  let offset = 0;
  for (const block of blocks) {
    block.mergeOffset = offset;
    const {tree, leaves} = block;
    const member = (x) => (x < 0 ? -leaves[-x - 1] : x + offset);
    for (let t = 0; t < tree.m; ++t) {
      forest.first[offset + t] = member(tree.first[t]);
      forest.second[offset + t] = member(tree.second[t]);
      forest.height[offset + t] = tree.height[t];
    }
    // Where the block's unit square goes in the forest's: a share of the
    // leaf axis, and of the heights its own last height over the scale's.
    block.reach = tree.m > 0 ? normalizingHeight(tree) / top : 1;
    offset += tree.m;
  }
  // What the drawing puts at the edge of its box (see drawingTop).
  forest.top = Math.max(1, ...blocks.map((b) => (b.tree.m > 0 ? drawingTop(b.tree) * b.reach : 0)));
  forest.slotOfLeaf = new Int32Array(n + 1);
  forest.order.forEach((leaf, slot) => { forest.slotOfLeaf[leaf] = slot; });
  return {blocks, forest, top, largest: Math.max(1, ...blocks.map((b) => b.tree.n))};
}

// The heights that cut each block: `asked` clusters in each (fewer in a
// block with fewer leaves), else the one height `cut` for all.
export function blockCuts(split, cut, asked) {
  return split.blocks.map(({tree}) => {
    if (tree.m === 0) return 0;
    return asked > 0 ? heightForClusters(tree, Math.min(asked, tree.n)) : cut;
  });
}

// Each block cut at its height: the forest's lines (cutTree's layout, in
// the forest's unit square), limits, clusters numbered on from block to
// block, each merge's colour (the tool's when sent, else by cluster in
// `set`), and each block's cut and count of clusters.
export function cutSplit(split, cuts, side, set) {
  const {forest, blocks} = split;
  const {m, n} = forest;
  const lines = new Float64Array(16 * m);
  const limits = new Float64Array(n);
  const css = new Array(m);
  const shown = [];
  let clustersBefore = 0;
  blocks.forEach((block, b) => {
    const {tree, firstSlot, mergeOffset, reach} = block;
    limits[firstSlot] = 1.0;
    if (tree.m === 0) {
      shown.push({cut: 0, count: 1});
      clustersBefore += 1;
      return;
    }
    const own = cutTree(tree, cuts[b], side);
    const clusters = clustersOf(own.limits);
    for (let slot = 0; slot < tree.n; ++slot) {
      if (own.limits[slot] === 1.0) limits[firstSlot + slot] = 1.0;
    }
    const along = (u) => (firstSlot + u * tree.n) / n;
    const across = (v) => v * reach;
    const column = side === 'column';
    for (let t = 0; t < tree.m; ++t) {
      for (let c = 0; c < 12; c += 2) {
        const x = own.lines[t + c * tree.m], y = own.lines[t + (c + 1) * tree.m];
        lines[mergeOffset + t + c * m] = column ? along(x) : across(x);
        lines[mergeOffset + t + (c + 1) * m] = column ? across(y) : along(y);
      }
      for (let c = 12; c < 16; ++c) lines[mergeOffset + t + c * m] = own.lines[t + c * tree.m];
    }
    const colours = block.colours ||
                    branchColours(tree, own.lines, clusters, set, clustersBefore);
    colours.forEach((colour, t) => { css[mergeOffset + t] = colour; });
    shown.push({cut: cuts[b], count: clusters.count});
    clustersBefore += clusters.count;
  });
  return {lines, limits, css, blocks: shown};
}
