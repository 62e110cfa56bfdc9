// SPDX-License-Identifier: MIT
// The user's pointer, wheel and controls, and all the page writes into the
// document; the hooks for scripts that drive the page; and the start, once
// the embedded values are decoded.

import {barOffset} from './layout.js';
import {Page} from './page.js';
import {SvgContext} from './svg_context.js';
import {cutTree, heightForClusters, makeTree} from './trees.js';
import {decodeNumbers, decodeValues} from './values.js';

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
  const annotations = document.getElementById('tip-annotations');
  annotations.textContent = text.annotations;
  annotations.hidden = text.annotations === '';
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
    const hit = page.hit(x, y);
    const link = hit.kind === 'label' ? hit.url : null;
    canvas.style.cursor = near ? (near === 'cols' ? 'row-resize' : 'col-resize')
                               : link ? 'pointer' : 'default';
    canvas.title = link || '';
    if (hit.kind === 'cell') showTooltip(page, x, y, hit.row, hit.col);
    else hideTooltip();
  });
  canvas.addEventListener('pointerup', (event) => {
    const [x, y] = canvasPoint(page, event);
    // A press that does not move is a click, on the cut line too: on a
    // branch it selects the branch, on a cell the cluster rectangle, on a
    // linked label it opens the label's page.
    if (drag && !drag.moved) {
      const hit = page.hit(x, y);
      if (hit.kind === 'label' && hit.url) {
        openLink(hit.url);
      } else if (hit.kind === 'tree' || hit.kind === 'label') {
        const merge = page.branchAt(hit.which, x, y);
        if (merge > 0) page.select(hit.which, merge);
      } else if (hit.kind === 'cell') {
        page.selectBlock(hit.row, hit.col);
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
    page.zoom(page.rowAt(y, true), page.colAt(x, true), factor, hit.which !== 'cols',
              hit.which !== 'rows');
    hideTooltip();
  }, {passive: false});
}

function bindControls(page) {
  for (const [which, id] of [['rows', 'row-k'], ['cols', 'col-k']]) {
    const input = document.getElementById(id);
    input.max = page.splits[which] ? page.splits[which].largest : page.trees[which].n;
    input.disabled = page.trees[which].m === 0;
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
    const text = document.getElementById('selection-names').value + '\n';
    save(new Blob([text], {type: 'text/plain'}), `${page.selection.file}.txt`);
  });
  document.getElementById('download-csv').addEventListener('click', () => {
    save(new Blob([page.selectionCsv()], {type: 'text/csv'}), `${page.selection.file}.csv`);
  });
  document.getElementById('save-png').addEventListener('click', () => {
    page.draw();
    page.canvas.toBlob((blob) => save(blob, `${fileStem(page)}.png`), 'image/png');
  });
  document.getElementById('save-svg').addEventListener('click', () => {
    save(new Blob([figureSvg(page)], {type: 'image/svg+xml'}), `${fileStem(page)}.svg`);
  });
  // The header can wrap and change the figure's size without the window
  // changing.
  new ResizeObserver(() => resize(page)).observe(page.canvas.parentElement);
}

