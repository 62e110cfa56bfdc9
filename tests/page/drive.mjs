// SPDX-License-Identifier: MIT
// node drive.mjs PLAN.json: opens a heat-map page in headless Chromium,
// acts on it as a user does (mouse, wheel, keyboard) as the plan says, and
// prints what the page showed as JSON. The checks are the caller's.
//
// Plan: {page, viewport?: {width, height}, screenshot?, pixels?: [[row, col], ...], bounds?, layers?,
//        trackPoints?: [[which, track, slot], ...], hover?: [[row, col], ...], zoom?: [row, col],
//        zoomIn?: {at: [row, col], wheel, hover?: [[row, col], ...]},
//        cuts?: [{which, drag?: fraction, k?}], layersAfter?, select?: [{which, merge}],
//        search?: text, trees?: [{tree, cut, side}], cutCases?: [{tree, k}],
//        csv?: [{which, merge} | {block: [row, col]}], links?: [{which, slot}],
//        saves?: {png, svg} (paths to write), screenshotAfter?}
// screenshotAfter is taken once everything else is done.
// The layers (gap blocks, chosen labels, numbers, track legends, notes) are
// read once the page is shown, after zoomIn, and after the cuts.
import {readFileSync, writeFileSync} from 'node:fs';
import {launch, openPage} from './browser.mjs';

const plan = JSON.parse(readFileSync(process.argv[2], 'utf8'));

async function tooltip(page) {
  return page.evaluate(() => ({
    shown: !document.getElementById('tooltip').hidden,
    row: document.getElementById('tip-row').textContent,
    col: document.getElementById('tip-col').textContent,
    value: document.getElementById('tip-value').textContent,
    clusters: document.getElementById('tip-clusters').textContent,
    annotations: document.getElementById('tip-annotations').textContent,
  }));
}

async function settle(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
}

async function hoverCell(page, row, col) {
  const point = await page.evaluate(([r, c]) => window.heatclustPage.cellPoint(r, c), [row, col]);
  await page.mouse.move(point.x, point.y);
  return {point, ...(await tooltip(page))};
}

// Hover a cell, zoom in under the pointer, hover there again; drag the map
// and hover where the cell went; double-click and read the view back.
async function zoomAndPan(page, [row, col]) {
  const before = await hoverCell(page, row, col);
  const {x, y} = before.point;
  await page.mouse.wheel(0, -600);
  await settle(page);
  await page.mouse.move(x + 1, y);
  await page.mouse.move(x, y);
  const zoomed = {view: await page.evaluate(() => window.heatclustPage.view()),
                  ...(await tooltip(page))};
  await page.mouse.down();
  await page.mouse.move(x + 30, y + 20, {steps: 5});
  await page.mouse.up();
  await settle(page);
  await page.mouse.move(x + 30, y + 21);
  await page.mouse.move(x + 30, y + 20);
  const panned = await tooltip(page);
  await page.mouse.dblclick(x + 30, y + 20);
  await settle(page);
  const reset = await page.evaluate(() => window.heatclustPage.view());
  return {before, zoomed, panned, reset};
}

async function recut(page, {which, drag, k}) {
  if (k !== undefined) {
    await page.fill(which === 'rows' ? '#row-k' : '#col-k', String(k));
    await page.press(which === 'rows' ? '#row-k' : '#col-k', 'Enter');
  } else {
    const from = await page.evaluate((w) => window.heatclustPage.cutPoint(w), which);
    const box = await page.evaluate((w) => window.heatclustPage.treeBox(w), which);
    const to = which === 'rows' ? {x: box.x + drag * box.w, y: from.y}
                                : {x: from.x, y: box.y + (1 - drag) * box.h};
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, {steps: 8});
    await page.mouse.up();
  }
  await settle(page);
  const input = await page.inputValue(which === 'rows' ? '#row-k' : '#col-k');
  const notes = await page.evaluate(() => window.heatclustPage.layers().notes);
  return {which, k: Number(input), notes,
          ...(await page.evaluate((w) => window.heatclustPage.tree(w), which))};
}

async function select(page, {which, merge}) {
  const point = await page.evaluate(([w, r]) => window.heatclustPage.branchPoint(w, r), [which, merge]);
  await page.mouse.click(point.x, point.y);
  await settle(page);
  const names = await page.inputValue('#selection-names');
  const title = await page.textContent('#selection-title');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const stream = await download.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  await page.click('#clear-selection');
  return {which, merge, names, title, file: download.suggestedFilename(),
          downloaded: Buffer.concat(chunks).toString('utf8')};
}

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const stream = await download.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return {file: download.suggestedFilename(), bytes: Buffer.concat(chunks)};
}

// Select a branch (by a click on it) or a cluster rectangle (by a click on
// one of its cells) and download its CSV.
async function selectionCsv(page, choice) {
  const point = choice.block
      ? await page.evaluate(([r, c]) => window.heatclustPage.cellPoint(r, c), choice.block)
      : await page.evaluate(([w, r]) => window.heatclustPage.branchPoint(w, r), [choice.which, choice.merge]);
  await page.mouse.click(point.x, point.y);
  await settle(page);
  const title = await page.textContent('#selection-title');
  const {file, bytes} = await downloaded(page, '#download-csv');
  await page.click('#clear-selection');
  return {title, file, csv: bytes.toString('utf8')};
}

// Click a drawn label: the tab it opens (every request answered here, so
// nothing leaves the machine), and whether anything ran that should not.
async function followLink(context, page, {which, slot}) {
  const point = await page.evaluate(([w, s]) => window.heatclustPage.labelPoint(w, s), [which, slot]);
  if (!point) return {drawn: false};
  const [popup] = await Promise.all([context.waitForEvent('page'), page.mouse.click(point.x, point.y)]);
  await popup.waitForLoadState();
  const result = {drawn: true, url: popup.url(), opener: await popup.evaluate(() => window.opener !== null),
                  pages: context.pages().length};
  await popup.close();
  return result;
}

