// STL and DXF export of each example in headless Chromium on the built page: time from the button
// to the downloaded archive, and the archive's size. The 3D view keeps drawing meanwhile, as it does
// for a user. Run: npx vite build && npx tsx bench/exportPage.bench.ts

import { stat } from 'node:fs/promises';
import { openEditor, startEnvironment, stopEnvironment } from '../e2e/harness';

const env = await startEnvironment();
try {
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  await page.setViewportSize({ width: 1280, height: 720 });
  page.setDefaultTimeout(60_000);
  for (let i = 1; i <= 4; i++) {
    await page.getByTestId(`action-example-${i}`).click();
    for (const format of ['stl', 'dxf'] as const) {
      const start = Date.now();
      const [download] = await Promise.all([page.waitForEvent('download'), page.getByTestId(`action-export-${format}`).click()]);
      const ms = Date.now() - start;
      const size = (await stat(await download.path())).size;
      console.log(`EX${i} ${format}: ${ms} ms, ${(size / 1e6).toFixed(2)} MB`);
    }
  }
} finally {
  await stopEnvironment(env);
}
