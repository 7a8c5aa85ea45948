// What a screen reader gets from the page, read from the browser's accessibility tree. The forms
// are read without WebGL; the parts tree belongs to the 3D view and is read in a page with it.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { chooseLanguage, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';


interface AriaNode {
  role?: string;
  name?: string;
  children?: AriaNode[];
}

const controlRoles = new Set(['button', 'textbox', 'spinbutton', 'combobox', 'listbox', 'slider', 'checkbox', 'radio', 'switch', 'link', 'menuitem', 'tab']);

function controlsOf(nodes: unknown): { role: string; name: string }[] {
  const out: { role: string; name: string }[] = [];
  const walk = (list: unknown) => {
    if (!Array.isArray(list)) return;
    for (const node of list as AriaNode[]) {
      if (node && typeof node === 'object') {
        if (node.role && controlRoles.has(node.role)) out.push({ role: node.role, name: node.name ?? '' });
        walk(node.children);
      }
    }
  };
  walk(nodes);
  return out;
}

/**
 * The value the accessibility tree gives the time-scale slider, and its value text. The tree read here
 * shows no value text of an ARIA slider, so that comes from the markup; a native range input must not
 * stand in for the slider, since browsers expose its position.
 */
async function sliderValue(page: Page): Promise<{ value: unknown; text: string | null; native: boolean }> {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = (await cdp.send('Accessibility.getFullAXTree')) as { nodes: { role?: { value: string }; value?: { value: unknown } }[] };
    const slider = page.getByTestId('time-scale-slider');
    const value = nodes.find((n) => n.role?.value === 'slider')?.value?.value;
    return {
      // The tree holds single-precision numbers.
      value: typeof value === 'number' ? Math.round(value * 1e6) / 1e6 : value,
      text: await slider.getAttribute('aria-valuetext'),
      native: await slider.evaluate((el) => el instanceof HTMLInputElement),
    };
  } finally {
    await cdp.detach();
  }
}

async function checkPage(page: Page, lang: 'pt' | 'en') {
  assert.equal(await page.evaluate(() => document.documentElement.lang), lang === 'en' ? 'en' : 'pt-BR');
  const controls = controlsOf(await page.ariaSnapshotJSON());
  assert.ok(controls.length > 40, `only ${controls.length} controls`);
  assert.deepEqual(controls.filter((c) => c.name.trim() === ''), [], 'controls without a name');
  assert.deepEqual(controls.filter((c) => /[▾▸]/.test(c.name)), [], 'chevrons in names');
  const removeWord = lang === 'en' ? 'Remove' : 'Remover';
  assert.deepEqual(controls.filter((c) => c.name.includes('×')), [], 'remove buttons read as "×"');
  assert.ok(controls.some((c) => c.name === `${removeWord} ${lang === 'en' ? 'Planet' : 'Planeta'}`));

  assert.equal(await page.getByTestId('results-panel').getAttribute('aria-live'), 'polite');
  // Position 1 stands for a scale of 2, and the scale is what is spoken.
  assert.deepEqual(await sliderValue(page), { value: 2, text: '2', native: false });
}

/** Two stages, a chain of two planets, two ratios and the gear data: every kind of row is shown. */
async function showEveryRow(page: Page) {
  await page.getByTestId('action-add-planetary').click();
  await page.getByTestId('add-planet-1').click();
  await page.getByTestId('action-add-ratio').click();
  await page.getByTestId('section-gear').locator('.win-data-title-btn').click();
}

const switchToEnglish = async (page: Page) => {
  await chooseLanguage(page, 'en');
  await waitForText(page.getByTestId('section-geometry').locator('.win-data-title-btn'), /Basic parameters/);
};

describe('accessibility tree of the forms', () => {
  let env: E2EEnvironment;
  before(async () => {
    env = await startEnvironment({ webgl: false });
  });
  after(() => stopEnvironment(env));

  it('names every control and speaks the language shown', async () => {
    const page = await openEditor(env.session, env.server.url, { storage: { lang: 'pt' } });
    await showEveryRow(page);
    const slider = page.getByTestId('time-scale-slider');
    await slider.focus();
    // Below 1 the positions are tenths: the scale, not the position, is spoken there too.
    await slider.press('Home');
    await waitForText(page.getByTestId('time-scale-number'), '0.1');
    assert.deepEqual(await sliderValue(page), { value: 0.1, text: '0.1', native: false });
    // A press on the track takes the position under the pointer: its middle is 1.
    const track = await slider.boundingBox();
    assert.ok(track);
    await page.mouse.click(track.x + track.width / 2, track.y + track.height / 2);
    await waitForText(page.getByTestId('time-scale-number'), '1');
    await slider.press('ArrowRight');
    await waitForText(page.getByTestId('time-scale-number'), '2');
    await checkPage(page, 'pt');
    await switchToEnglish(page);
    await checkPage(page, 'en');
    assert.deepEqual(pageErrors(page), []);
  });
});

describe('accessibility tree of the parts tree', () => {
  let env: E2EEnvironment;
  before(async () => {
    env = await startEnvironment({ webgl: true });
  });
  after(() => stopEnvironment(env));

  // Portuguese, the page's first language; the English names come from the same code and are
  // checked on the tree's markup, since every interaction with this page is slow.
  it('names each visibility button by its part, no two alike', async () => {
    // Opened by hand: drawn in software, the first frames of the view can keep the page busy for
    // longer than the harness waits for the editor, so this waits for the tree itself.
    const page = await env.session.context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // A small window keeps the software-drawn view cheap enough for the page to answer.
    await page.setViewportSize({ width: 960, height: 540 });
    await page.goto(env.server.url);
    await page.waitForSelector('[data-testid=parts-tree]', { state: 'attached' });
    // An event sent from the page itself: pointer input waits for frames that come slowly here.
    await page.getByTestId('action-add-planetary').dispatchEvent('click');
    await page.waitForSelector('[data-testid=parts-tree] >> text=Planetária 2', { state: 'attached' });
    const names = controlsOf(await page.getByTestId('parts-tree').ariaSnapshotJSON()).map((c) => c.name);
    // The root and two stages fold; each stage and its sun, planet, ring and carrier hide.
    assert.equal(names.length, 3 + 2 * 5, names.join(' | '));
    assert.equal(new Set(names).size, names.length, `repeated: ${names.join(' | ')}`);
    assert.ok(names.includes('Ocultar da renderização: Planetária 2 • Solar'), names.join(' | '));
    assert.deepEqual(errors, []);
  });
});
