// SPDX-License-Identifier: MIT
// Where slot coordinates go along one axis of the map: the window of slots
// in view spread over the map's side, with a gap before each cluster that
// begins inside the window when the dimension has gaps.

export class MapAxis {
  // Slots [v0, v0 + span) over pixels [start, start + length); `starts`:
  // the slots at which clusters begin (slot 0 first); `gap`: pixels per
  // gap asked for, 0 for none; the gaps in view together take at most
  // `mostGapShare` of the length, as in the pictures.
  constructor(start, length, v0, span, starts, gap, mostGapShare) {
    this.start = start;
    this.length = length;
    this.v0 = v0;
    this.span = span;
    // Boundaries strictly inside the window open gaps; one on the window's
    // edge has nothing to separate in view.
    this.inside = gap > 0 ? starts.filter((b) => b > v0 && b < v0 + span) : [];
    this.boundaries = gap > 0 ? starts.slice(1) : [];
    const count = this.inside.length;
    this.gap = count > 0 ? Math.min(gap, (mostGapShare * length) / count) : 0;
    this.cell = (length - count * this.gap) / span;
    // Boundaries at or before v0 shift nothing in view.
    this.base = this.countUpTo(v0, true);
  }

  // Boundaries b <= s (or b < s when not `after`).
  countUpTo(s, after) {
    const list = this.boundaries;
    let low = 0, high = list.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (after ? list[middle] <= s : list[middle] < s) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  // The pixel of slot coordinate s. A point on a cluster's boundary goes
  // with the cluster after it when `after` (a cell's first edge), with the
  // one before it otherwise (its last edge).
  at(s, after = true) {
    const gaps = this.gap > 0 ? this.countUpTo(s, after) - this.base : 0;
    return this.start + (s - this.v0) * this.cell + gaps * this.gap;
  }

  // The slot coordinate at pixel p; in a gap NaN, or with `snap` the
  // first slot after the gap.
  slotAt(p, snap = false) {
    if (this.gap === 0 || p < this.start) return this.v0 + (p - this.start) / this.cell;
    // Block k runs from the k-th boundary in view, shifted by k gaps.
    const edges = [this.v0, ...this.inside];
    let k = edges.length - 1;
    while (k > 0 && p < this.at(edges[k], true)) --k;
    const s = this.v0 + (p - this.start - k * this.gap) / this.cell;
    if (k + 1 < edges.length && s >= edges[k + 1]) return snap ? edges[k + 1] : NaN;
    return s;
  }

  // The runs of slots between gaps in view: slots [s0, s1) over pixels
  // [p0, p1).
  blocks() {
    const edges = [this.v0, ...this.inside, this.v0 + this.span];
    const runs = [];
    for (let k = 0; k + 1 < edges.length; ++k) {
      runs.push({s0: edges[k], s1: edges[k + 1],
                 p0: this.at(edges[k], true), p1: this.at(edges[k + 1], false)});
    }
    return runs;
  }
}
