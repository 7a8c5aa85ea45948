// Typing tooth counts on the largest example in the editor (headless Chromium, 1280 x 720): the
// page's tasks over 50 ms while the counts are typed and the view catches up, with the draw calls
// skipped (software WebGL spends most of a second drawing this train each frame, on the page's
// thread: the drawing's cost, not the page's). Each count is waited for until the view has it: the
// typing delay has run out (the view gets the train then), every build asked of a worker has
// answered, and ten frames have passed. Without that wait, counts typed within the typing delay of
// each other never reach the view, and the run measures nothing but the typing.
// With a git revision given, that revision's page is measured in the same run, the two in turn.
// Besides the long tasks the page itself sees, Chromium's trace gives each task's CPU time on the
// page's thread, which a loaded machine does not stretch, and the longest tasks of the run whatever
// their length, so that two trees without a long task can still be told apart.
// Run: npx tsx bench/typingLongTasks.bench.ts [revision]

import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { chooseExample, launchChromium, openEditor, startStaticServer, waitForText } from '../e2e/harness';
import { countWorkerBuilds, frames, waitForView } from '../e2e/sceneShots';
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
await countWorkerBuilds(session.context);
interface TraceEvent {
  ph: string;
  name: string;
  pid: number;
  tid: number;
  ts: number;
  dur?: number;
  tdur?: number;
  args?: { name?: string };
}

/**
 * The page thread's tasks as Chromium's trace has them, with the thread's own CPU time in each: on
 * a loaded machine a task's length grows with the wait for a core, its CPU time does not.
 */
async function tracedTasks(page: Page, run: () => Promise<void>): Promise<{ wall: number; cpu: number }[]> {
  const cdp = await page.context().newCDPSession(page);
  const events: TraceEvent[] = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...(e.value as unknown as TraceEvent[])));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: ['toplevel'] } });
  await run();
  await cdp.send('Tracing.end');
  await done;
  await cdp.detach();
  const threads = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && threads.has(`${e.pid}:${e.tid}`));
  // The page's thread is the busiest of the renderers' main threads.
  const counts = new Map<string, number>();
  for (const t of tasks) counts.set(`${t.pid}:${t.tid}`, (counts.get(`${t.pid}:${t.tid}`) ?? 0) + 1);
  const busiest = [...counts].sort((a, b) => b[1] - a[1])[0]?.[0];
  return tasks
    .filter((t) => `${t.pid}:${t.tid}` === busiest)
    .map((t) => ({ wall: Math.round((t.dur ?? 0) / 1000), cpu: Math.round((t.tdur ?? 0) / 1000) }));
}

const sum = (xs: number[]) => xs.reduce((a, b) => a + b, 0);
const top = (xs: number[]) => [...xs].sort((a, b) => b - a).slice(0, 5).join(', ') || '-';

try {
  const results = new Map<string, { observed: number[]; traced: { wall: number; cpu: number }[] }[]>();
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
      const traced = await tracedTasks(page, async () => {
        for (const [id, count] of edits) {
          const field = page.getByTestId(id);
          await field.selectText();
          await page.keyboard.type(count);
          await field.press('Enter');
          await waitForText(field, count, 60_000);
          await waitForView(page);
        }
      });
      const observed = await page.evaluate(() => (window as unknown as { longTasks: number[] }).longTasks);
      results.set(p.name, [...(results.get(p.name) ?? []), { observed, traced }]);
    }
  }
  for (const p of pages) {
    for (const { observed, traced: all } of results.get(p.name)!) {
      const traced = all.filter((t) => t.wall > 50);
      const cpu = traced.map((t) => t.cpu);
      console.log(
        `${p.name.padEnd(10)} long tasks seen by the page: ${observed.length}, longest ${top(observed)} ms, in all ${sum(observed)} ms; ` +
          `traced over 50 ms: ${traced.length}, longest ${top(traced.map((t) => t.wall))} ms, their CPU ${top(cpu)} ms, over 50 ms of CPU: ${all.filter((t) => t.cpu > 50).length}; ` +
          `of all traced tasks the longest ${top(all.map((t) => t.wall))} ms, the most CPU ${top(all.map((t) => t.cpu))} ms`,
      );
    }
  }
} finally {
  await session.close();
  await Promise.all(servers.map((s) => s.close()));
}
