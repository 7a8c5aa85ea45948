// The auxiliary pages opened by their hash, in a browser: each in both languages, and each talking
// over the window bus with a stand-in main page (a channel the test opens in the page before its
// script runs). A fake desktop shell records the commands the pages call.

import assert from 'node:assert/strict';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { launchChromium, startStaticServer, waitForText, type BrowserSession, type StaticServer } from './harness';

interface Setup {
  storage?: Record<string, string>;
  /** Installs a fake desktop shell answering these commands (others answer true). */
  shell?: Record<string, unknown>;
  /** Stand-in main page: the scope it listens on and its answers, by request type. */
  main?: { scope: string; answers: Record<string, unknown> };
  updateSite?: { origin: string; timeoutMs?: number };
}

/** The manifest server's behaviour for the next request. */
type ManifestMode = { status: number; body: string } | 'hang';
let manifestMode: ManifestMode = { status: 200, body: '{"version":"1.2.4"}' };
let manifestRequests = 0;
const manifestPath = '/velmira/girandel/update-manifest.json';

function manifestRoute(req: IncomingMessage, res: ServerResponse): boolean {
  if (!req.url?.startsWith(manifestPath)) return false;
  manifestRequests += 1;
  if (manifestMode === 'hang') return true;
  res.writeHead(manifestMode.status, { 'content-type': 'application/json', 'cache-control': 'no-store' });
  res.end(manifestMode.body);
  return true;
}

let server: StaticServer;
let other: StaticServer;
let session: BrowserSession;
let page: Page;

before(async () => {
  server = await startStaticServer(undefined, manifestRoute);
  // Another origin on loopback with a manifest too: the page's security policy must keep it out.
  other = await startStaticServer(undefined, manifestRoute);
  session = await launchChromium({ webgl: false });
});

after(async () => {
  await session?.close();
  await server?.close();
  await other?.close();
});

/** Opens the kind's page in a new tab with its own storage, shell and stand-in main page. */
async function openAux(kind: string, setup: Setup = {}, scope = setup.main?.scope): Promise<void> {
  await page?.close();
  page = await session.context.newPage();
  // A plain script, not a serialised function: the test runner's transform would add helpers to it.
  await page.addInitScript(`(() => {
    const s = ${JSON.stringify(setup)};
    localStorage.clear();
    for (const [key, value] of Object.entries(s.storage ?? {})) localStorage.setItem(key, value);
    if (s.updateSite) window.__GIRANDEL_UPDATE_SITE__ = s.updateSite;
    const calls = [];
    window.__shellCalls = calls;
    if (s.shell) {
      window.__GIRANDEL_SHELL__ = {
        invoke(name, args) {
          calls.push({ name, args });
          return Promise.resolve(name in s.shell ? s.shell[name] : true);
        },
      };
    }
    const log = [];
    window.__busLog = log;
    if (s.main) {
      const main = new BroadcastChannel('girandel-aux-window-bus-v1-' + s.main.scope);
      main.onmessage = (event) => {
        log.push(event.data);
        const type = (event.data && event.data.type) || '';
        if (type in s.main.answers) main.postMessage(s.main.answers[type]);
      };
      window.__main = main;
    }
  })();`);
  const hash = scope ? `#popup=${kind}&busScope=${scope}` : `#popup=${kind}`;
  await page.goto(`${server.url}${hash}`);
  await page.getByTestId(`aux-page-${kind}`).waitFor();
}

const busLog = () => page.evaluate(() => (window as unknown as { __busLog: { type: string }[] }).__busLog);
const shellCalls = () => page.evaluate(() => (window as unknown as { __shellCalls: { name: string; args: Record<string, unknown> }[] }).__shellCalls);

async function waitForBus(type: string): Promise<Record<string, unknown>[]> {
  await page.waitForFunction((t) => (window as unknown as { __busLog: { type: string }[] }).__busLog.some((m) => m.type === t), type);
  return (await busLog()).filter((m) => m.type === type) as unknown as Record<string, unknown>[];
}

const prefsState = (lang: 'pt' | 'en') => ({
  decimalSeparator: ',', dimensionUnit: 'mm', gearPitchStandard: 'module', decimals: 1, showPartsTree: true,
  exportVisibleOnly: false, gearAppearance: 'metallic', cameraProjection: 'orthographic', windowLayoutMode: 'fixed', lang, theme: 'light',
});

