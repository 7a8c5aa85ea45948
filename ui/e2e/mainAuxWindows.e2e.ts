// The main page's side of the auxiliary windows in a browser. Web mode: the in-page preferences,
// About and update notice. Desktop mode simulated by a fake shell: the main page and its auxiliary
// pages in tabs of one browser talk over the bus of their run, and a page on another scope hears
// nothing.

import assert from 'node:assert/strict';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { after, before, describe, it } from 'node:test';
import type { BrowserContext, Page } from 'playwright-core';
import { chooseLanguage, openPreferencesDialog, launchChromium, openEditor, pageErrors, startStaticServer, waitForText, waitUntil, type BrowserSession, type StaticServer } from './harness';

let manifestVersion = '1.2.4';
let manifestRequests = 0;
function manifestRoute(req: IncomingMessage, res: ServerResponse): boolean {
  if (!req.url?.startsWith('/velmira/girandel/update-manifest.json')) return false;
  manifestRequests += 1;
  res.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-store' });
  res.end(JSON.stringify({ version: manifestVersion }));
  return true;
}

let server: StaticServer;
let web: BrowserSession;
let desktop: BrowserSession;

/** Every page of the context checks for updates against the test's server. */
async function pointUpdatesAtTestServer(context: BrowserContext): Promise<void> {
  await context.addInitScript(`window.__GIRANDEL_UPDATE_SITE__ = { origin: ${JSON.stringify(server.url)}, timeoutMs: 10_000 };`);
}

before(async () => {
  server = await startStaticServer(undefined, manifestRoute);
  web = await launchChromium({ webgl: false });
  await pointUpdatesAtTestServer(web.context);
  desktop = await launchChromium({ webgl: false });
  await pointUpdatesAtTestServer(desktop.context);
  // The desktop program's bridge, played by the test: it opens every window and records the calls.
  await desktop.context.addInitScript(`(() => {
    const calls = [];
    window.__shellCalls = calls;
    const answers = { get_app_version: '1.2.4', get_installer_selected_language: null, take_launch_open_file: null };
    window.__GIRANDEL_SHELL__ = {
      invoke(name, args) {
        calls.push({ name, args });
        return Promise.resolve(name in answers ? answers[name] : true);
      },
    };
  })();`);
});

after(async () => {
  await web?.close();
  await desktop?.close();
  await server?.close();
});

const storedPreferences = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem('girandel.stageEditorPreferences.v1') ?? 'null') as Record<string, unknown>);

async function choose(page: Page, tab: string, option: string) {
  await page.getByTestId(`prefs-tab-${tab}`).click();
  await page.getByTestId(option).check();
}

describe('web mode: the in-page dialogs', () => {
  it('the preferences dialog applies theme, language, units, decimals, projection, parts list and export on Apply, and nothing on Cancel', async () => {
    manifestVersion = 'web';
    const page = await openEditor(web, server.url, { storage: { lang: 'pt' } });
    // A newer version at start is announced inside the page; dismiss it first.
    await page.getByTestId('update-notice').waitFor();
    await page.getByTestId('update-cancel').click();
    const before = await storedPreferences(page);

    await openPreferencesDialog(page);
    await choose(page, 'units', 'prefs-dimensionUnit-in');
    await page.getByTestId('prefs-decimals').fill('3');
    await choose(page, 'others', 'prefs-theme-dark');
    await page.getByTestId('prefs-cancel').click();
    await page.getByTestId('prefs-dialog').waitFor({ state: 'detached' });
    assert.deepEqual(await storedPreferences(page), before);
    assert.notEqual(await page.getAttribute('html', 'data-theme'), 'dark');

    await openPreferencesDialog(page);
    // It opens on the units tab again, with the applied values, not the cancelled ones.
    assert.equal(await page.getByTestId('prefs-dimensionUnit-mm').isChecked(), true);
    await choose(page, 'units', 'prefs-dimensionUnit-in');
    await choose(page, 'units', 'prefs-decimalSeparator-.');
    await page.getByTestId('prefs-decimals').fill('3');
    await choose(page, 'units', 'prefs-gearPitchStandard-diametralPitch');
    await page.getByTestId('prefs-tab-parts').click();
    await page.getByTestId('prefs-disable-parts-list').check();
    await page.getByTestId('prefs-export-visible-only').check();
    await choose(page, 'others', 'prefs-theme-dark');
    await choose(page, 'others', 'prefs-cameraProjection-perspective');
    await choose(page, 'language', 'prefs-lang-en');
    await page.getByTestId('prefs-apply').click();
    // Apply keeps the dialog open, now in English.
    await waitForText(page.getByTestId('prefs-apply'), 'Apply');
    assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
    assert.deepEqual(await storedPreferences(page), {
      ...before, dimensionUnit: 'in', decimalSeparator: '.', decimals: 3, gearPitchStandard: 'diametralPitch',
      showPartsTree: false, exportVisibleOnly: true, cameraProjection: 'perspective',
    });
    assert.equal(await page.evaluate(() => localStorage.getItem('lang')), 'en');
    await page.getByTestId('prefs-ok').click();
    await page.getByTestId('prefs-dialog').waitFor({ state: 'detached' });
    await waitForText(page.getByTestId('menu-file'), 'File');
    await chooseLanguage(page, 'pt');
    await waitForText(page.getByTestId('menu-file'), 'Arquivo');
    assert.deepEqual(pageErrors(page), []);
  });

  it('About opens in the page with its manual check; gear data opens the editor\'s own dialog', async () => {
    manifestVersion = 'web';
    const page = await openEditor(web, server.url, { storage: { lang: 'en', 'girandel-ignored-update-version': 'web' } });
    await page.getByTestId('menu-help').click();
    await page.getByTestId('menu-help-about').click();
    await page.getByTestId('about-dialog').waitFor();
    const version = (await page.getByTestId('about-version').innerText()).replace('Version ', '');
    assert.match(version, /^\d+\.\d+\.\d+$/);
    manifestVersion = version;
    await page.getByTestId('about-check').click();
    await waitForText(page.getByTestId('about-feedback'), 'You already have the latest version.');
    manifestVersion = 'web';
    await page.getByTestId('about-check').click();
    // The ignored version is still shown on request, with its box ticked.
    await waitForText(page.getByTestId('update-notice-version'), 'Version web');
    assert.equal(await page.getByTestId('update-dont-remind').isChecked(), true);
    await page.getByTestId('update-notice-layer').click({ position: { x: 5, y: 5 } });
    await page.getByTestId('update-notice').waitFor({ state: 'detached' });
    await page.getByTestId('about-close').click();
    await page.getByTestId('about-dialog').waitFor({ state: 'detached' });

    await page.getByTestId('menu-tools').click();
    await page.getByTestId('menu-tools-gear-profile').click();
    await page.getByTestId('gear-dialog').waitFor();
    assert.deepEqual(pageErrors(page), []);
  });

  it('an ignored version is not announced at start', async () => {
    manifestVersion = '7.7.7';
    const requests = manifestRequests;
    const page = await openEditor(web, server.url, { storage: { lang: 'en', 'girandel-ignored-update-version': '7.7.7' } });
    await page.waitForFunction(() => document.documentElement.dataset.editorReady === 'true');
    await waitUntil('the start-up check to ask for the manifest', () => manifestRequests > requests);
    // Nothing shows for the ignored version; a notice would come right after the answer.
    await page.waitForTimeout(300);
    assert.equal(await page.getByTestId('update-notice').count(), 0);
  });
});