async function search(page, text) {
  await page.fill('#search', text);
  await settle(page);
  return page.evaluate(() => ({
    summary: document.getElementById('search-result').textContent,
    rows: window.heatclustPage.page.search.rows,
    cols: window.heatclustPage.page.search.cols,
  }));
}

async function layers(page) {
  await settle(page);
  return page.evaluate(() => window.heatclustPage.layers());
}

// Wheel over a cell (negative: in), then read the layers and hover.
async function zoomIn(page, {at: [row, col], wheel, hover = []}) {
  const point = await page.evaluate(([r, c]) => window.heatclustPage.cellPoint(r, c), [row, col]);
  await page.mouse.move(point.x, point.y);
  await page.mouse.wheel(0, wheel);
  const shown = await layers(page);
  const hovered = [];
  for (const [r, c] of hover) hovered.push(await hoverCell(page, r, c));
  return {view: await page.evaluate(() => window.heatclustPage.view()), layers: shown, hover: hovered};
}

const browser = await launch(plan.viewport || {width: 1200, height: 900});
const result = {};
await browser.context.route(/^https?:/, (route) => route.fulfill({body: 'a label page', contentType: 'text/plain'}));
try {
  const started = Date.now();
  const {page, errors} = await openPage(browser.context, plan.page);
  result.loadMs = Date.now() - started;
  if (plan.screenshot) await page.screenshot({path: plan.screenshot});
  if (plan.pixels) {
    result.pixels = await page.evaluate((cells) => cells.map(([row, col]) => {
      const api = window.heatclustPage;
      const {pixels, cols} = api.page.cells;
      const p = 4 * (row * cols + col);
      return {point: api.cellPoint(row, col), rgb: [pixels[p], pixels[p + 1], pixels[p + 2]]};
    }), plan.pixels);
  }
  if (plan.bounds) {
    // Where each tree's lines are drawn, against its box.
    result.bounds = await page.evaluate(() => Object.fromEntries(['rows', 'cols'].map((which) => {
      const api = window.heatclustPage;
      const {lines} = api.page.cuts[which];
      const m = api.page.trees[which].m;
      const xs = [], ys = [];
      for (let t = 0; t < m; ++t) {
        for (let c = 0; c < 12; c += 2) {
          const [x, y] = api.page.treePoint(which, lines[t + c * m], lines[t + (c + 1) * m]);
          xs.push(x);
          ys.push(y);
        }
      }
      const box = api.page.layout[which === 'cols' ? 'colTree' : 'rowTree'];
      return [which, {box, x: [Math.min(...xs), Math.max(...xs)], y: [Math.min(...ys), Math.max(...ys)],
                      kDisabled: document.getElementById(which === 'rows' ? 'row-k' : 'col-k').disabled}];
    })));
  }
  if (plan.layers) result.layers = await layers(page);
  if (plan.trackPoints) {
    result.trackPoints = await page.evaluate((points) => points.map(
        ([which, k, slot]) => window.heatclustPage.trackPoint(which, k, slot)), plan.trackPoints);
  }
  if (plan.hover) {
    result.hover = [];
    for (const [row, col] of plan.hover) result.hover.push(await hoverCell(page, row, col));
  }
  if (plan.zoom) result.zoom = await zoomAndPan(page, plan.zoom);
  if (plan.zoomIn) result.zoomIn = await zoomIn(page, plan.zoomIn);
  if (plan.cuts) {
    result.cuts = [];
    for (const cut of plan.cuts) result.cuts.push(await recut(page, cut));
  }
  if (plan.layersAfter) result.layersAfter = await layers(page);
  if (plan.select) {
    result.select = [];
    for (const choice of plan.select) result.select.push(await select(page, choice));
  }
  if (plan.search !== undefined) result.search = await search(page, plan.search);
  if (plan.trees) {
    result.trees = await page.evaluate((cases) => cases.map(
        ({tree, cut, side}) => window.heatclustPage.cutTree(tree, cut, side)), plan.trees);
  }
  if (plan.csv) {
    result.csv = [];
    for (const choice of plan.csv) result.csv.push(await selectionCsv(page, choice));
  }
  if (plan.links) {
    result.links = [];
    for (const link of plan.links) result.links.push(await followLink(browser.context, page, link));
    // Markup in a label or a URL must not have run: it would set this.
    result.ranScript = await page.evaluate(() => window.heatclustRan === true);
  }
  if (plan.saves) {
    // Saved as the view is; `cells`: where those cells are in it.
    const {png, svg, cells = []} = plan.saves;
    await settle(page);
    result.saves = {points: await page.evaluate((list) => list.map(
        ([row, col]) => window.heatclustPage.cellPoint(row, col)), cells)};
    for (const [kind, path] of [['png', png], ['svg', svg]]) {
      const {file, bytes} = await downloaded(page, `#save-${kind}`);
      writeFileSync(path, bytes);
      result.saves[kind] = file;
    }
    result.canvas = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {width: canvas.width, height: canvas.height, left: box.left, top: box.top,
              ratio: window.devicePixelRatio || 1};
    });
  }
  if (plan.screenshotAfter) {
    await settle(page);
    await page.screenshot({path: plan.screenshotAfter});
  }
  if (plan.cutCases) {
    result.cutCases = await page.evaluate((cases) => cases.map(
        ({tree, k}) => window.heatclustPage.heightForClusters(tree, k)), plan.cutCases);
  }
  result.errors = errors;
} finally {
  await browser.close();
}
process.stdout.write(JSON.stringify(result));
