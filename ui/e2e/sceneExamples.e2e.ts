// Every built-in train drawn in both looks: the longest of the 3D view's tests, a suite of its own
// so that it runs beside the others.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { builtInExamples } from '../src/editor/examples';
import { planetColour, ringColour, sunColour } from '../src/sceneLogic/palette';
import { sceneBackground } from '../src/scene/useSceneTheme';
import { pageErrors, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';
import { encodePng } from './pngWrite';
import type { RgbaImage } from './png';
import { colourSpread, countWorkerBuilds, differingPixels, drawnShare, openScene, showTrain } from './sceneShots';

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

const trains = [
  { name: 'default', button: null, hasRing: true },
  ...(['EX1', 'EX2', 'EX3', 'EX4'] as const).map((id, i) => ({
    name: `example-${i + 1}`,
    button: i + 1,
    hasRing: builtInExamples[id].stages.some((s) => s.annulusZ !== null),
  })),
];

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
      const page = await openScene(env, look);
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
});
