// Browser half of the edit benchmark: from a committed edit (an arrow key on a speed, which
// commits at once) to the results panel changed in the DOM and to the next frame after it, in
// headless Chromium on the built page. Baseline of the same run: an event to the next frame with
// no edit at all. Run: npm run bench:page

import type { Page } from 'playwright-core';
import { chooseExample, openEditor, startEnvironment, stopEnvironment } from '../e2e/harness';
import { baselineFrame, median, percentile } from './frameTiming';

const p95 = (xs: number[]) => percentile(xs, 0.95);

const rounds = Number(process.env.BENCH_ROUNDS ?? 60);

interface Sample {
  dom: number;
  frame: number;
}

/** One edit: the input event's time, the results mutation, and the frame that follows it. */
async function measureEdit(page: Page, key: 'ArrowUp' | 'ArrowDown'): Promise<Sample> {
  const armed = page.evaluate(
    () =>
      new Promise<{ dom: number; frame: number }>((resolve) => {
        const panel = document.querySelector('[data-testid=results-panel]')!;
        let start = 0;
        // The arrow key is the edit: the field steps and commits on the key itself, with no input event.
        window.addEventListener('keydown', (e) => (start = e.timeStamp), { capture: true, once: true });
        const observer = new MutationObserver(() => {
          observer.disconnect();
          const dom = performance.now();
          requestAnimationFrame(() => resolve({ dom: dom - start, frame: performance.now() - start }));
        });
        observer.observe(panel, { subtree: true, childList: true, characterData: true });
      }),
  );
  await page.getByTestId('speed-value-1').press(key);
  return armed;
}

async function run(page: Page, label: string) {
  await page.getByTestId('speed-value-1').focus();
  // Warm up the page's code paths first.
  for (let i = 0; i < 5; i++) await measureEdit(page, i % 2 ? 'ArrowDown' : 'ArrowUp');
  const samples: Sample[] = [];
  for (let i = 0; i < rounds; i++) samples.push(await measureEdit(page, i % 2 ? 'ArrowDown' : 'ArrowUp'));
  const base: number[] = [];
  for (let i = 0; i < rounds; i++) base.push(await baselineFrame(page));
  const dom = samples.map((s) => s.dom);
  const frame = samples.map((s) => s.frame);
  const b = median(base);
  console.log(
    `${label}: edit→results in DOM median ${median(dom).toFixed(2)} ms (p95 ${p95(dom).toFixed(2)}), ` +
      `edit→next frame median ${median(frame).toFixed(2)} ms (p95 ${p95(frame).toFixed(2)}); ` +
      `baseline event→frame median ${b.toFixed(2)} ms; ratio frame/baseline ${(median(frame) / b).toFixed(2)}`,
  );
}

const env = await startEnvironment();
try {
  const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  await run(page, 'initial project (1 stage)');
  await chooseExample(page, 3);
  await page.getByTestId('example-config-gr').click();
  await page.getByTestId('result-ratio').waitFor();
  await run(page, 'Allison 1000 reverse (3 stages, 3 couplings)');
} finally {
  await stopEnvironment(env);
}