const profile = {
  pressureAngleDeg: 20, helixAngleDeg: 0, gearWidth: 20, moduleMm: 2, ringThickness: 5, stageSpacing: 20,
  backlash: 0.5, backlashPlanetsOnly: false, undercut: true, toothProfile: 'standard',
};

describe('auxiliary pages opened by their hash', () => {
  it('render in both languages, waiting for the main page where they need its state', async () => {
    const cases: [string, 'pt' | 'en', string, string][] = [
      ['preferences', 'pt', 'aux-loading', 'Carregando...'],
      ['preferences', 'en', 'aux-loading', 'Loading...'],
      ['gear-profile', 'pt', 'aux-loading', 'Carregando...'],
      ['gear-profile', 'en', 'aux-loading', 'Loading...'],
      ['about', 'pt', 'about-version', 'Versão 1.2.4'],
      ['about', 'en', 'about-version', 'Version 1.2.4'],
      ['examples', 'pt', 'examples-tile-EX1', 'Relações básicas'],
      ['examples', 'en', 'examples-tile-EX1', 'Basic relations'],
    ];
    for (const [kind, lang, testId, text] of cases) {
      await openAux(kind, { storage: { lang } });
      await waitForText(page.getByTestId(testId), text);
    }
    // The update page shows nothing until a state arrives, then speaks the state's language.
    await openAux('update', { storage: { lang: 'pt' }, main: { scope: 'u1', answers: { 'update.request': { type: 'update.state', state: { lang: 'en', version: '1.3.0' } } } } });
    await waitForText(page.getByTestId('update-notice-version'), 'Version 1.3.0');
    assert.match(await page.getByTestId('update-notice').innerText(), /A new version of Girandel is available/);
  });
});

describe('the preferences window on the bus', () => {
  it('shows the main page\'s state and sends Apply, Reset windows and Ok back on its scope only', async () => {
    await openAux('preferences', {
      storage: { lang: 'pt' },
      shell: { close_current_window: true },
      main: { scope: 'p1', answers: { 'prefs.request': { type: 'prefs.state', state: prefsState('pt') } } },
    });
    await page.getByTestId('prefs-dimensionUnit-mm').waitFor();
    assert.equal(await page.getByTestId('prefs-dimensionUnit-mm').isChecked(), true);
    await page.getByTestId('prefs-dimensionUnit-in').check();
    await page.getByTestId('prefs-decimals').fill('3.6');
    await page.getByTestId('prefs-tab-parts').click();
    await page.getByTestId('prefs-disable-parts-list').check();
    await page.getByTestId('prefs-export-visible-only').check();
    await page.getByTestId('prefs-tab-windows').click();
    await page.getByTestId('prefs-reset-windows').click();
    await waitForBus('prefs.resetWindowsLayout');
    assert.equal((await busLog()).filter((m) => m.type === 'prefs.apply').length, 0, 'Reset windows sends nothing else');
    await page.getByTestId('prefs-tab-language').click();
    await page.getByTestId('prefs-lang-en').check();
    await page.getByTestId('prefs-tab-others').click();
    await page.getByTestId('prefs-theme-dark').check();
    await page.getByTestId('prefs-cameraProjection-perspective').check();
    await page.getByTestId('prefs-apply').click();
    const [applied] = await waitForBus('prefs.apply');
    assert.deepEqual(applied, {
      type: 'prefs.apply',
      closeAfter: false,
      state: { ...prefsState('en'), dimensionUnit: 'in', decimals: 4, showPartsTree: false, exportVisibleOnly: true, theme: 'dark', cameraProjection: 'perspective' },
    });
    // The window's own labels follow the language at once.
    await waitForText(page.getByTestId('prefs-apply'), 'Apply');
    assert.equal((await shellCalls()).some((c) => c.name === 'close_current_window'), false);
    await page.getByTestId('prefs-ok').click();
    await page.waitForFunction(() => (window as unknown as { __shellCalls: { name: string }[] }).__shellCalls.some((c) => c.name === 'close_current_window'));
    const applies = (await busLog()).filter((m) => m.type === 'prefs.apply') as unknown as { closeAfter: boolean }[];
    assert.deepEqual(applies.map((m) => m.closeAfter), [false, true]);
  });

  it('does not hear a main page on another scope, and drops a state that does not fit', async () => {
    await openAux('preferences', {
      storage: { lang: 'en' },
      main: { scope: 'other', answers: { 'prefs.request': { type: 'prefs.state', state: prefsState('pt') } } },
    }, 'mine');
    // Its own scope answers with a bad theme: still loading.
    await page.evaluate((state) => new BroadcastChannel('girandel-aux-window-bus-v1-mine').postMessage({ type: 'prefs.state', state }), { ...prefsState('pt'), theme: 'x' });
    await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
    assert.deepEqual(await busLog(), []);
    await waitForText(page.getByTestId('aux-loading'), 'Loading...');
    await page.getByTestId('prefs-ok').click();
    await page.getByTestId('prefs-apply').click();
    assert.deepEqual(await busLog(), []);
  });
});

