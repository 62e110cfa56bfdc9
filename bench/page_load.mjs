// SPDX-License-Identifier: MIT
// node bench/page_load.mjs PAGE.html [REPEAT]: how long a page takes to
// become interactive in headless Chromium (from the start of navigation to
// the first complete frame with every handler bound), then the cost of a
// re-cut of each tree (with its frame), of a frame, and of a zoom step
// (whose frame reduces the cells in view afresh). Prints JSON.
import {launch, openPage} from '../tests/page/browser.mjs';

const [file, repeat = '3'] = process.argv.slice(2);
const runs = [];
for (let k = 0; k < Number(repeat); ++k) {
  const browser = await launch({width: 1280, height: 800});
  try {
    const {page, errors} = await openPage(browser.context, file);
    const figures = await page.evaluate(() => {
      const api = window.heatclustPage;
      const time = (work) => {
        const start = performance.now();
        work();
        return performance.now() - start;
      };
      const recut = (which) => time(() => {
        api.page.setClusters(which, 5);
        api.page.draw();
      });
      const zoom = () => time(() => {
        api.page.zoom(api.page.rows / 2, api.page.cols / 2, 1.25, true, true);
        api.page.draw();
      });
      return {readyMs: api.readyMs, rowRecutMs: recut('rows'), colRecutMs: recut('cols'),
              frameMs: time(() => api.page.draw()), zoomMs: zoom()};
    });
    runs.push({...figures, errors: errors.length});
  } finally {
    await browser.close();
  }
}
process.stdout.write(JSON.stringify(runs) + '\n');
