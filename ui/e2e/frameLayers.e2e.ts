// What stands above what in the frame, tried as a user meets it: the web menus, the add-planet
// drop-down and the toolbar's tooltips over the floating panels and out of the compact toolbar's
// sideways scrolling; the time scale at a phone's width; the dark layers of the in-page dialogs,
// which only a press and a release on the layer itself close; and a panel resized after the window
// shrank.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { openEditor, pageErrors, preferencesRecord, startEnvironment, stopEnvironment, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const floatingPreferences = JSON.stringify({ ...JSON.parse(preferencesRecord()), windowLayoutMode: 'floating' });

async function open(width: number, height: number, { floating = false } = {}): Promise<Page> {
  const storage: Record<string, string> = { lang: 'en' };
  if (floating) storage['girandel.stageEditorPreferences.v1'] = floatingPreferences;
  const page = await openEditor(env.session, env.server.url, { storage });
  await page.setViewportSize({ width, height });
  await page.getByTestId(width <= 900 ? 'compact-layout' : floating ? 'floating-layout' : 'fixed-layout').waitFor();
  return page;
}

async function box(locator: Locator) {
  const b = await locator.boundingBox();
  assert.ok(b, 'element is laid out');
  return b;
}

/** Waits until the count of elements whose test id matches `pattern` is `want`. */
const waitForCount = (page: Page, pattern: string, want: number) =>
  page.waitForFunction(([p, n]) => {
    const re = new RegExp(p as string);
    return [...document.querySelectorAll('[data-testid]')].filter((e) => re.test(e.getAttribute('data-testid') ?? '')).length === n;
  }, [pattern, want] as const);
const countOf = (page: Page, pattern: string) =>
  page.evaluate((p) => {
    const re = new RegExp(p);
    return [...document.querySelectorAll('[data-testid]')].filter((e) => re.test(e.getAttribute('data-testid') ?? '')).length;
  }, pattern);

const download = async (page: Page, start: () => Promise<unknown>) => {
  const [file] = await Promise.all([page.waitForEvent('download'), start()]);
  return { name: file.suggestedFilename(), text: await readFile(await file.path(), 'utf8') };
};

/**
 * Hovers every toolbar button and checks that its tooltip shows, whole inside the window, and is
 * what a point in its middle hits. The tooltip lets the pointer through on its own, so it is made
 * to catch it just for the look-up.
 */
async function expectTooltipsOnTop(page: Page, label: string) {
  const buttons = page.getByTestId('toolbar').locator('.tb-btn');
  const n = await buttons.count();
  assert.equal(n, 14);
  for (let i = 0; i < n; i++) {
    const button = buttons.nth(i);
    await button.hover();
    const name = (await button.getAttribute('aria-label')) ?? '';
    await page.waitForFunction((el) => getComputedStyle(el!.querySelector('.tb-tip')!).opacity === '1', await button.elementHandle());
    const seen = await button.evaluate((el) => {
      const tip = el.querySelector<HTMLElement>('.tb-tip')!;
      const r = tip.getBoundingClientRect();
      tip.style.pointerEvents = 'auto';
      const covers = [[0.5, 0.5], [0.1, 0.5], [0.9, 0.5]].map(([fx, fy]) => {
        const hit = document.elementFromPoint(r.left + fx * r.width, r.top + fy * r.height);
        return hit === tip || tip.contains(hit) ? null : (hit?.getAttribute('data-testid') ?? hit?.className ?? 'nothing');
      }).filter((c) => c !== null);
      tip.style.pointerEvents = '';
      return {
        text: tip.textContent,
        covers,
        inside: r.left >= 0 && r.right <= window.innerWidth && r.top >= 0 && r.bottom <= window.innerHeight,
        below: r.top - el.getBoundingClientRect().bottom,
      };
    });
    assert.equal(seen.text, name);
    assert.deepEqual(seen.covers, [], `${label}: the tooltip "${name}" is covered`);
    assert.ok(seen.inside, `${label}: the tooltip "${name}" leaves the window`);
    assert.ok(Math.abs(seen.below - 7) < 1.5, `${label}: the tooltip "${name}" stands ${seen.below} px below its button`);
  }
  await page.mouse.move(1, 1);
}

/** Two stages, then Add planet on the toolbar: its drop-down lists both, and a click adds to stage 2. */
async function addPlanetFromDropDown(page: Page) {
  await page.getByTestId('action-add-planetary').click();
  await waitForCount(page, '^stage-\\d+$', 2);
  const before = await countOf(page, '^planet-2-\\d+$');
  await page.getByTestId('action-add-planet').click();
  const dropDown = page.getByTestId('add-planet-dropdown');
  await dropDown.waitFor();
  const button = await box(page.getByTestId('action-add-planet'));
  const list = await box(dropDown);
  assert.ok(Math.abs(list.y - (button.y + button.height + 6)) < 1.5, `the drop-down opens 6 px below its button: ${list.y} vs ${button.y + button.height}`);
  assert.ok(list.width >= 170 && list.height > 40, `the drop-down shows: ${JSON.stringify(list)}`);
  assert.deepEqual(await dropDown.getByRole('menuitem').allTextContents(), ['Planetary 1', 'Planetary 2']);
  // Seen where it is drawn, before the click could scroll anything into view.
  const hidden = await dropDown.evaluate((el) => [...el.querySelectorAll('button')].filter((b) => {
    const r = b.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit !== b && !b.contains(hit);
  }).map((b) => b.textContent));
  assert.deepEqual(hidden, [], 'every entry of the drop-down is what its middle hits');
  await page.getByTestId('add-planet-stage-2').click();
  await waitForCount(page, '^planet-2-\\d+$', before + 1);
  await dropDown.waitFor({ state: 'detached' });
}