describe('the gear data window on the bus', () => {
  it('shows the settings in inches, sends the changes as a patch and fits its window', async () => {
    const settings = {
      ...profile, dimensionUnit: 'in', gearPitchStandard: 'module', decimals: 3, cameraProjection: 'orthographic', stageCount: 2,
      sameForAllPlanetaries: true, planetaryGearProfiles: [{ stageId: 1, ...profile }, { stageId: 2, ...profile }],
    };
    await openAux('gear-profile', {
      storage: { lang: 'pt' },
      shell: { resize_current_window: true, close_current_window: true },
      main: { scope: 'g1', answers: { 'gear.request': { type: 'gear.state', state: settings, lang: 'en' } } },
    });
    await waitForText(page.getByTestId('gear-window-gearWidth'), '0.787');
    assert.match(await page.getByTestId('aux-page-gear-profile').innerText(), /Gear width \(in\)/);
    await page.waitForFunction(() => (window as unknown as { __shellCalls: { name: string }[] }).__shellCalls.some((c) => c.name === 'resize_current_window'));
    const resize = (await shellCalls()).find((c) => c.name === 'resize_current_window')!;
    assert.ok((resize.args.width as number) >= 640 && (resize.args.height as number) >= 390, JSON.stringify(resize.args));
    await page.getByTestId('gear-window-gearWidth').fill('1');
    await page.getByTestId('gear-window-sameData').click();
    await page.getByTestId('gear-window-2-helixAngleDeg').fill('12');
    await page.getByTestId('gear-window-2-toothProfile').click();
    await page.getByTestId('gear-window-apply').click();
    const [apply] = await waitForBus('gear.apply');
    const patch = apply.patch as Record<string, unknown> & { planetaryGearProfiles: Record<string, unknown>[] };
    assert.equal(patch.sameForAllPlanetaries, false);
    assert.ok(Math.abs((patch.gearWidth as number) - 25.4) < 1e-9);
    assert.deepEqual(patch.planetaryGearProfiles.map((p) => [p.stageId, p.helixAngleDeg, p.toothProfile]), [[1, 0, 'standard'], [2, 12, 'lowered']]);
    assert.equal((await shellCalls()).some((c) => c.name === 'close_current_window'), false);
  });
});

