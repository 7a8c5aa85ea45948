// A menu choice or shortcut to its effect on screen: from the input event (Ctrl+E, a click on the
// toolbar's "Add angular velocity", the native menu's tools.add_speed event) to the new speed row
// in the DOM, and to the next frame after it, in headless Chromium on the built page. Baseline of
// the same run: an event to the next frame with no action. Each action is taken back with Ctrl+Z,
// measured the same way. Run: npm run bench:frame

import type { Page } from 'playwright-core';
import { openEditor, startEnvironment, stopEnvironment } from '../e2e/harness';
import { baselineFrame, median, percentile } from './frameTiming';

const p90 = (xs: number[]) => percentile(xs, 0.9);

const rounds = Number(process.env.BENCH_ROUNDS ?? 30);

interface Sample {
  dom: number;
  frame: number;
}

/**
 * Arms the page: the next `event` (in capture) starts the clock, the next change of the speed rows
 * stops it. Resolved once armed, so the action cannot reach the page first; `armed.result` then
 * waits for the sample.
 */
async function arm(page: Page, event: 'keydown' | 'click' | 'girandel-native-menu') {
  await page.evaluate((name) => {
    const w = window as unknown as { sample: Promise<Sample> };
    w.sample = new Promise<Sample>((resolve) => {
      const panel = document.querySelector('[data-testid=input-panel]')!;
      let start = 0;
      window.addEventListener(name, (e) => (start = name === 'girandel-native-menu' ? performance.now() : e.timeStamp), { capture: true, once: true });
      const observer = new MutationObserver(() => {
        observer.disconnect();
        const dom = performance.now();
        requestAnimationFrame(() => resolve({ dom: dom - start, frame: performance.now() - start }));
      });
      observer.observe(panel, { subtree: true, childList: true });
    });
  }, event);
  return { result: () => page.evaluate(() => (window as unknown as { sample: Promise<Sample> }).sample) };
}

async function main() {
  const env = await startEnvironment({ webgl: false });
  try {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
    const samples: Record<string, Sample[]> = { 'Ctrl+E': [], 'toolbar click': [], 'native menu event': [], 'Ctrl+Z': [] };
    const baseline: number[] = [];
    const undo = async () => {
      const armed = await arm(page, 'keydown');
      await page.keyboard.press('Control+z');
      samples['Ctrl+Z'].push(await armed.result());
    };
    for (let i = 0; i < rounds; i++) {
      baseline.push(await baselineFrame(page));
      let armed = await arm(page, 'keydown');
      await page.keyboard.press('Control+e');
      samples['Ctrl+E'].push(await armed.result());
      await undo();
      armed = await arm(page, 'click');
      await page.getByTestId('action-add-speed').click();
      samples['toolbar click'].push(await armed.result());
      await undo();
      armed = await arm(page, 'girandel-native-menu');
      await page.evaluate(() => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: 'tools.add_speed' } })));
      samples['native menu event'].push(await armed.result());
      await undo();
    }
    console.log(`rounds: ${rounds}; event to next frame with no action: median ${median(baseline).toFixed(1)} ms`);
    for (const [name, list] of Object.entries(samples)) {
      const dom = list.map((s) => s.dom);
      const frame = list.map((s) => s.frame);
      console.log(
        `${name}: to the DOM median ${median(dom).toFixed(1)} ms (p90 ${p90(dom).toFixed(1)}), to the next frame median ${median(frame).toFixed(1)} ms (p90 ${p90(frame).toFixed(1)})`,
      );
    }
  } finally {
    await stopEnvironment(env);
  }
}

await main();
