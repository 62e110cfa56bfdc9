// SPDX-License-Identifier: MIT
// Starts Debian's Chromium, headless, through playwright-core: the browser
// found on PATH, never one that playwright would download.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this name
    }
  }
  return null;
}

// A browser context of its own user-data directory; close() removes it.
export async function launch({width = 1280, height = 800} = {}) {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('chromium is not on PATH');
  const profile = mkdtempSync(join(tmpdir(), 'heatclust-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox cannot start as root; elsewhere it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true, viewport: {width, height}, acceptDownloads: true,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Opens a page file and waits until it is interactive; returns the page
// and every console error and uncaught exception seen.
export async function openPage(context, file) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(resolve(file)).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
                             null, {timeout: 60000});
  return {page, errors};
}