// A file the browser saves as `name`.
function save(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A label's page, in a new tab that cannot reach back into this one.
function openLink(url) {
  const link = document.createElement('a');
  link.href = url;
  link.target = '_blank';
  link.rel = 'noopener noreferrer';
  document.body.appendChild(link);
  link.click();
  link.remove();
}

// The figure as it is in view, drawn again as SVG.
function figureSvg(page) {
  const svg = new SvgContext(page.width, page.height, (source) => source.toDataURL('image/png'));
  page.draw(svg, 1);
  page.draw();  // what the canvas keeps stays its own
  return svg.document();
}

// The saved file's name: the input's, from the title ("data/usarrests.csv: 50
// rows ..."), without its folder and extension, when it is a plain name.
function fileStem(page) {
  const input = page.data.title.split(': ')[0];
  const stem = input.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  return /^[\w.-]+$/.test(stem) ? stem : 'heatmap';
}

// What the page's state shows in the document.
function listeners() {
  return {
    cut: (which, {count, text, note}) => {
      const prefix = which === 'rows' ? 'row' : 'col';
      document.getElementById(prefix + '-k').value = count;
      document.getElementById(prefix + '-cut').textContent = text;
      if (note === null) return;
      for (const span of document.querySelectorAll(`#notes span[data-follows="${which}"]`)) {
        span.textContent = note;
      }
    },
    search: (summary) => { document.getElementById('search-result').textContent = summary; },
    selection: (selection) => {
      document.getElementById('selection').hidden = selection === null;
      if (selection === null) return;
      document.getElementById('selection-title').textContent = selection.title;
      document.getElementById('selection-names').value = selection.names;
    },
  };
}

function resize(page) {
  const box = page.canvas.parentElement.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(200, box.width), height = Math.max(200, box.height);
  page.canvas.width = Math.round(width * ratio);
  page.canvas.height = Math.round(height * ratio);
  page.resize(width, height, ratio);
}

function showText(data) {
  document.title = data.title;
  document.getElementById('title').textContent = data.title;
  const notes = document.getElementById('notes');
  const shown = data.notes.slice();
  // Which clustering made the trees, unless a note says so already.
  if (data.clustering && !shown.some((note) => note.text.startsWith('trees:'))) {
    shown.unshift({text: `trees: ${data.clustering}`, follows: null});
  }
  for (const note of shown) {
    const span = document.createElement('span');
    span.textContent = note.text;
    if (note.follows) span.dataset.follows = note.follows;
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
    heightForClusters: (tree, k) => heightForClusters(makeTree(tree), k),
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
              limits: Array.from(state.limits), css: state.css.slice(), blocks: state.blocks || null};
    },
    // The middle of slot `slot` of track k's bar.
    trackPoint: (which, k, slot) => {
      const {rowBars, colBars} = page.layout;
      const across = barOffset(page.data.rules, k) + page.data.rules.track / 2;
      return which === 'rows' ? client(rowBars.x + across, page.yOfRow(slot + 0.5))
                              : client(page.xOfCol(slot + 0.5), colBars.y + across);
    },
    // What the last frame drew beyond cells and trees, in page coordinates.
    layers: () => {
      const origin = client(0, 0);
      const along = (which) => origin[which === 'rows' ? 'y' : 'x'];
      const blocks = (which) => page.axes[which].blocks().map(
          ({s0, s1, p0, p1}) => ({s0, s1, p0: p0 + along(which), p1: p1 + along(which)}));
      const labels = (which) => page.drawnLabels[which].map((label) => ({
        ...label, anchor: label.anchor + along(which), position: label.position + along(which)}));
      return {
        blocks: {rows: blocks('rows'), cols: blocks('cols')},
        labels: {rows: labels('rows'), cols: labels('cols')},
        numbers: page.drawnNumbers,
        ticks: page.drawnTicks.map((tick) => ({text: tick.text, ...client(tick.x, tick.y)})),
        boxes: Object.fromEntries(['map', 'rowTree', 'colTree', 'colLabels', 'legend', 'keys', 'ramp'].map((name) => {
          const box = name === 'ramp' ? page.drawnRamp : page.layout[name];
          return [name, box ? {...client(box.x, box.y), w: box.w, h: box.h} : null];
        })),
        keys: page.drawnKeys.map((key) => ({...key, entries: key.entries.map(
            (entry) => ({...entry, ...client(entry.x, entry.y)}))})),
        notes: Array.from(document.querySelectorAll('#notes span'), (span) => span.textContent),
      };
    },
    // The middle of the drawn label of slot `slot`, or null.
    labelPoint: (which, slot) => {
      const label = page.drawnLabels[which].find((drawn) => drawn.slot === slot);
      if (!label) return null;
      const {map} = page.layout;
      return which === 'rows' ? client(map.x - 4 - label.font, label.position)
                              : client(label.position, page.layout.colLabels.y + label.font);
    },
    selectBlock: (row, col) => page.selectBlock(row, col),
    view: () => ({...page.view}),
    drawn: () => !page.pending,
  };
}

async function start() {
  const data = JSON.parse(document.getElementById('heatclust-data').textContent);
  showText(data);
  const base64 = document.getElementById('heatclust-values').textContent.trim();
  const values = await decodeValues(base64, data.rows * data.cols);
  const numbers = data.numbers ? await decodeNumbers(data.numbers, data.rows * data.cols) : null;
  const canvas = document.getElementById('canvas');
  const page = new Page(data, values, numbers, {
    context: canvas.getContext('2d'),
    makeCanvas: (width, height) => Object.assign(document.createElement('canvas'), {width, height}),
    schedule: (callback) => requestAnimationFrame(callback),
    listeners: listeners(),
  });
  page.canvas = canvas;
  resize(page);
  bindPointer(page);
  bindControls(page);
  window.heatclustPage = automation(page);
  requestAnimationFrame(() => requestAnimationFrame(() => {
    document.getElementById('loading').hidden = true;
    window.heatclustPage.readyMs = performance.now();
    document.documentElement.dataset.ready = 'true';
  }));
}

start().catch((error) => {
  document.getElementById('loading').textContent = `This page cannot be shown: ${error.message}`;
  throw error;
});
