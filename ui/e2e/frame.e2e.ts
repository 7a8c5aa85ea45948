import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { version } from '../package.json';
import { chooserFrom, openEditor, pageErrors, startEnvironment, stopEnvironment, waitForDisabled, waitForText, waitLimitMs, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const open = (lang: 'en' | 'pt' = 'en') => openEditor(env.session, env.server.url, { storage: { lang } });

/** How many stages, planets, speeds, couplings and ratios the form shows. */
const counts = (page: Page) =>
  page.evaluate(() => {
    // No named helpers in here: the test runner's transform would name them with a function the page lacks.
    const ids = [...document.querySelectorAll('[data-testid]')].map((e) => e.getAttribute('data-testid') ?? '');
    const [stages, planets1, planets2, speeds, couplings, ratios] = [/^stage-\d+$/, /^planet-1-\d+$/, /^planet-2-\d+$/, /^speed-row-\d+$/, /^coupling-row-\d+$/, /^ratio-\d+$/].map(
      (re) => ids.filter((id) => re.test(id)).length,
    );
    return { stages, planets1, planets2, speeds, couplings, ratios };
  });

type Counts = Awaited<ReturnType<typeof counts>>;

/** Waits until the form shows these counts (the rest as they were). */
async function expectCounts(page: Page, want: Partial<Counts>): Promise<Counts> {
  const deadline = Date.now() + waitLimitMs;
  for (;;) {
    const now = await counts(page);
    if (Object.entries(want).every(([k, v]) => now[k as keyof Counts] === v)) return now;
    if (Date.now() > deadline) assert.fail(`expected ${JSON.stringify(want)}, the form shows ${JSON.stringify(now)}`);
    await page.waitForTimeout(20);
  }
}

const savedProject = async (page: Page, start: () => Promise<unknown>) => {
  const [download] = await Promise.all([page.waitForEvent('download'), start()]);
  return { name: download.suggestedFilename(), text: await readFile(await download.path(), 'utf8') };
};

const toolbarLabels = {
  en: ['New project', 'Save', 'Open', 'Undo', 'Redo', 'Front view', 'Fit to screen', 'Add planet', 'Add angular velocity', 'Add planetary', 'Add coupling', 'Add speed ratio', 'Save data', 'Gear data'],
  pt: ['Novo projeto', 'Salvar', 'Abrir', 'Desfazer', 'Refazer', 'Vista frontal', 'Ajustar à tela', 'Adicionar planeta', 'Adicionar velocidade angular', 'Adicionar planetária', 'Adicionar acoplamento', 'Adicionar relação de velocidades', 'Salvar dados', 'Dados das engrenagens'],
};

/** Records, for every key press, whether the page suppressed the browser's own action. */
const recordPrevented = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as { prevented: Record<string, boolean> };
    w.prevented = {};
    window.addEventListener('keydown', (e) => {
      if (e.ctrlKey) w.prevented[e.key.toLowerCase()] = e.defaultPrevented;
    });
  });
const prevented = (page: Page, key: string) => page.evaluate((k) => (window as unknown as { prevented: Record<string, boolean> }).prevented[k], key);

