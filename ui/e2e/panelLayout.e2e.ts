import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { chooseExample, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

async function open(lang: 'en' | 'pt', width: number, height: number): Promise<Page> {
  const page = await openEditor(env.session, env.server.url, { storage: { lang } });
  await page.setViewportSize({ width, height });
  // The layout follows the new width a render after the media query's change.
  await page.waitForFunction((compact) => !!document.querySelector('[data-testid="input-drawer"]') === compact, width <= 900);
  return page;
}

async function box(locator: Locator) {
  const b = await locator.boundingBox();
  assert.ok(b, 'element is laid out');
  return b;
}

/** Presses the primary button at the element's centre and moves by (dx, dy) in a few steps. */
async function drag(page: Page, locator: Locator, dx: number, dy: number, release = true) {
  const b = await box(locator);
  const x = b.x + b.width / 2;
  const y = b.y + b.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  if (release) await page.mouse.up();
}

/** Waits until a drawer's transition has ended at the expected place. */
const settledAt = (page: Page, testId: string, axis: 'x' | 'y', expected: number) =>
  page.waitForFunction(([id, a, want]) => {
    const el = document.querySelector(`[data-testid="${id}"]`);
    if (!el) return false;
    const r = el.getBoundingClientRect();
    return Math.abs((a === 'x' ? r.left : r.top) - (want as number)) < 1;
  }, [testId, axis, expected] as const);

describe('fixed layout', () => {
  it('moves both splitters within their bounds, under their names in either language', async () => {
    for (const [lang, left, divider] of [
      ['en', 'Resize left panel', 'Resize render/results divider'],
      ['pt', 'Redimensionar painel esquerdo', 'Redimensionar divisor entre renderização e resultados'],
    ] as const) {
      const page = await open(lang, 1000, 700);
      const vertical = page.getByRole('separator', { name: left });
      const horizontal = page.getByRole('separator', { name: divider });
      assert.equal(await vertical.getAttribute('aria-orientation'), 'vertical');
      assert.equal(await horizontal.getAttribute('aria-orientation'), 'horizontal');
      const input = page.getByTestId('input-panel');
      assert.equal((await box(input)).width, 420);

      // The editor root is 1000 - 2 x 8 px wide: the scene keeps 320 px beside the 12 px splitter.
      await drag(page, vertical, 900, 0, false);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).cursor), 'col-resize');
      await page.mouse.up();
      assert.equal((await box(input)).width, 984 - 12 - 320);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).cursor), 'auto');
      await drag(page, vertical, -900, 0);
      assert.equal((await box(input)).width, 300);

      const column = await box(page.locator('#right-col'));
      const scene = page.getByTestId('scene-region');
      await drag(page, horizontal, 0, -2000);
      assert.ok(Math.abs((await box(scene)).height - Math.round(0.2 * column.height)) <= 1);
      await drag(page, horizontal, 0, 2000);
      assert.ok(Math.abs((await box(scene)).height - Math.round(0.85 * column.height)) <= 1);

      // A narrower window narrows a wide left panel with it.
      await drag(page, vertical, 900, 0);
      await page.setViewportSize({ width: 950, height: 700 });
      await page.waitForFunction(() => document.querySelector('[data-testid="input-panel"]')!.getBoundingClientRect().width === 934 - 332);
      assert.deepEqual(pageErrors(page), []);
    }
  });

  it('fits the results to the ratios and two stage groups, and then keeps the user\'s splitter', async () => {
    const page = await open('en', 1366, 768);
    await chooseExample(page, 3);
    await page.getByTestId('result-group-2').waitFor();
    const results = await box(page.getByTestId('results-panel'));
    const second = await box(page.getByTestId('result-group-2'));
    // The second group is wholly shown, and the scene keeps most of the column.
    assert.ok(second.y + second.height <= results.y + results.height, `${JSON.stringify(second)} in ${JSON.stringify(results)}`);
    const sceneHeight = (await box(page.getByTestId('scene-region'))).height;
    const columnHeight = (await box(page.locator('#right-col'))).height;
    assert.ok(sceneHeight > 0.5 * columnHeight, `scene ${sceneHeight} of ${columnHeight} px`);

    await drag(page, page.getByTestId('splitter-results'), 0, -150);
    const moved = (await box(page.getByTestId('scene-region'))).height;
    const speed = page.getByTestId('speed-value-1');
    await speed.fill('1234');
    await speed.press('Enter');
    await waitForText(page.getByTestId('result-speed-omega_s1'), /1\.?234/);
    assert.equal((await box(page.getByTestId('scene-region'))).height, moved);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('compact layout at 800 px', () => {
  it('opens and closes the input drawer by tap, drag and backdrop', async () => {
    const page = await open('en', 800, 600);
    assert.equal(await page.getByTestId('splitter-left').count(), 0);
    const drawer = page.getByTestId('input-drawer');
    const handle = page.getByTestId('input-drawer-handle');
    const width = (await box(drawer)).width;
    assert.equal(width, 420);
    assert.equal(await handle.getAttribute('title'), 'Arraste para mostrar');
    assert.equal((await box(drawer)).x, 22 - width);

    await handle.click();
    await settledAt(page, 'input-drawer', 'x', 0);
    assert.equal(await handle.getAttribute('title'), 'Arraste para esconder');
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).overflow), 'hidden');
    // The backdrop covers the page to the right of the drawer.
    await page.mouse.click(700, 300);
    await settledAt(page, 'input-drawer', 'x', 22 - width);
    assert.equal(await drawer.getAttribute('data-open'), 'false');

    // A drag past half way opens it; one short of half way springs back.
    await drag(page, handle, 250, 0);
    await settledAt(page, 'input-drawer', 'x', 0);
    await drag(page, handle, -150, 0);
    await settledAt(page, 'input-drawer', 'x', 0);
    await drag(page, handle, -300, 0);
    await settledAt(page, 'input-drawer', 'x', 22 - width);
    assert.deepEqual(pageErrors(page), []);
  });

  it('fits the scene panel between the toolbar and the lowered results header', async () => {
    const page = await open('en', 800, 600);
    const scene = page.getByTestId('scene-region');
    const view = scene.locator('.editor-scene-view');
    // Lowered, the drawer's top is its header's top edge.
    const drawer = page.getByTestId('results-drawer');
    const toolbar = page.getByTestId('toolbar');
    // A short wide window, the tall window seen cut before, and back.
    for (const [width, height] of [[800, 600], [900, 1000], [640, 480]] as const) {
      await page.setViewportSize({ width, height });
      // Settled once it has taken the new window's body height and no slide is running.
      const body = Math.min(420, Math.max(220, Math.round(0.55 * height)));
      await page.waitForFunction(([want, tall]) => {
        const el = document.querySelector('[data-testid="results-drawer"]');
        const r = el?.getBoundingClientRect();
        return !!r && Math.abs(r.height - tall) < 1 && Math.abs(r.top - want) < 1 && el!.getAnimations().length === 0;
      }, [height - 44, body + 44] as const);
      const panel = await box(scene);
      const canvasArea = await box(view);
      const headerTop = (await box(drawer)).y;
      const what = `${width} x ${height}: panel ${JSON.stringify(panel)}, header at ${headerTop}`;
      assert.equal(headerTop, height - 44, what);
      assert.ok(panel.y >= (await box(toolbar)).y + (await box(toolbar)).height, what);
      // Wholly in view above the header, and filling the space down to the frame's 6 px of padding.
      assert.ok(panel.y + panel.height <= headerTop, what);
      assert.ok(panel.y + panel.height >= headerTop - 8, what);
      assert.ok(canvasArea.y > panel.y && canvasArea.y + canvasArea.height < panel.y + panel.height, what);
    }
    assert.deepEqual(pageErrors(page), []);
  });

  it('raises and lowers the results drawer by tap, drag and backdrop', async () => {
    const page = await open('pt', 800, 600);
    const drawer = page.getByTestId('results-drawer');
    const handle = page.getByTestId('results-drawer-handle');
    // Lowered, only its 44 px header shows; its body is 0.55 of the window's height.
    const body = 330;
    assert.equal((await box(drawer)).height, body + 44);
    await settledAt(page, 'results-drawer', 'y', 600 - 44);
    await waitForText(drawer.locator('.editor-results-drawer-title'), 'Resultados');
    // Its edges line up with the scene panel's column, clear of the input drawer's handle.
    assert.equal((await box(drawer)).x, (await box(page.getByTestId('scene-region'))).x);

    await handle.click();
    await settledAt(page, 'results-drawer', 'y', 600 - 44 - body);
    assert.ok(await drawer.getByTestId('result-speed-omega_s1').isVisible());
    await page.mouse.click(400, 100);
    await settledAt(page, 'results-drawer', 'y', 600 - 44);

    await drag(page, handle, 0, -200);
    await settledAt(page, 'results-drawer', 'y', 600 - 44 - body);
    await drag(page, handle, 0, 100);
    await settledAt(page, 'results-drawer', 'y', 600 - 44 - body);
    await drag(page, handle, 0, 200);
    await settledAt(page, 'results-drawer', 'y', 600 - 44);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('saved relations over the scene', () => {
  it('saves, retitles, renames, recalls and removes relations', async () => {
    for (const [lang, title, first] of [['en', 'Title', 'Ratio 1'], ['pt', 'Título', 'Relação 1']] as const) {
      const page = await open(lang, 1280, 800);
      const relations = page.getByTestId('relations-box');
      assert.equal(await relations.count(), 0);
      await page.getByTestId('action-save-relations').click();
      await waitForText(page.getByTestId('relations-title'), title);
      await waitForText(page.getByTestId('relations-recall'), first);

      // Title: Shift+Enter keeps a second line, Enter commits.
      await page.getByTestId('relations-edit-title').click();
      const titleInput = page.getByTestId('relations-title-input');
      assert.ok(await titleInput.evaluate((el) => el === document.activeElement));
      await titleInput.fill('Caixa');
      await titleInput.press('Shift+Enter');
      await titleInput.pressSequentially('lenta');
      await titleInput.press('Enter');
      await waitForText(page.getByTestId('relations-title'), 'Caixa\nlenta');

      await page.getByTestId('sun-1').fill('30');
      await page.getByTestId('sun-1').press('Enter');
      await page.getByTestId('action-save-relations').click();
      assert.equal(await page.getByTestId('relations-row').count(), 2);

      // Rename: Escape keeps the label, Enter takes the new one.
      const rename = page.getByTestId('relations-rename').first();
      await rename.click();
      await page.getByTestId('relations-label-input').fill('nope');
      await page.getByTestId('relations-label-input').press('Escape');
      await waitForText(page.getByTestId('relations-recall').first(), first);
      await rename.click();
      await page.getByTestId('relations-label-input').fill('Quarenta');
      await page.getByTestId('relations-label-input').press('Enter');
      await waitForText(page.getByTestId('relations-recall').first(), 'Quarenta');

      await page.getByTestId('relations-recall').first().click();
      await waitForText(page.getByTestId('sun-1'), '40');
      await page.getByTestId('relations-recall').nth(1).click();
      await waitForText(page.getByTestId('sun-1'), '30');

      await page.getByTestId('relations-remove').first().click();
      await waitForText(page.getByTestId('relations-recall'), lang === 'en' ? 'Ratio 2' : 'Relação 2');
      await page.getByTestId('relations-remove').click();
      await relations.waitFor({ state: 'detached' });
      assert.deepEqual(pageErrors(page), []);
    }
  });

  it('keeps the boxes\' headers inside the scene panel, and a box emptied and saved again starts at its anchor', async () => {
    const page = await open('en', 1280, 800);
    const scene = page.getByTestId('scene-region');
    const inside = async (header: Locator) => {
      const s = await box(scene);
      const h = await box(header);
      assert.ok(h.x >= s.x - 1 && h.y >= s.y - 1 && h.x + h.width <= s.x + s.width + 1 && h.y + h.height <= s.y + s.height + 1,
        `${JSON.stringify(h)} inside ${JSON.stringify(s)}`);
    };
    await chooseExample(page, 1);
    const exampleTitle = page.getByTestId('example-title');
    // The box is as wide as its title, which keeps its two lines.
    const lines = await exampleTitle.locator('span').evaluate((el) => el.getBoundingClientRect().height / parseFloat(getComputedStyle(el).lineHeight));
    assert.equal(Math.round(lines), 2);
    await page.getByTestId('action-save-relations').click();
    const header = page.getByTestId('relations-header');
    const anchor = await box(page.getByTestId('relations-box'));
    // The relations box lies over the configurations box until one is dragged aside.
    assert.ok(await page.getByTestId('example-box').evaluate((el) => {
      const r = el.getBoundingClientRect();
      return document.elementFromPoint(r.right - 15, r.top + 15)?.closest('[data-testid="relations-box"]') != null;
    }));

    for (const [dx, dy] of [[-3000, 0], [0, -3000], [0, 3000], [3000, 0], [-3000, 3000]]) {
      await drag(page, header, dx, dy);
      await inside(header);
      await drag(page, exampleTitle, dx, dy);
      await inside(exampleTitle);
    }
    // Pressing a button of the box, or dragging over the title being edited, does not move it.
    const topRight = async () => {
      const b = await box(page.getByTestId('relations-box'));
      return [Math.round(b.x + b.width), Math.round(b.y)];
    };
    const before = await topRight();
    await drag(page, page.getByTestId('relations-edit-title'), -200, 0);
    assert.deepEqual(await topRight(), before);
    await page.getByTestId('relations-edit-title').click();
    await drag(page, page.getByTestId('relations-title-input'), -200, 0);
    assert.deepEqual(await topRight(), before);
    await page.getByTestId('relations-title-input').press('Escape');

    // The panel shrinking takes a box along rather than leaving its header outside.
    await drag(page, header, 0, 3000);
    await page.setViewportSize({ width: 1280, height: 600 });
    await page.waitForFunction(() => {
      const s = document.querySelector('[data-testid="scene-region"]')!.getBoundingClientRect();
      const h = document.querySelector('[data-testid="relations-header"]')!.getBoundingClientRect();
      return h.bottom <= s.bottom + 1;
    });
    await page.setViewportSize({ width: 1280, height: 800 });

    await page.getByTestId('relations-remove').click();
    await page.getByTestId('action-save-relations').click();
    assert.deepEqual(await box(page.getByTestId('relations-box')), anchor);
    assert.deepEqual(pageErrors(page), []);
  });
});
