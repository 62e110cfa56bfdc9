// node screenshot.mjs PAGE.html OUT.png [WIDTH HEIGHT]: the page as a
// browser shows it once it is interactive.
import {launch, openPage} from './browser.mjs';

const [file, out, width = '1280', height = '800'] = process.argv.slice(2);
const browser = await launch({width: Number(width), height: Number(height)});
try {
  const {page, errors} = await openPage(browser.context, file);
  await page.screenshot({path: out});
  if (errors.length > 0) console.error(errors.join('\n'));
} finally {
  await browser.close();
}