describe('the toolbar', () => {
  it('names each button in both languages, with its icon and a tooltip of the same text', async () => {
    for (const lang of ['en', 'pt'] as const) {
      const page = await open(lang);
      // Each icon is asked once it has loaded: decode() settles when the picture is in (or broken),
      // however long a busy machine takes to fetch it.
      const shown = await page.getByTestId('toolbar').evaluate((bar) =>
        Promise.all([...bar.querySelectorAll('button.tb-btn')].map(async (b) => {
          const img = b.querySelector('img') as HTMLImageElement;
          const loaded = await img.decode().then(() => true, () => false);
          return { name: b.getAttribute('aria-label'), tip: b.querySelector('.tb-tip')?.textContent, icon: loaded && img.naturalWidth > 0 };
        })),
      );
      assert.deepEqual(shown.map((b) => b.name), toolbarLabels[lang]);
      assert.deepEqual(shown.map((b) => b.tip), toolbarLabels[lang]);
      assert.ok(shown.every((b) => b.icon), `an icon did not load: ${JSON.stringify(shown)}`);
      await page.getByRole('button', { name: toolbarLabels[lang][8] }).hover();
      await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-testid=action-add-speed] .tb-tip')!).opacity === '1');
    }
  });

  it('reaches every action, with undo, redo, add coupling and add planet enabled only when they can act', async () => {
    const page = await open('en');
    const start = await counts(page);
    assert.equal(start.stages, 1);
    for (const id of ['action-undo', 'action-redo', 'action-add-coupling']) assert.equal(await page.getByTestId(id).isDisabled(), true, id);

    await page.getByTestId('action-add-planet').click();
    await expectCounts(page, { planets1: start.planets1 + 1 });
    assert.equal(await page.getByTestId('add-planet-dropdown').count(), 0);
    await page.getByTestId('action-add-speed').click();
    await expectCounts(page, { speeds: start.speeds + 1 });
    await page.getByTestId('action-add-ratio').click();
    await expectCounts(page, { ratios: start.ratios + 1 });
    await page.getByTestId('action-add-planetary').click();
    const added = await expectCounts(page, { stages: 2 });
    await page.getByTestId('action-add-coupling').click();
    const two = await expectCounts(page, { couplings: added.couplings + 1 });

    // With two stages the add-planet button opens a drop-down of stages.
    await page.getByTestId('action-add-planet').click();
    await page.getByTestId('add-planet-stage-2').click();
    await expectCounts(page, { planets2: two.planets2 + 1 });
    assert.equal(await page.getByTestId('add-planet-dropdown').count(), 0);
    await page.getByTestId('action-add-planet').click();
    await page.getByTestId('add-planet-dropdown').waitFor();
    await page.getByTestId('results-panel').click();
    await page.getByTestId('add-planet-dropdown').waitFor({ state: 'detached' });

    assert.equal(await page.getByTestId('action-redo').isDisabled(), true);
    await page.getByTestId('action-undo').click();
    await expectCounts(page, { planets2: two.planets2 });
    await page.getByTestId('action-redo').click();
    await expectCounts(page, { planets2: two.planets2 + 1 });

    await page.getByTestId('action-front-view').click();
    await page.getByTestId('action-fit').click();
    await page.getByTestId('action-save-relations').click();
    await page.getByTestId('action-gear-data').click();
    await page.getByTestId('gear-dialog').waitFor();
    await page.getByTestId('gear-dialog-close').click();

    const saved = await savedProject(page, () => page.getByTestId('action-save').click());
    assert.equal(saved.name, 'Untitled.girx');
    const data = JSON.parse(saved.text).data;
    assert.equal(data.stages.length, 2);
    assert.equal(data.savedRelationsPanel.items.length, 1);

    const chooser = await chooserFrom(page, () => page.getByTestId('action-open').click());
    assert.equal(chooser.isMultiple(), false);
    // The project was just saved, so New asks nothing.
    await page.getByTestId('action-new').click();
    await expectCounts(page, start);
    assert.equal(await page.getByTestId('unsaved-dialog').count(), 0);
    await waitForDisabled(page.getByTestId('action-add-coupling'));
    assert.deepEqual(pageErrors(page), []);
  });

  it('suppresses the browser context menu on the frame, and shows the program version', async () => {
    const page = await open('en');
    const suppressed = await page.getByTestId('toolbar').evaluate((bar) => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      bar.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(suppressed, true);
    assert.equal(await page.locator('.wrap').getAttribute('data-app-version'), version);
  });
});

