// STL and DXF export of each example in headless Chromium on the built page, with the 3D view
// mounted: the time in the page from the button's click to the archive handed to the download, the
// time until the browser reports the download, and the archive's size. Three rounds, medians.
// Run: npm run bench:export-page [-- EX3 ...] [--rounds N]: only the examples named, N rounds each.

import { stat } from 'node:fs/promises';
import { chooseExample, openEditor, startEnvironment, stopEnvironment } from '../e2e/harness';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Math.max(1, Number(args[roundsAt + 1]) || 3) : 3;
const named = args.filter((a, i) => /^EX[1-4]$/.test(a) && i !== roundsAt + 1).map((a) => Number(a.slice(2)));
const chosen = named.length > 0 ? named : [1, 2, 3, 4];

const env = await startEnvironment();
try {
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  await page.setViewportSize({ width: 1280, height: 720 });
  page.setDefaultTimeout(120_000);
  // In the page: the click on an export button, and the archive's blob turned into a download link.
  await page.evaluate(() => {
    const w = window as unknown as { benchClick: number; benchBlob: number };
    document.addEventListener('click', (e) => {
      if ((e.target as HTMLElement).closest?.('[data-testid^=action-export-]')) w.benchClick = performance.now();
    }, true);
    const make = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob: Blob | MediaSource) => {
      w.benchBlob = performance.now();
      return make(blob);
    };
  });
  for (const i of chosen) {
    await chooseExample(page, i);
    for (const format of ['stl', 'dxf'] as const) {
      const inPage: number[] = [];
      const seen: number[] = [];
      let size = 0;
      for (let round = 0; round < rounds; round++) {
        const start = Date.now();
        const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId(`action-export-${format}`).dispatchEvent('click')]);
        seen.push(Date.now() - start);
        inPage.push(await page.evaluate(() => {
          const w = window as unknown as { benchClick: number; benchBlob: number };
          return w.benchBlob - w.benchClick;
        }));
        size = (await stat(await download.path())).size;
      }
      console.log(`EX${i} ${format}: ${median(inPage).toFixed(0)} ms in the page, ${median(seen)} ms to the download event, ${(size / 1e6).toFixed(2)} MB`);
    }
  }
} finally {
  await stopEnvironment(env);
}
