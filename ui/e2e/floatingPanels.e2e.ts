import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const layoutKey = 'girandel.floatingWindowsLayout.v1';
const floatingPreferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), windowLayoutMode: 'floating' });

async function open(lang: 'en' | 'pt'): Promise<Page> {
  const page = await openEditor(env.session, env.server.url, {
    storage: { lang, 'girandel.stageEditorPreferences.v1': floatingPreferences },
  });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.getByTestId('floating-layout').waitFor();
  await nextFrame(page);
  return page;
}

/** The panels follow a resize of the window in the frame after it. */
const nextFrame = (page: Page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

type Rect = { x: number; y: number; w: number; h: number; dock: string | null };

/** Each panel's place on screen, relative to the panel area, and its dock. */
const panels = (page: Page) =>
  page.evaluate(() => {
    const area = document.querySelector('[data-testid="floating-layout"]')!.getBoundingClientRect();
    const out: Record<string, Rect> = {};
    for (const id of ['left', 'scene', 'results']) {
      const el = document.querySelector(`[data-testid="floating-${id}"]`)!;
      const r = el.getBoundingClientRect();
      out[id] = { x: Math.round(r.left - area.left), y: Math.round(r.top - area.top), w: Math.round(r.width), h: Math.round(r.height), dock: el.getAttribute('data-dock') };
    }
    return { area: { w: Math.round(area.width), h: Math.round(area.height) }, panels: out };
  });

/** Presses a panel's title bar 60 px from its left end and moves by the given steps, then lets go. */
async function dragTitle(page: Page, id: string, moves: [number, number][], release = true) {
  const b = (await page.getByTestId(`floating-${id}-title`).boundingBox())!;
  const x = b.x + 60;
  const y = b.y + b.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (const [dx, dy] of moves) await page.mouse.move(x + dx, y + dy);
  if (release) await page.mouse.up();
}

const stored = (page: Page) => page.evaluate((key) => localStorage.getItem(key), layoutKey);

describe('floating panels', () => {
  it('start docked around the scene under their titles in either language', async () => {
    for (const [lang, titles] of [['en', ['Data', 'Render', 'Results']], ['pt', ['Dados', 'Renderização', 'Resultados']]] as const) {
      const page = await open(lang);
      const { area, panels: p } = await panels(page);
      assert.deepEqual(p.left, { x: 0, y: 0, w: 420, h: area.h, dock: 'left' });
      assert.deepEqual(p.scene, { x: 420, y: 0, w: area.w - 420, h: p.results.y, dock: 'none' });
      assert.equal(p.results.dock, 'bottom');
      assert.equal(p.results.y + p.results.h, area.h);
      for (const [i, id] of ['left', 'scene', 'results'].entries()) {
        assert.equal(await page.getByTestId(`floating-${id}-title`).innerText(), titles[i]);
      }
      // Once shown, the layout is stored.
      assert.equal(JSON.parse((await stored(page))!).panels.left.dock, 'left');
      assert.deepEqual(pageErrors(page), []);
    }
  });

  it('undock past the drag threshold, dock near an edge, and come back after a reload and a compact episode', async () => {
    const page = await open('en');
    const first = await panels(page);

    await dragTitle(page, 'left', [[3, 0]]);
    assert.deepEqual(await panels(page), first);

    // Five pixels lift the docked input panel out at 82 % of its size, and the scene takes its place.
    await dragTitle(page, 'left', [[3, 0], [5, 0]], false);
    const lifted = await panels(page);
    assert.equal(lifted.panels.left.dock, 'none');
    assert.equal(lifted.panels.left.w, Math.round(0.82 * 420));
    assert.deepEqual([lifted.panels.scene.x, lifted.panels.scene.w], [0, lifted.area.w]);
    // Let go away from every edge, it stays where it is.
    const b = (await page.getByTestId('floating-left-title').boundingBox())!;
    // 60 px down leaves it more than the snap distance from the top and from the bottom.
    await page.mouse.move(b.x + 300, b.y + b.height / 2 + 60);
    await page.mouse.up();
    const away = await panels(page);
    assert.equal(away.panels.left.dock, 'none');
    assert.deepEqual([away.panels.left.x, away.panels.left.y], [lifted.panels.left.x + 240, lifted.panels.left.y + 60]);

    // The results, carried up and over to 20 px from the right edge, dock there 420 px wide.
    const r = first.panels.results;
    await dragTitle(page, 'results', [[0, -5], [0, -200], [first.area.w, -200]]);
    const docked = await panels(page);
    assert.deepEqual(docked.panels.results, { x: docked.area.w - 420, y: 0, w: 420, h: docked.area.h, dock: 'right' });
    assert.ok(r.dock === 'bottom');
    // The active panel comes to the front.
    const z = (id: string) => page.getByTestId(`floating-${id}`).evaluate((el) => Number(getComputedStyle(el).zIndex));
    assert.ok((await z('results')) > (await z('left')));

    await page.reload();
    await page.getByTestId('floating-layout').waitFor();
    await nextFrame(page);
    assert.deepEqual(await panels(page), docked);

    // A narrow window shows the drawers and must leave the stored layout as it was.
    const before = await stored(page);
    await page.setViewportSize({ width: 800, height: 600 });
    await page.getByTestId('compact-layout').waitFor();
    assert.equal(await stored(page), before);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.getByTestId('floating-layout').waitFor();
    await nextFrame(page);
    assert.deepEqual(await panels(page), docked);
    assert.equal(await stored(page), before);
    assert.deepEqual(pageErrors(page), []);
  });

  it('resize a docked panel from the scene\'s edge, and fill the centre again on request', async () => {
    const page = await open('en');
    const edge = (await page.getByTestId('floating-scene-resize-w').boundingBox())!;
    await page.mouse.move(edge.x + 3, edge.y + 100);
    await page.mouse.down();
    await page.mouse.move(edge.x + 83, edge.y + 100, { steps: 3 });
    await page.mouse.up();
    const wider = await panels(page);
    assert.equal(wider.panels.left.w, 500);
    assert.equal(wider.panels.scene.x, 500);

    // An undocked scene moved away offers to fill the centre again.
    await dragTitle(page, 'scene', [[0, 10], [-100, 60]]);
    assert.equal((await panels(page)).panels.scene.w, Math.round(0.82 * wider.panels.scene.w));
    await page.getByTestId('floating-fill-center').click();
    const filled = await panels(page);
    assert.deepEqual([filled.panels.scene.x, filled.panels.scene.w], [500, filled.area.w - 500]);
    assert.equal(await page.getByTestId('floating-fill-center').count(), 0);
    assert.deepEqual(pageErrors(page), []);
  });
});