describe('the web menu bar', () => {
  const menu = async (page: Page, trigger: string, ...path: string[]) => {
    await page.getByTestId(`menu-${trigger}`).click();
    for (const step of path) await page.getByTestId(step).click();
  };

  it('labels its menus in both languages', async () => {
    for (const [lang, labels] of [['en', ['File', 'Tools', 'Help']], ['pt', ['Arquivo', 'Ferramentas', 'Ajuda']]] as const) {
      const page = await open(lang);
      assert.deepEqual(await page.getByTestId('menu-bar').locator('.mb-trigger').allTextContents(), labels);
      await page.getByTestId('menu-file').click();
      const items = await page.getByTestId('menu-file-items').locator(':scope > .mb-item, :scope > .mb-sub-anchor > .mb-item').allTextContents();
      assert.deepEqual(items, lang === 'en'
        ? ['New', 'Open', 'Save', 'Save As', 'Export▶', 'Examples▶', 'Preferences', 'Exit']
        : ['Novo', 'Abrir', 'Salvar', 'Salvar como', 'Exportar▶', 'Exemplos▶', 'Preferências', 'Sair']);
      // A press outside the bar closes the menu.
      await page.getByTestId('results-panel').click();
      await page.getByTestId('menu-file-items').waitFor({ state: 'detached' });
    }
  });

  it('reaches every action of File, Tools and Help', async () => {
    const page = await open('en');
    const start = await counts(page);
    await menu(page, 'tools', 'menu-tools-add-planet');
    await expectCounts(page, { planets1: start.planets1 + 1 });
    assert.equal(await page.getByTestId('menu-tools-items').count(), 0);
    await menu(page, 'tools', 'menu-tools-add-speed');
    await expectCounts(page, { speeds: start.speeds + 1 });
    await menu(page, 'tools', 'menu-tools-add-planetary');
    const two = await expectCounts(page, { stages: 2 });
    await menu(page, 'tools', 'menu-tools-add-planet', 'menu-add-planet-stage-2');
    await expectCounts(page, { planets2: two.planets2 + 1 });
    await menu(page, 'tools', 'menu-tools-gear-profile');
    await page.getByTestId('gear-dialog').waitFor();
    await page.getByTestId('gear-dialog-close').click();

    const save = await savedProject(page, () => menu(page, 'file', 'menu-file-save'));
    assert.equal(JSON.parse(save.text).data.stages.length, 2);
    const saveAs = await savedProject(page, () => menu(page, 'file', 'menu-file-save-as'));
    assert.equal(saveAs.name, 'Untitled.girx');
    for (const format of ['stl', 'dxf']) {
      const [download] = await Promise.all([page.waitForEvent('download'), menu(page, 'file', 'menu-file-export', `menu-export-${format}`)]);
      assert.match(download.suggestedFilename(), /\.zip$/);
      await page.getByTestId('export-progress').waitFor({ state: 'detached' });
    }
    const chooser = await chooserFrom(page, () => menu(page, 'file', 'menu-file-open'));
    assert.equal(chooser.isMultiple(), false);

    const [guide] = await Promise.all([page.context().waitForEvent('page'), menu(page, 'help', 'menu-help-user-guide')]);
    await guide.waitForURL(/Guide\.pdf$/);
    assert.equal(decodeURIComponent(new URL(guide.url()).pathname), "/Girandel User's Guide.pdf");
    await guide.close();

    await menu(page, 'file', 'menu-file-new');
    await expectCounts(page, start);
    assert.deepEqual(pageErrors(page), []);
  });

  it('loads each example from its tile, and the same example twice in a row', async () => {
    const page = await open('pt');
    const tiles = [
      { n: 1, stages: 1, name: 'Relações básicas' },
      { n: 2, stages: 3 },
      { n: 3, stages: 3 },
      { n: 4, stages: 2 },
    ];
    await page.getByTestId('menu-file').click();
    await page.getByTestId('menu-file-examples').hover();
    assert.equal(await page.getByTestId('menu-example-1').getAttribute('aria-label'), tiles[0].name);
    assert.match((await page.getByTestId('menu-example-1').getAttribute('title')) ?? '', /^Diferentes relações/);
    await page.getByTestId('results-panel').click();
    for (const tile of tiles) {
      await menu(page, 'file', 'menu-file-examples', `menu-example-${tile.n}`);
      await expectCounts(page, { stages: tile.stages });
      await page.getByTestId('example-box').waitFor();
      assert.equal(await page.getByTestId('menu-file-items').count(), 0);
    }
    // An edit of the example, then the same example again: it loads afresh.
    await page.getByTestId('action-add-planetary').click();
    await expectCounts(page, { stages: 3 });
    await menu(page, 'file', 'menu-file-examples', 'menu-example-4');
    await expectCounts(page, { stages: 2 });
    assert.deepEqual(pageErrors(page), []);
  });

  it('asks before Exit leaves an edited project; Cancel keeps the page, a clean project asks the browser to close it', async () => {
    const page = await open('en');
    // The browser may refuse to close a tab it opened itself; what counts is that the page asks.
    await page.evaluate(() => {
      const w = window as unknown as { closeAsked: number };
      w.closeAsked = 0;
      window.close = () => {
        w.closeAsked += 1;
      };
    });
    const closeAsked = () => page.evaluate(() => (window as unknown as { closeAsked: number }).closeAsked);
    await page.getByTestId('action-add-speed').click();
    await menu(page, 'file', 'menu-file-exit');
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: 'Cancel' }).click();
    await page.getByTestId('unsaved-dialog').waitFor({ state: 'detached' });
    assert.equal(await closeAsked(), 0);
    await page.getByTestId('action-undo').click();
    await menu(page, 'file', 'menu-file-exit');
    await page.waitForFunction(() => (window as unknown as { closeAsked: number }).closeAsked === 1);
    assert.equal(await page.getByTestId('unsaved-dialog').count(), 0);
  });
});

