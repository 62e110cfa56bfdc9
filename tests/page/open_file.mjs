// SPDX-License-Identifier: MIT
// node open_file.mjs FILE OUT.png WIDTH HEIGHT
// Any file (an SVG picture, say) as Chromium shows it: a screenshot, and on
// standard output the JSON {width, height, errors} of what it loaded.
import {pathToFileURL} from 'node:url';
import {resolve} from 'node:path';
import {launch} from './browser.mjs';

const [file, out, width = '1280', height = '800'] = process.argv.slice(2);
const browser = await launch({width: Number(width), height: Number(height)});
try {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(resolve(file)).href, {timeout: 120000});
  const size = await page.evaluate(() => {
    const box = document.documentElement.getBoundingClientRect();
    return {width: box.width, height: box.height};
  });
  await page.screenshot({path: out});
  console.log(JSON.stringify({...size, errors}));
} finally {
  await browser.close();
}
