// The 3D view draws only while something changes: a turning train keeps drawing, a train that
// cannot turn and a hidden page draw nothing. Draw calls are counted on the view's own WebGL context.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { openEditor, pageErrors, startEnvironment, stopEnvironment, waitLimitMs, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
let page: Page;
before(async () => {
  env = await startEnvironment();
  page = await openEditor(env.session, env.server.url, { storage: { lang: 'en' } });
  await page.evaluate(() => {
    const canvas = document.querySelector('canvas[data-scene-ready="true"]') as HTMLCanvasElement;
    const gl = (canvas.getContext('webgl2') ?? canvas.getContext('webgl')) as WebGLRenderingContext;
    const counter = { draws: 0 };
    (window as unknown as { sceneDraws: typeof counter }).sceneDraws = counter;
    for (const name of ['drawElements', 'drawArrays'] as const) {
      const draw = gl[name].bind(gl) as (...args: unknown[]) => void;
      (gl as unknown as Record<string, unknown>)[name] = (...args: unknown[]) => {
        counter.draws += 1;
        draw(...args);
      };
    }
  });
});
after(() => stopEnvironment(env));

/** Draw calls made over the next `ms` milliseconds. */
const drawsOver = (ms: number) =>
  page.evaluate(async (wait) => {
    const counter = (window as unknown as { sceneDraws: { draws: number } }).sceneDraws;
    const start = counter.draws;
    await new Promise((done) => setTimeout(done, wait));
    return counter.draws - start;
  }, ms);

/** Waits for a stretch of `ms` without a draw (the last frames of a change may still come). */
async function stillFor(ms: number, within = waitLimitMs): Promise<boolean> {
  const deadline = Date.now() + within;
  while (Date.now() < deadline) if ((await drawsOver(ms)) === 0) return true;
  return false;
}

/** Waits for a draw; slow software frames may come seconds apart on a busy machine. */
async function drawsWithin(within = waitLimitMs): Promise<boolean> {
  const deadline = Date.now() + within;
  while (Date.now() < deadline) if ((await drawsOver(500)) > 0) return true;
  return false;
}

describe('the 3D view draws only while something moves', () => {
  it('keeps drawing the turning default train', async () => {
    assert.ok(await drawsWithin(), 'no frame drawn while the train turns');
    // Not a last frame of the start: the view keeps drawing.
    assert.ok(await drawsWithin(), 'the view stopped drawing the turning train');
  });

  it('draws nothing once the train cannot turn, and draws again when it can', async () => {
    // One known speed of two: the speeds are unknown and nothing turns.
    await page.getByTestId('remove-speed-2').click();
    assert.ok(await stillFor(2500), 'the view kept drawing a train that cannot turn');
    await page.keyboard.press('Control+z');
    assert.ok(await drawsWithin(), 'the view did not draw again once the train could turn');
  });

  it('draws nothing while the page is hidden and resumes when it shows again', async () => {
    // As a script text: the test's compiler would wrap a function defined in here with a helper
    // the page does not have.
    const setHidden = (hidden: boolean) =>
      page.evaluate(`Object.defineProperty(document, 'visibilityState', { configurable: true, get() { return '${hidden ? 'hidden' : 'visible'}'; } });
        document.dispatchEvent(new Event('visibilitychange'));`);
    await setHidden(true);
    assert.ok(await stillFor(2500), 'the view kept drawing on a hidden page');
    await setHidden(false);
    assert.ok(await drawsWithin(), 'the view did not draw again once the page showed');
    assert.deepEqual(pageErrors(page), []);
  });
});
