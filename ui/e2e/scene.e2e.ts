import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { builtInExamples } from '../src/editor/examples';
import { planetColour, ringColour, sunColour } from '../src/sceneLogic/palette';
import { sceneBackground } from '../src/scene/useSceneTheme';
import { chooseExample, choosePreferences, openEditor, openPreferencesDialog, pageErrors, startEnvironment, stopEnvironment, waitForText, waitLimitMs, waitUntil, type E2EEnvironment } from './harness';
import { encodePng } from './pngWrite';
import type { RgbaImage } from './png';
import { colourSpread, countWorkerBuilds, differingPixels, drawnBounds, drawnShare, sceneShot, scenePreferences, waitForFullResolution, waitForView } from './sceneShots';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment();
  await countWorkerBuilds(env.session.context);
});
after(() => stopEnvironment(env));

const background = sceneBackground('light');
const planetColours = [0, 1, 2].map(planetColour);
// Set GIRANDEL_E2E_SHOTS to a folder to keep the screenshots for a look.
const shotsDir = process.env.GIRANDEL_E2E_SHOTS;
function keep(name: string, img: RgbaImage) {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  writeFileSync(join(shotsDir, `${name}.png`), encodePng(img));
}

async function openScene(look: 'solid' | 'metallic', showPartsTree = false): Promise<Page> {
  const page = await openEditor(env.session, env.server.url, {
    storage: { lang: 'en', 'girandel.stageEditorPreferences.v1': scenePreferences(look, showPartsTree) },
  });
  await page.setViewportSize({ width: 1280, height: 720 });
  await sceneShot(page);
  return page;
}

const trains = [
  { name: 'default', button: null, hasRing: true },
  ...(['EX1', 'EX2', 'EX3', 'EX4'] as const).map((id, i) => ({
    name: `example-${i + 1}`,
    button: i + 1,
    hasRing: builtInExamples[id].stages.some((s) => s.annulusZ !== null),
  })),
];

async function showTrain(page: Page, button: number | null): Promise<RgbaImage> {
  if (button !== null) {
    await chooseExample(page, button, { dispatch: true });
    // A large train's parts are built in workers, and the view shows the last train until they answer.
    await waitForView(page);
  }
  await page.getByTestId('action-front-view').dispatchEvent('click');
  return sceneShot(page);
}

/** In the front view of one stage the sun is in the middle, the planets round it and the ring outside. */
function expectMembersInPlace(img: RgbaImage) {
  const sun = colourSpread(img, sunColour, background);
  const planet = colourSpread(img, planetColour(0), background);
  const ring = colourSpread(img, ringColour, background);
  for (const [name, spread] of [['sun', sun], ['planet', planet], ['ring', ring]] as const) {
    assert.ok(spread.share > 0.01, `${name} colour covers ${(spread.share * 100).toFixed(2)} % of the view`);
  }
  assert.ok(sun.meanRadius < planet.meanRadius && planet.meanRadius < ring.meanRadius,
    `mean radii sun ${sun.meanRadius.toFixed(2)}, planet ${planet.meanRadius.toFixed(2)}, ring ${ring.meanRadius.toFixed(2)}`);
}

const planetShare = (img: RgbaImage) => Math.max(...planetColours.map((c) => colourSpread(img, c, background).share));

describe('3D view in the editor', () => {
  it('draws the default train and every example in both looks, the solid one in the members\' colours and places', async () => {
    const shots = new Map<string, RgbaImage>();
    for (const look of ['solid', 'metallic'] as const) {
      const page = await openScene(look);
      for (const train of trains) {
        const img = await showTrain(page, train.button);
        keep(`${train.name}-${look}`, img);
        shots.set(`${train.name}-${look}`, img);
        const drawn = drawnShare(img, background);
        assert.ok(drawn > 0.05, `${train.name} (${look}) draws ${(drawn * 100).toFixed(1)} % of the view`);
        if (look === 'solid' && train.button === null) expectMembersInPlace(img);
        if (look === 'solid') {
          const sun = colourSpread(img, sunColour, background).share;
          const ring = colourSpread(img, ringColour, background).share;
          const planet = planetShare(img);
          assert.ok(sun > 0.002 && (ring > 0.002) === train.hasRing && planet > 0.001,
            `${train.name}: sun ${(sun * 100).toFixed(2)} %, ring ${(ring * 100).toFixed(2)} %, planets ${(planet * 100).toFixed(2)} %`);
        }
      }
      assert.deepEqual(pageErrors(page), []);
      await page.close();
    }
    for (const train of trains) {
      const solid = shots.get(`${train.name}-solid`)!;
      const changed = differingPixels(solid, shots.get(`${train.name}-metallic`)!) / (solid.width * solid.height);
      assert.ok(changed > 0.02, `${train.name}: the metallic look differs in ${(changed * 100).toFixed(2)} % of the view`);
    }
  });

  it('changes from frame to frame while the train turns and stands still while a stage cannot be assembled', async () => {
    const page = await openScene('solid');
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
    const page = await openScene('solid', true);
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
    assert.equal(await page.getByTestId('action-undo').isDisabled(), true);
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });

  it('switches projection and look from the preferences, fitting the whole train in each projection', async () => {
    const page = await openScene('solid');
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