describe('keyboard shortcuts', () => {
  it('in English: each letter reaches its action, Ctrl+Z undoes after an edit and inside a text field', async () => {
    const page = await open('en');
    await recordPrevented(page);
    const start = await counts(page);
    // With one stage, Ctrl+I does nothing but still keeps the key from the browser.
    await page.keyboard.press('Control+i');
    assert.equal(await prevented(page, 'i'), true);
    await page.keyboard.press('Control+e');
    await expectCounts(page, { speeds: start.speeds + 1 });
    await page.keyboard.press('Control+r');
    await expectCounts(page, { ratios: start.ratios + 1 });
    await page.keyboard.press('Control+l');
    const added = await expectCounts(page, { stages: 2 });
    await page.keyboard.press('Control+i');
    await expectCounts(page, { couplings: added.couplings + 1 });
    // Two stages: Ctrl+P asks which one.
    const answered = page.waitForEvent('dialog').then(async (d) => {
      const text = d.message();
      await d.accept(' 2 ');
      return [text, d.defaultValue()];
    });
    await page.keyboard.press('Control+p');
    assert.deepEqual(await answered, ['Select the stage to add a planet:\nStage 1, Stage 2\n\nEnter the stage number:', '1']);
    const withPlanet = await counts(page);
    assert.equal(withPlanet.planets2, 2);

    // Ctrl+Z takes the planet back, and then the coupling.
    await page.keyboard.press('Control+z');
    await expectCounts(page, { planets2: 1 });
    await page.keyboard.press('Control+z');
    await expectCounts(page, { couplings: added.couplings });
    // Inside a text field, Ctrl+Z undoes the editor's last edit, not the field's typing.
    await page.getByTestId('sun-1').fill('30');
    await page.getByTestId('sun-1').press('Enter');
    await waitForText(page.getByTestId('sun-1'), '30');
    await page.getByTestId('sun-1').focus();
    await page.keyboard.press('Control+z');
    await waitForText(page.getByTestId('sun-1'), '40');
    assert.equal(await prevented(page, 'z'), true);

    await page.keyboard.press('Control+d');
    await page.keyboard.press('Control+g');
    await page.getByTestId('gear-dialog').waitFor();
    // While a modal dialog is open the page behind it takes no shortcut.
    const inDialog = await counts(page);
    await page.keyboard.press('Control+e');
    await page.keyboard.press('Control+z');
    assert.deepEqual(await counts(page), inDialog);
    await page.getByTestId('gear-dialog-close').click();

    const saved = await savedProject(page, () => page.keyboard.press('Control+s'));
    assert.equal(JSON.parse(saved.text).data.savedRelationsPanel.items.length, 1);
    const chooser = await chooserFrom(page, () => page.keyboard.press('Control+o'));
    assert.ok(chooser);
    await page.keyboard.press('Control+f');
    assert.equal(await prevented(page, 'f'), true);
    // Preferences open in the page's own dialog in web mode; it takes the page's shortcuts meanwhile.
    await page.getByTestId('prefs-dialog').waitFor();
    await page.getByTestId('prefs-cancel').click();
    // A letter of the other language's table keeps its browser meaning.
    await page.keyboard.press('Control+m');
    assert.equal(await prevented(page, 'm'), false);

    await page.keyboard.press('Control+e');
    await page.keyboard.press('Control+n');
    await page.getByTestId('unsaved-dialog').getByRole('button', { name: "Don't Save" }).click();
    await expectCounts(page, start);
    assert.deepEqual(pageErrors(page), []);
  });

  it('in Portuguese: Ctrl+A opens and Ctrl+M couples, Ctrl+O and Ctrl+I do nothing', async () => {
    const page = await open('pt');
    await recordPrevented(page);
    const start = await counts(page);
    await page.keyboard.press('Control+l');
    const added = await expectCounts(page, { stages: 2 });
    await page.keyboard.press('Control+i');
    await page.keyboard.press('Control+m');
    await expectCounts(page, { couplings: added.couplings + 1 });
    assert.equal(await prevented(page, 'i'), false);
    let choosers = 0;
    page.on('filechooser', () => {
      choosers += 1;
    });
    await page.keyboard.press('Control+o');
    assert.equal(await prevented(page, 'o'), false);
    await chooserFrom(page, () => page.keyboard.press('Control+a'));
    assert.equal(choosers, 1, 'only Ctrl+A opened the file chooser');
    for (const [key, effect] of [['e', { speeds: start.speeds + 1 }], ['r', { ratios: start.ratios + 1 }]] as const) {
      await page.keyboard.press(`Control+${key}`);
      await expectCounts(page, effect);
    }
    await page.keyboard.press('Control+z');
    await expectCounts(page, { ratios: start.ratios });
    assert.deepEqual(pageErrors(page), []);
  });
});
