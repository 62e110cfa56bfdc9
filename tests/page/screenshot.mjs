// SPDX-License-Identifier: MIT
// node screenshot.mjs PAGE.html OUT.png [WIDTH HEIGHT] [--search TEXT]
//     [--select rows|cols:MERGE] [--hover ROW,COL]
// The page as a browser shows it once it is interactive, after an optional
// search, branch selection and hover (docs/page.png is made this way).
import {launch, openPage} from './browser.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? undefined : args.splice(at, 2)[1];
};
const search = option('--search');
const select = option('--select');
const hover = option('--hover');
const [file, out, width = '1280', height = '800'] = args;
const browser = await launch({width: Number(width), height: Number(height)});
try {
  const {page, errors} = await openPage(browser.context, file);
  if (search) await page.fill('#search', search);
  if (select) {
    const [which, merge] = select.split(':');
    const point = await page.evaluate(([w, r]) => window.heatclustPage.branchPoint(w, r),
                                      [which, Number(merge)]);
    await page.mouse.click(point.x, point.y);
  }
  if (hover) {
    const [row, col] = hover.split(',').map(Number);
    const point = await page.evaluate(([r, c]) => window.heatclustPage.cellPoint(r, c), [row, col]);
    await page.mouse.move(point.x, point.y);
  }
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  await page.screenshot({path: out});
  if (errors.length > 0) console.error(errors.join('\n'));
} finally {
  await browser.close();
}
