// SPDX-License-Identifier: MIT
// The page's geometry in node, without a browser: the figure's boxes, the
// map's axes with gaps, and the chosen labels' placement.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {MapAxis} from '../../cli/page/assets/axis.js';
import {arrangeKeys, computeLayout, placeLabels} from '../../cli/page/assets/layout.js';
import {percentEncoded} from '../../cli/page/assets/page.js';

// The sizes the tool sends in the page's "rules" (a fixture: only the
// geometry is under test here).
const RULES = {track: 12, key_font: 10, key_line: 14, swatch: 10, key_ramp: 80, label_spacing: 1.2,
               leader_room: 16, chosen_font: 9, label_font_max: 12, label_font_min: 6,
               most_gap_share: 0.25};

const within = (inner, outer) => inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 &&
    inner.x + inner.w <= outer.x + outer.w + 1e-9 && inner.y + inner.h <= outer.y + outer.h + 1e-9;
const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

test('the boxes stay inside the figure and apart from each other', () => {
  const cases = [
    {rows: 50, cols: 4, rowLabels: 90, colLabels: 60, rowTracks: 0, colTracks: 0, keys: 0},
    {rows: 5000, cols: 300, rowLabels: 300, colLabels: 400, rowTracks: 2, colTracks: 3, keys: 5},
    {rows: 2, cols: 2, rowLabels: 10, colLabels: 10, rowTracks: 1, colTracks: 0, keys: 1},
  ];
  // Every legend place with every column label angle.
  const placings = [['right', 90], ['top', 45], ['bottom', 0], ['none', 90], ['bottom', 45]];
  for (const [c, [legendPlace, colLabelAngle]] of cases.flatMap((c) => placings.map((p) => [c, p]))) {
    for (const [width, height] of [[1200, 900], [640, 480], [2400, 1400]]) {
      const layout = computeLayout(RULES, {
        rows: c.rows, cols: c.cols, rowLabels: c.rowLabels, colLabels: c.colLabels,
        colLabelFont: 12, colLabelAngle, legendPlace,
        colTrackNames: 40, rowTracks: c.rowTracks, colTracks: c.colTracks,
        keyHeights: Array(c.keys).fill(70), keyWidths: Array(c.keys).fill(90), legendWidth: 140,
      }, width, height);
      const figure = {x: 0, y: 0, w: width, h: height};
      const named = ['map', 'colTree', 'rowTree', 'legend', 'rowLabels', 'colLabels', 'rowBars',
                     'colBars', 'keys'].filter((name) => layout[name] && layout[name].w > 0 &&
                                                         layout[name].h > 0);
      // A band of five track legends over labels 150 pixels deep leaves a
      // 480-pixel figure no room: the canvas clips what falls off it.
      const crowded = height < 500 && c.keys > 1 && legendPlace !== 'right' && legendPlace !== 'none';
      for (const name of named) {
        if (!crowded) assert.ok(within(layout[name], figure), `${name} at ${width}x${height}`);
      }
      for (let i = 0; i < named.length; ++i) {
        for (let j = i + 1; j < named.length; ++j) {
          assert.ok(!overlap(layout[named[i]], layout[named[j]]), `${named[i]} and ${named[j]}`);
        }
      }
      // Cells are at most 48 wide and 24 high, as in the pictures.
      assert.ok(layout.map.w <= c.cols * 48 && layout.map.h <= c.rows * 24);
      assert.equal(layout.keys === null, c.keys === 0 || legendPlace === 'none');
      assert.equal(layout.legend === null, legendPlace === 'none');
      if (legendPlace === 'top') assert.ok(layout.legend.y + layout.legend.h < layout.colTree.y);
      if (legendPlace === 'bottom') {
        assert.ok(layout.legend.y > layout.colLabels.y + layout.colLabels.h);
      }
    }
  }
});

test('legend blocks fill columns of the height given', () => {
  const {places, width} = arrangeKeys([40, 40, 40], [50, 60, 70], 100);
  assert.deepEqual(places, [{x: 0, y: 0}, {x: 0, y: 52}, {x: 72, y: 0}]);
  assert.equal(width, 72 + 70);
});

test('an axis with gaps maps slots to pixels and back', () => {
  // 10 slots, clusters from 0, 3 and 7, over 200 pixels with gaps of 10.
  const axis = new MapAxis(50, 200, 0, 10, [0, 3, 7], 10, 0.25);
  assert.equal(axis.gap, 10);
  assert.equal(axis.cell, 18);
  assert.equal(axis.at(3, true) - axis.at(3, false), 10);
  for (const s of [0.5, 2.5, 3.25, 6.9, 9.5]) assert.ok(Math.abs(axis.slotAt(axis.at(s)) - s) < 1e-12);
  assert.ok(Number.isNaN(axis.slotAt(axis.at(3, false) + 5)));
  assert.equal(axis.slotAt(axis.at(3, false) + 5, true), 3);
  assert.deepEqual(axis.blocks().map(({s0, s1}) => [s0, s1]), [[0, 3], [3, 7], [7, 10]]);
  // Many clusters: the gaps together keep to their share of the side.
  const crowded = new MapAxis(0, 100, 0, 100, Array.from({length: 50}, (_, k) => 2 * k), 10, 0.25);
  assert.ok(Math.abs(crowded.gap * crowded.inside.length - 25) < 1e-9);
});

test('chosen labels do not overlap and move as little as they can', () => {
  const anchors = [10, 11, 12, 50, 95];
  const {placed, fits} = placeLabels(anchors, 10, 0, 100);
  assert.ok(fits);
  const positions = placed.map((p) => p.position);
  for (let k = 1; k < positions.length; ++k) assert.ok(positions[k] - positions[k - 1] >= 10 - 1e-9);
  assert.ok(positions[0] >= 5 && positions[positions.length - 1] <= 95);
  assert.deepEqual(positions.slice(0, 3), [5, 15, 25]);
  assert.equal(positions[3], 50);
  assert.deepEqual(placed.map((p) => p.leader), [true, true, true, false, false]);
  // Too many for the side: packed edge to edge at what the side allows.
  const packed = placeLabels(Array.from({length: 20}, (_, k) => 40 + k), 10, 0, 100);
  assert.ok(!packed.fits);
  assert.equal(packed.spacing, 5);
  assert.equal(packed.placed[0].position, 2.5);
});

test('labels in links are percent-encoded whatever they hold', () => {
  const cases = [
    ['TP53', 'TP53'],
    ['"><script>alert(1)</script>', '%22%3E%3Cscript%3Ealert%281%29%3C%2Fscript%3E'],
    ["a b&c=d?e#f/g'h*", 'a%20b%26c%3Dd%3Fe%23f%2Fg%27h%2A'],
    ['javascript:alert(1)', 'javascript%3Aalert%281%29'],
    ['café', 'caf%C3%A9'],
    ['-_.~', '-_.~'],
  ];
  for (const [label, encoded] of cases) assert.equal(percentEncoded(label), encoded, label);
});
