// The 3D view in the editor: turning and standing still, hidden parts, projection and look. Every
// example drawn in both looks is in sceneExamples.e2e.ts, a suite of its own since it takes longest.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { sunColour } from '../src/sceneLogic/palette';
import { sceneBackground } from '../src/scene/useSceneTheme';
import { choosePreferences, openPreferencesDialog, pageErrors, startEnvironment, stopEnvironment, waitForDisabled, waitForText, waitLimitMs, waitUntil, type E2EEnvironment } from './harness';
import type { RgbaImage } from './png';
import { colourSpread, countWorkerBuilds, differingPixels, drawnBounds, drawnShare, openScene, sceneShot, showTrain, waitForFullResolution } from './sceneShots';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment();
  await countWorkerBuilds(env.session.context);
});
after(() => stopEnvironment(env));

const background = sceneBackground('light');
describe('3D view in the editor', () => {
  it('changes from frame to frame while the train turns and stands still while a stage cannot be assembled', async () => {
    const page = await openScene(env, 'solid');
    // The view keeps its drawing to a share of the clock: in software frames may come a second apart.
    const first = await sceneShot(page);
    let moved = false;
    for (const deadline = Date.now() + waitLimitMs; !moved && Date.now() < deadline; ) {
      await page.waitForTimeout(300);
      moved = differingPixels(first, await sceneShot(page)) > 500;
    }
    assert.ok(moved, `the turning train drew the same frame for ${waitLimitMs / 1000} s`);

    // Sun 20 with planet 20 and ring 80 cannot be assembled.
    const stillAfter = async (count: string) => {
      await page.getByTestId('sun-1').fill(count);
      await waitForText(page.getByTestId('result-error'), /^Error: Planetary 1: /);
      // The last frames of the change may still come, and a still picture is drawn sharp a moment
      // after it stops; then the picture holds over a second and more.
      await waitForFullResolution(page);
      let still = await sceneShot(page);
      let changed = Infinity;
      for (const deadline = Date.now() + waitLimitMs; changed > 0 && Date.now() < deadline; ) {
        await page.waitForTimeout(1200);
        const stillLater = await sceneShot(page);
        changed = differingPixels(still, stillLater, 0);
        still = stillLater;
      }
      assert.equal(changed, 0, 'the train kept moving while it cannot be assembled');
      return still;
    };
    const still = await stillAfter('20');
    assert.ok(drawnShare(still, background) > 0.05, 'the train that stands still is still drawn');
    // A count that changes the train starts every part again from its phase, however far the parts
    // had turned: stopped again after turning a while, the train stands exactly as before.
    await page.getByTestId('sun-1').fill('24');
    await waitForText(page.getByTestId('sun-1'), '24');
    await waitUntil('the train to turn again', async () => differingPixels(still, await sceneShot(page)) > 500);
    assert.equal(differingPixels(still, await stillAfter('20'), 0), 0, 'the stopped train stood otherwise than the first time');
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });

  it('removes a hidden part from the drawing and draws it again when shown', async () => {
    const page = await openScene(env, 'solid', true);
    await showTrain(page, null);
    const sunRow = page.getByTestId('scene-region').getByText('Sun', { exact: true }).locator('xpath=..');
    const before = colourSpread(await sceneShot(page), sunColour, background).share;
    await sunRow.getByRole('button', { name: 'Hide from rendering' }).click();
    await sunRow.getByRole('button', { name: 'Show in rendering' }).waitFor();
    const hidden = colourSpread(await sceneShot(page), sunColour, background).share;
    assert.ok(before > 0.01 && hidden < before / 20, `sun colour ${(before * 100).toFixed(2)} % before, ${(hidden * 100).toFixed(2)} % hidden`);
    // The edit went to the editor: undo shows the sun again.
    await page.getByTestId('action-undo').click();
    await sunRow.getByRole('button', { name: 'Hide from rendering' }).waitFor();
    const shown = colourSpread(await sceneShot(page), sunColour, background).share;
    assert.ok(Math.abs(shown - before) < before * 0.2, `sun colour ${(shown * 100).toFixed(2)} % after undo`);
    // A new project shows every part again, without a step that Undo could take back.
    await sunRow.getByRole('button', { name: 'Hide from rendering' }).click();
    await sunRow.getByRole('button', { name: 'Show in rendering' }).waitFor();
    await page.getByTestId('action-new').click();
    await sunRow.getByRole('button', { name: 'Hide from rendering' }).waitFor();
    await waitForDisabled(page.getByTestId('action-undo'));
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });

  it('switches projection and look from the preferences, fitting the whole train in each projection', async () => {
    const page = await openScene(env, 'solid');
    const inside = (img: RgbaImage, label: string) => {
      const box = drawnBounds(img, background);
      assert.ok(box.x0 > 0 && box.y0 > 0 && box.x1 < img.width - 1 && box.y1 < img.height - 1,
        `${label}: the train reaches the edge of the view (${box.x0}, ${box.y0}) to (${box.x1}, ${box.y1}) in ${img.width} x ${img.height}`);
    };
    const orthographic = await sceneShot(page);
    inside(orthographic, 'orthographic');
    const oldCanvas = await page.locator('canvas').elementHandle();
    await choosePreferences(page, [['others', 'prefs-cameraProjection-perspective']]);
    // A new projection is a new canvas, fitted to the train.
    await page.waitForFunction((old) => !old?.isConnected && document.querySelector('canvas[data-scene-ready="true"]'), oldCanvas);
    await page.waitForTimeout(300);
    const perspective = await sceneShot(page);
    inside(perspective, 'perspective');
    assert.ok(drawnShare(perspective, background) > 0.05, 'the perspective view is drawn');
    await choosePreferences(page, [['parts', 'prefs-gearAppearance-metallic'], ['others', 'prefs-cameraProjection-orthographic']]);
    await page.waitForSelector('canvas[data-scene-ready="true"]');
    const metallic = await sceneShot(page);
    inside(metallic, 'metallic orthographic');
    assert.ok(colourSpread(metallic, sunColour, background).share < colourSpread(orthographic, sunColour, background).share / 2,
      'the metallic look does not paint the sun in its solid colour');
    // Both are preferences, kept in the page storage for the next start.
    await choosePreferences(page, [['others', 'prefs-cameraProjection-perspective']]);
    await page.reload();
    await page.waitForSelector('canvas[data-scene-ready="true"]');
    await openPreferencesDialog(page);
    await page.getByTestId('prefs-tab-others').click();
    assert.equal(await page.getByTestId('prefs-cameraProjection-perspective').isChecked(), true);
    await page.getByTestId('prefs-tab-parts').click();
    assert.equal(await page.getByTestId('prefs-gearAppearance-metallic').isChecked(), true);
    await page.getByTestId('prefs-cancel').click();
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });
});