describe('menus, drop-down and tooltips over the floating panels', () => {
  it('File, Tools and Help items are clicked over the panels and do their work', async () => {
    const page = await open(1280, 800, { floating: true });
    const menu = async (trigger: string, ...path: string[]) => {
      await page.getByTestId(`menu-${trigger}`).click();
      for (const step of path) await page.getByTestId(step).click();
    };
    // The open File menu reaches down over the panels.
    await page.getByTestId('menu-file').click();
    const exit = await box(page.getByTestId('menu-file-exit'));
    const panel = await box(page.getByTestId('floating-left'));
    assert.ok(exit.y > panel.y, 'the last items of the File menu lie over the input data panel');
    await page.getByTestId('menu-file').click();

    const saved = await download(page, () => menu('file', 'menu-file-save-as'));
    assert.equal(saved.name, 'Untitled.girx');
    assert.equal(JSON.parse(saved.text).data.stages.length, 1);
    // Saved, the project is clean: Exit asks the browser to close the page at once.
    await page.evaluate(() => {
      const w = window as unknown as { closeAsked: number };
      w.closeAsked = 0;
      window.close = () => {
        w.closeAsked += 1;
      };
    });
    await menu('file', 'menu-file-exit');
    await page.waitForFunction(() => (window as unknown as { closeAsked: number }).closeAsked === 1);

    const stl = await download(page, () => menu('file', 'menu-file-export', 'menu-export-stl'));
    assert.match(stl.name, /\.zip$/);
    await page.getByTestId('export-progress').waitFor({ state: 'detached' });

    await menu('file', 'menu-file-examples', 'menu-example-2');
    await waitForCount(page, '^stage-\\d+$', 3);

    await menu('file', 'menu-file-preferences');
    await page.getByTestId('prefs-dialog').waitFor();
    await page.getByTestId('prefs-cancel').click();
    await page.getByTestId('prefs-dialog').waitFor({ state: 'detached' });

    await menu('tools', 'menu-tools-add-planetary');
    await waitForCount(page, '^stage-\\d+$', 4);
    const planets = await countOf(page, '^planet-4-\\d+$');
    await menu('tools', 'menu-tools-add-planet', 'menu-add-planet-stage-4');
    await waitForCount(page, '^planet-4-\\d+$', planets + 1);
    await menu('tools', 'menu-tools-gear-profile');
    await page.getByTestId('gear-dialog').waitFor();
    await page.getByTestId('gear-dialog-close').click();
    await menu('help', 'menu-help-about');
    await page.getByTestId('about-dialog').waitFor();
    await page.getByTestId('about-close').click();
    assert.deepEqual(pageErrors(page), []);
  });

  it('the add-planet drop-down and every tooltip stand above the panels', async () => {
    const page = await open(1280, 800, { floating: true });
    await expectTooltipsOnTop(page, 'floating');
    await addPlanetFromDropDown(page);
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('the compact toolbar', () => {
  it('at 800 x 600 with two stages shows the drop-down and every tooltip out of its scrolling row', async () => {
    const page = await open(800, 600);
    await addPlanetFromDropDown(page);
    await expectTooltipsOnTop(page, '800 x 600');
    assert.deepEqual(pageErrors(page), []);
  });

  it('at 360 px scrolls to each button with its tooltip in view, and fits the time-scale row', async () => {
    const page = await open(360, 640);
    const toolbar = page.getByTestId('toolbar');
    assert.ok(await toolbar.evaluate((el) => el.scrollWidth > el.clientWidth), 'the toolbar scrolls sideways at 360 px');
    await expectTooltipsOnTop(page, '360 px');
    // Scrolled to its end, the drop-down still opens under its button.
    await addPlanetFromDropDown(page);

    await page.getByTestId('results-drawer-handle').click();
    const drawer = page.getByTestId('results-drawer');
    await page.waitForFunction(() => {
      const el = document.querySelector('[data-testid="results-drawer"]');
      return !!el && el.getAnimations().length === 0 && el.getBoundingClientRect().top < 400;
    });
    const row = await box(drawer.locator('.editor-time-scale-row'));
    const number = await box(drawer.getByTestId('time-scale-number'));
    const content = await drawer.locator('.editor-results').evaluate((el) => {
      const r = el.getBoundingClientRect();
      const style = getComputedStyle(el);
      return { left: r.left + parseFloat(style.paddingLeft), right: r.left + el.clientWidth - parseFloat(style.paddingRight), scrolls: el.scrollWidth > el.clientWidth };
    });
    assert.ok(row.width <= 220.5, `the row is at most 220 px wide in compact mode: ${row.width}`);
    assert.ok(row.x >= content.left - 0.5 && row.x + row.width <= content.right + 0.5,
      `the row ${JSON.stringify(row)} fits the drawer's content ${JSON.stringify(content)}`);
    assert.ok(number.x + number.width <= content.right + 0.5, `the number box ends at ${number.x + number.width}, the content at ${content.right}`);
    assert.equal(content.scrolls, false);
    // Typed into, the box takes the scale.
    await drawer.getByTestId('time-scale-number').fill('3');
    await page.waitForFunction(() => (document.querySelector('[data-testid="time-scale-slider"]')?.getAttribute('aria-valuenow') ?? '') === '3');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('the dark layer of an in-page dialog', () => {
  /** Selects text from inside the element to a point on the layer, as a user drags the mouse. */
  async function selectOutTo(page: Page, from: Locator, x: number, y: number) {
    const b = await box(from);
    // From near its end, so the selection reaches back over the text to where the layer is.
    await page.mouse.move(b.x + b.width - 3, b.y + b.height / 2);
    await page.mouse.down();
    await page.mouse.move(x, y, { steps: 6 });
    await page.mouse.up();
  }

  it('closes the gear data dialog only for a press and a release on the layer', async () => {
    const page = await open(1280, 800);
    await page.getByTestId('action-gear-data').click();
    const dialog = page.getByTestId('gear-dialog');
    await dialog.waitFor();
    await selectOutTo(page, dialog.locator('h2'), 6, 6);
    assert.equal(await dialog.isVisible(), true, 'the dialog stays open');
    assert.ok((await page.evaluate(() => String(window.getSelection()))).length > 0, 'the drag selected text');
    // The other way round: pressed on the layer, let go inside the box.
    const inner = await box(dialog.locator('h2'));
    await page.mouse.move(6, 6);
    await page.mouse.down();
    await page.mouse.move(inner.x + 10, inner.y + 5, { steps: 4 });
    await page.mouse.up();
    assert.equal(await dialog.isVisible(), true);
    await page.getByTestId('gear-dialog-layer').click({ position: { x: 6, y: 6 } });
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(pageErrors(page), []);
  });

  it('answers the unsaved-changes question only for a press and a release on the layer', async () => {
    const page = await open(1280, 800);
    await page.getByTestId('action-add-speed').click();
    const speeds = await countOf(page, '^speed-row-\\d+$');
    await page.getByTestId('action-new').click();
    const dialog = page.getByTestId('unsaved-dialog');
    await dialog.waitFor();
    await selectOutTo(page, page.getByTestId('unsaved-text'), 6, 6);
    assert.equal(await dialog.isVisible(), true, 'the dialog stays open');
    assert.ok((await page.evaluate(() => String(window.getSelection()))).length > 0, 'the drag selected text');
    // A click on the layer answers Cancel: the edited project stays.
    await page.getByTestId('unsaved-layer').click({ position: { x: 6, y: 6 } });
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await countOf(page, '^speed-row-\\d+$'), speeds);
    assert.deepEqual(pageErrors(page), []);
  });

  it('keeps the About dialog open after a selection dragged out of it, like the editor\'s own dialogs', async () => {
    const page = await open(1280, 800);
    await page.getByTestId('menu-help').click();
    await page.getByTestId('menu-help-about').click();
    const dialog = page.getByTestId('about-dialog');
    await dialog.waitFor();
    await selectOutTo(page, page.getByTestId('about-version'), 6, 6);
    assert.equal(await dialog.isVisible(), true, 'the dialog stays open');
    assert.ok((await page.evaluate(() => String(window.getSelection()))).length > 0, 'the drag selected text');
    await page.getByTestId('about-dialog-layer').click({ position: { x: 6, y: 6 } });
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('a floating panel resized after the window shrank', () => {
  it('follows the drag from the width it shows', async () => {
    const page = await open(1900, 900, { floating: true });
    const leftWidth = async () => (await box(page.getByTestId('floating-left'))).width;
    const dragEdge = async (dx: number) => {
      const edge = await box(page.getByTestId('floating-scene-resize-w'));
      await page.mouse.move(edge.x + 3, edge.y + 100);
      await page.mouse.down();
      await page.mouse.move(edge.x + 3 + dx, edge.y + 100, { steps: 5 });
      await page.mouse.up();
    };
    // Widened to 1400 px by the scene's west edge, which the docked input panel follows.
    await dragEdge(980);
    assert.equal(await leftWidth(), 1400);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.waitForFunction(() => document.querySelector('[data-testid="floating-left"]')!.getBoundingClientRect().width < 1280);
    const shrunk = await leftWidth();
    await dragEdge(-200);
    assert.equal(await leftWidth(), shrunk - 200);
    assert.deepEqual(pageErrors(page), []);
  });
});