interface ShellCall {
  name: string;
  args: Record<string, unknown>;
}

const shellCalls = (page: Page) => page.evaluate(() => (window as unknown as { __shellCalls: ShellCall[] }).__shellCalls);
const nativeMenu = (page: Page, id: string) =>
  page.evaluate((menuId) => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: menuId } })), id);

/** Chooses the native menu item and answers with the arguments of the window it opened. */
async function openFromMenu(main: Page, id: string, kind: string): Promise<Record<string, unknown>> {
  const before = (await shellCalls(main)).filter((c) => c.name === 'open_aux_window' && c.args.kind === kind).length;
  await nativeMenu(main, id);
  await main.waitForFunction(
    ([k, n]: [string, number]) => (window as unknown as { __shellCalls: ShellCall[] }).__shellCalls.filter((c) => c.name === 'open_aux_window' && c.args.kind === k).length >= n,
    [kind, before + 1] as [string, number],
  );
  return (await shellCalls(main)).filter((c) => c.name === 'open_aux_window').at(-1)!.args;
}

async function auxTab(kind: string, scope: string): Promise<Page> {
  const page = await desktop.context.newPage();
  await page.goto(`${server.url}#popup=${kind}&busScope=${scope}`);
  await page.getByTestId(`aux-page-${kind}`).waitFor();
  return page;
}

describe('desktop mode: the main page and its windows on one bus', () => {
  it('each window gets the main page\'s state, its choice reaches the main page, and another scope hears nothing', async () => {
    manifestVersion = '1.2.4';
    const main = await openEditor(desktop, server.url, { storage: { lang: 'pt' } });
    const opened = await openFromMenu(main, 'file.preferences', 'preferences');
    assert.equal(opened.lang, 'pt');
    const scope = String(opened.busScope);
    assert.match(scope, /^[0-9a-f]{32}$/);

    const stranger = await auxTab('preferences', 'not-this-run');
    const prefs = await auxTab('preferences', scope);
    await prefs.getByTestId('prefs-dimensionUnit-mm').waitFor();
    await choose(prefs, 'others', 'prefs-theme-dark');
    await choose(prefs, 'language', 'prefs-lang-en');
    await prefs.getByTestId('prefs-apply').click();
    await main.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'dark');
    await main.waitForFunction(() => localStorage.getItem('lang') === 'en');
    // The main page tells the native menu, and answers a second opening with the new language.
    assert.ok((await shellCalls(main)).some((c) => c.name === 'set_native_menu_language' && c.args.lang === 'en'));
    assert.equal((await openFromMenu(main, 'file.preferences', 'preferences')).lang, 'en');
    await waitForText(prefs.getByTestId('prefs-apply'), 'Apply');
    await waitForText(stranger.getByTestId('aux-loading'), 'Carregando...');
    await stranger.close();
    await prefs.close();

    // Gear data: a change applied in one window reaches the editor, which tells every gear window.
    await openFromMenu(main, 'tools.gear_profile', 'gear-profile');
    const gearA = await auxTab('gear-profile', scope);
    const gearB = await auxTab('gear-profile', scope);
    await waitForText(gearB.getByTestId('gear-window-gearWidth'), '10.0');
    await gearA.getByTestId('gear-window-gearWidth').fill('15');
    await gearA.getByTestId('gear-window-apply').click();
    await waitForText(gearB.getByTestId('gear-window-gearWidth'), '15.0');
    await gearA.close();
    await gearB.close();

    // Examples: a tile loads the example in the main page.
    await openFromMenu(main, 'file.examples', 'examples');
    const examples = await auxTab('examples', scope);
    await examples.getByTestId('examples-tile-EX2').click();
    await main.getByTestId('stage-2').waitFor();
    await examples.close();

    // About: the window opens, and the main page does not show its own dialog.
    await openFromMenu(main, 'help.about', 'about');
    assert.equal(await main.getByTestId('about-dialog').count(), 0);
    assert.deepEqual(pageErrors(main), []);
  });
});
