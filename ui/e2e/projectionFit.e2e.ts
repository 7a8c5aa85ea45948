// A change of the camera projection, made as a user makes it (the preferences, then Undo and Redo),
// ends with the train framed as Fit to screen frames it: the new canvas's camera is fitted once its
// orbit controls exist.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { ElementHandle, Page } from 'playwright-core';
import { sceneBackground } from '../src/scene/useSceneTheme';
import { choosePreferences, openEditor, pageErrors, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';
import { drawnBounds, frames, sceneCanvas, sceneShot, scenePreferences } from './sceneShots';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment();
});
after(() => stopEnvironment(env));

const background = sceneBackground('light');

/** Where the train is drawn on the canvas, once the view has settled, with the canvas's size. */
async function drawnBox(page: Page) {
  await frames(page, 6);
  const img = await sceneShot(page);
  return { ...drawnBounds(img, background), width: img.width, height: img.height };
}

/**
 * Until the canvas draws at full resolution: the turning train was drawn at a lower one, and a still
 * picture goes back to full resolution a moment after it stopped; both pictures compared must be
 * of one size.
 */
const fullResolution = (page: Page) =>
  page.waitForFunction(() => {
    const c = document.querySelector<HTMLCanvasElement>('canvas[data-scene-ready="true"]');
    return !!c && c.clientWidth > 0 && c.width >= Math.floor(c.clientWidth * Math.min(2, Math.max(1, devicePixelRatio)));
  });

/** Waits until the canvas `old` has gone and a new one has drawn its first frame. */
async function newCanvas(page: Page, old: ElementHandle<Node> | null) {
  await page.waitForFunction((o) => !o?.isConnected && document.querySelector('canvas[data-scene-ready="true"]'), old);
}

/** The drawn box now, against the one Fit to screen gives from here; they must agree to a pixel or two. */
async function expectFitted(page: Page, label: string) {
  await fullResolution(page);
  const shown = await drawnBox(page);
  await page.getByTestId('action-fit').dispatchEvent('click');
  const fitted = await drawnBox(page);
  assert.deepEqual([fitted.width, fitted.height], [shown.width, shown.height], `${label}: the canvas kept its size`);
  const off = Math.max(...(['x0', 'y0', 'x1', 'y1'] as const).map((k) => Math.abs(shown[k] - fitted[k])));
  assert.ok(off <= 2, `${label}: drawn at ${JSON.stringify(shown)}, fitted at ${JSON.stringify(fitted)}`);
  assert.ok(fitted.x1 - fitted.x0 > 100, `${label}: the train is drawn`);
}

describe('a change of projection', () => {
  it('through the preferences, Undo and Redo ends with the camera fitted', async () => {
    const page = await openEditor(env.session, env.server.url, {
      storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': scenePreferences('solid') },
    });
    await page.setViewportSize({ width: 1280, height: 720 });
    // Three stages side by side, the shape whose framing depends on the canvas's width; stopped (one
    // known speed less, and none for the added stages) so that two pictures differ only by the camera.
    // The default train's stages keep the software-drawn frames small: the largest example's first
    // frame is drawn in the scene suite only.
    await page.getByTestId('remove-speed-1').dispatchEvent('click');
    for (const stage of [2, 3]) {
      await page.getByTestId('action-add-planetary').dispatchEvent('click');
      await page.getByTestId(`stage-${stage}`).waitFor();
    }
    await page.waitForSelector(sceneCanvas);

    let old = await page.locator('canvas').elementHandle();
    await choosePreferences(page, [['others', 'prefs-cameraProjection-perspective']]);
    await newCanvas(page, old);
    await expectFitted(page, 'perspective from the preferences');

    old = await page.locator('canvas').elementHandle();
    await page.getByTestId('action-undo').dispatchEvent('click');
    await newCanvas(page, old);
    await expectFitted(page, 'orthographic by Undo');

    old = await page.locator('canvas').elementHandle();
    await page.getByTestId('action-redo').dispatchEvent('click');
    await newCanvas(page, old);
    await expectFitted(page, 'perspective by Redo');
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });
});