describe('the examples and About windows', () => {
  it('a tile posts its example and closes the window', async () => {
    await openAux('examples', {
      storage: { lang: 'pt' },
      shell: { close_current_window: true },
      main: { scope: 'e1', answers: { 'examples.request': { type: 'examples.state', lang: 'en' } } },
    });
    await waitForText(page.getByTestId('examples-tile-EX3'), 'Allison 1000');
    await waitForText(page.getByTestId('examples-tile-EX2'), 'Ford Model T');
    await page.getByTestId('examples-tile-EX3').click();
    const [select] = await waitForBus('examples.select');
    assert.deepEqual(select, { type: 'examples.select', exampleId: 'EX3' });
    await page.waitForFunction(() => (window as unknown as { __shellCalls: { name: string }[] }).__shellCalls.some((c) => c.name === 'close_current_window'));
  });

  it('About shows the program\'s version, opens its web link through the desktop program and leaves the mail link to be followed', async () => {
    await openAux('about', {
      storage: { lang: 'en' },
      shell: { get_app_version: '1.2.4', open_external_url: true },
      main: { scope: 'a1', answers: { 'about.request': { type: 'about.state', lang: 'pt' } } },
    });
    await waitForText(page.getByTestId('about-version'), 'Versão 1.2.4');
    const pages = session.context.pages().length;
    await page.getByTestId('about-url').click();
    await page.getByTestId('about-mail').click();
    const opened = (await shellCalls()).filter((c) => c.name === 'open_external_url').map((c) => String(c.args.url));
    assert.equal(opened.length, 1);
    assert.match(opened[0], /^https:\/\//);
    // The desktop program's navigation handler takes a followed mail link; no command carries it.
    assert.match(String(await page.getByTestId('about-mail').getAttribute('href')), /^mailto:[^?,%]+@[^?,%]+$/);
    assert.equal(await page.getByTestId('about-version').innerText(), 'Versão 1.2.4');
    assert.equal(session.context.pages().length, pages, 'no browser window of the page opened');
  });
});

describe('the update check against a manifest served on loopback', () => {
  // The page gives up on a server that does not answer after this long; long enough that a loopback
  // answer on a busy machine is never taken for no answer.
  async function manualCheck(mode: ManifestMode, storage: Record<string, string> = {}, origin = server.url, timeoutMs = 5_000) {
    manifestMode = mode;
    await openAux('about', { storage: { lang: 'en', ...storage }, updateSite: { origin, timeoutMs } });
    await waitForText(page.getByTestId('about-version'), 'Version 1.2.4');
    await page.getByTestId('about-check').click();
  }
  const feedback = () => waitForText(page.getByTestId('about-check'), 'Check for updates').then(() => page.getByTestId('about-feedback').innerText());

  it('reports each outcome of a manual check', async () => {
    const cases: [string, ManifestMode, string][] = [
      ['no update', { status: 200, body: '{"version":" 1.2.4 "}' }, 'You already have the latest version.'],
      ['a server error', { status: 500, body: '{}' }, 'Could not check for updates.'],
      ['a manifest that is not JSON', { status: 200, body: '<html>' }, 'Could not check for updates.'],
      ['a manifest without a version', { status: 200, body: '{"version":130}' }, 'Could not read the online version.'],
      ['a server that never answers', 'hang', 'Could not check for updates.'],
      ['the server back again', { status: 200, body: '{"version":"1.2.4"}' }, 'You already have the latest version.'],
    ];
    await manualCheck(cases[0][1]);
    for (const [index, [name, mode, text]] of cases.entries()) {
      if (index > 0) {
        manifestMode = mode;
        await page.getByTestId('about-check').click();
      }
      assert.equal(await feedback(), text, name);
    }
  });

  it('shows the notice for a new version, ticked when that version is ignored, and stores the choice', async () => {
    await manualCheck({ status: 200, body: '{"version":"1.3.0"}' });
    await waitForText(page.getByTestId('update-notice-version'), 'Version 1.3.0');
    assert.equal(await page.getByTestId('update-dont-remind').isChecked(), false);
    await page.getByTestId('update-dont-remind').check();
    assert.equal(await page.evaluate(() => localStorage.getItem('girandel-ignored-update-version')), '1.3.0');
    await page.getByTestId('update-cancel').click();
    await page.getByTestId('update-notice').waitFor({ state: 'detached' });

    await manualCheck({ status: 200, body: '{"version":"1.3.0"}' }, { 'girandel-ignored-update-version': '1.3.0' });
    await waitForText(page.getByTestId('update-notice-version'), 'Version 1.3.0');
    assert.equal(await page.getByTestId('update-dont-remind').isChecked(), true);
    await page.getByTestId('update-dont-remind').uncheck();
    assert.equal(await page.evaluate(() => localStorage.getItem('girandel-ignored-update-version')), null);
  });

  it('cannot reach a site the page\'s security policy does not name', async () => {
    const before = manifestRequests;
    await manualCheck({ status: 200, body: '{"version":"1.3.0"}' }, {}, other.url);
    assert.equal(await feedback(), 'Could not check for updates.');
    assert.equal(manifestRequests, before, 'the other origin got no request');
  });
});
