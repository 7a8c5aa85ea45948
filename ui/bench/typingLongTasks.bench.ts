// Typing tooth counts on the largest example in the editor (headless Chromium, 1280 x 720): the
// page's tasks over 50 ms while the counts are typed and the view catches up, with the draw calls
// skipped (software WebGL spends most of a second drawing this train each frame, on the page's
// thread: the drawing's cost, not the page's). With a git revision given, that revision's page is
// measured in the same run, the two in turn. Run: npx tsx bench/typingLongTasks.bench.ts [revision]

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chooseExample, launchChromium, openEditor, startStaticServer, waitForText } from '../e2e/harness';
import { frames } from '../e2e/sceneShots';
import { unpackRevision } from './revisionPage';

const ui = resolve(fileURLToPath(new URL('.', import.meta.url)), '..');
const revision = process.argv[2];
const rounds = Number(process.env.GIRANDEL_ROUNDS ?? 3);
const build = (uiDir: string, outDir: string) => {
  execFileSync('npx', ['vite', 'build', '--logLevel', 'error', '--outDir', outDir, '--emptyOutDir'], { stdio: 'inherit', cwd: uiDir });
  return outDir;
};
// Built apart from ui/dist, which the browser tests serve.
const pages = [{ name: 'this', dist: build(ui, resolve(ui, '../build/typing-this')) }];
if (revision) {
  const other = unpackRevision(ui, revision, 'typing-revision');
  pages.push({ name: revision, dist: build(other, resolve(other, 'dist')) });
}

// Ring of stage 1 and sun of stage 2, each count committed with Enter.
const edits = [
  ['ring-1', '300'],
  ['sun-2', '58'],
  ['ring-1', '200'],
  ['sun-2', '57'],
  ['ring-1', '111'],
] as const;

const servers = await Promise.all(pages.map((p) => startStaticServer(p.dist)));
const session = await launchChromium();
await session.context.addInitScript(() => {
  for (const proto of [WebGL2RenderingContext.prototype, WebGLRenderingContext.prototype] as unknown as Record<string, unknown>[])
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements'])
      if (name in proto) proto[name] = () => undefined;
});
try {
  const results = new Map<string, number[][]>();
  for (let round = 0; round < rounds; round++) {
    const order = [...pages.entries()];
    if (round % 2) order.reverse();
    for (const [i, p] of order) {
      const page = await openEditor(session, servers[i].url, { storage: { lang: 'en' } });
      await page.setViewportSize({ width: 1280, height: 720 });
      page.setDefaultTimeout(60_000);
      await chooseExample(page, 3, { dispatch: true });
      await waitForText(page.getByTestId('ring-1'), '111', 60_000);
      await frames(page, 10);
      await page.evaluate(() => {
        const w = window as unknown as { longTasks: number[] };
        w.longTasks = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) w.longTasks.push(Math.round(e.duration));
        }).observe({ type: 'longtask' });
      });
      for (const [id, count] of edits) {
        const field = page.getByTestId(id);
        await field.selectText();
        await page.keyboard.type(count);
        await field.press('Enter');
        await waitForText(field, count, 60_000);
        await frames(page, 10);
      }
      const tasks = await page.evaluate(() => (window as unknown as { longTasks: number[] }).longTasks);
      results.set(p.name, [...(results.get(p.name) ?? []), tasks]);
    }
  }
  for (const p of pages) {
    for (const tasks of results.get(p.name)!) {
      const sorted = [...tasks].sort((a, b) => b - a);
      console.log(`${p.name.padEnd(10)} tasks over 50 ms: ${tasks.length}, longest ${sorted.slice(0, 5).join(', ') || '-'} ms, in all ${tasks.reduce((a, b) => a + b, 0)} ms`);
    }
  }
} finally {
  await session.close();
  await Promise.all(servers.map((s) => s.close()));
}
