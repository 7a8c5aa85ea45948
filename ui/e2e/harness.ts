// The browser tests' harness: a static server for the built page on loopback, Debian's Chromium
// through playwright-core with a fresh profile, and the page opened once the editor has mounted.
// The 3D view and export tests reuse it. Tests of the editor's forms run without WebGL: this machine
// draws WebGL in software, a frame of the turning train costs hundreds of milliseconds there, and the
// editor must keep working without its 3D view anyway.
//
// How a test waits. A test waits for the state it checks (a text shown, a frame drawn, a file
// written, a call made), never for a length of time, and every wait has the same generous limit,
// `waitLimitMs` (set GIRANDEL_E2E_WAIT_MS to change it): a busy 2-core machine may be ten times slower
// than an idle one, and a limit is only there so that a broken page fails instead of hanging. Playwright's
// own waits (actions, `waitFor`, `waitForFunction`) get that limit from the session, so pass no
// `timeout` of your own. For a text use `waitForText`; for anything else `waitUntil(what, probe)`, which
// polls `probe` until it returns something other than undefined or false and fails naming `what` and
// what it last saw; the 3D view's states (a typed count shown, full resolution) are in sceneShots.ts.
// A test of a fast path (a delay, two quick presses) does not race the machine: it controls the
// page's clock (`openEditor(..., { clock: true })`, then `holdClock` and `page.clock.runFor`, or
// `letPageTimePass` for a pause the page must see whole), or holds the fake shell's answer until it
// has checked. The suites run through e2e/run.mjs, as many at once as the machine's cores and memory
// hold.

import { createReadStream } from 'node:fs';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type FileChooser, type Locator, type Page } from 'playwright-core';

/** The one limit of every wait: generous, since a limit only turns a hang into a failure. */
export const waitLimitMs = Number(process.env.GIRANDEL_E2E_WAIT_MS) || 180_000;

export const distDir = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', 'dist');
export const chromiumPath = process.env.GIRANDEL_CHROMIUM ?? '/usr/bin/chromium';

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.ico': 'image/x-icon',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.pdf': 'application/pdf',
  '.json': 'application/json',
};

export interface StaticServer {
  url: string;
  close(): Promise<void>;
}

/** A test's own answer for some requests; true when it answered. */
export type ExtraRoute = (req: IncomingMessage, res: ServerResponse) => boolean;

/** Serves `root` on 127.0.0.1 at a free port; paths outside the root are refused. */
export async function startStaticServer(root: string = distDir, extra?: ExtraRoute): Promise<StaticServer> {
  const base = resolve(root);
  const server: Server = createServer(async (req, res) => {
    if (extra?.(req, res)) return;
    try {
      const path = decodeURIComponent(new URL(req.url ?? '/', 'http://localhost').pathname);
      const file = normalize(join(base, path.endsWith('/') ? `${path}index.html` : path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      res.writeHead(200, { 'content-type': contentTypes[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' });
      createReadStream(file).pipe(res);
    } catch {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
    }
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () =>
      new Promise<void>((done) => {
        server.close(() => done());
        // A request a test left hanging must not hold the server open.
        server.closeAllConnections();
      }),
  };
}

export const chromiumFlags = [
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface BrowserOptions {
  /** With false, the browser offers no WebGL and the page's 3D view stays empty. */
  webgl?: boolean;
}

export interface BrowserSession {
  context: BrowserContext;
  webgl: boolean;
  close(): Promise<void>;
}

/** Headless Chromium with a profile of its own, removed when the session closes. */
export async function launchChromium({ webgl = true }: BrowserOptions = {}): Promise<BrowserSession> {
  const profile = await mkdtemp(join(tmpdir(), 'girandel-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: webgl ? chromiumFlags : [...chromiumFlags, '--disable-3d-apis'],
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
  });
  // Every step takes well under a second alone; the 3D view drawn in software slows a busy machine.
  context.setDefaultTimeout(waitLimitMs);
  context.pages().forEach(watchFileChoosers);
  context.on('page', watchFileChoosers);
  return {
    context,
    webgl,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

export interface PageOptions {
  /** Page storage entries set before the page's script runs (the storage is emptied first). */
  storage?: Record<string, string>;
  /**
   * Installs Playwright's clock before the page loads; time flows until the test calls `holdClock`,
   * then moves only by `page.clock.runFor` (or again after `page.clock.resume`). The clock is the
   * whole browser's, so give such a page a session of its own.
   */
  clock?: boolean;
}

const openedTabs = new WeakMap<BrowserSession, Page[]>();

/**
 * A new tab on the editor, resolved once the editor has mounted and, with WebGL, its 3D view has drawn
 * its first frame. Tabs opened before in the session are closed: each would keep drawing its 3D view in
 * software and slow down the tab under test.
 */
export async function openEditor(session: BrowserSession, url: string, options: PageOptions = {}): Promise<Page> {
  for (const old of openedTabs.get(session)?.splice(0) ?? []) await old.close().catch(() => undefined);
  const page = await session.context.newPage();
  openedTabs.set(session, [page]);
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  errorsOf.set(page, errors);
  await page.addInitScript((entries: Record<string, string>) => {
    // Once per tab: a reload keeps what the page stored itself.
    if (sessionStorage.getItem('girandel-e2e-seeded')) return;
    sessionStorage.setItem('girandel-e2e-seeded', '1');
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, options.storage ?? {});
  if (options.clock) await page.clock.install();
  await page.goto(url);
  // The 3D view loads and builds right after the editor mounts, and in software WebGL that can hold
  // the page's thread for seconds while this wait polls.
  await page.waitForSelector('html[data-editor-ready="true"]', { timeout: waitLimitMs });
  // Building the solids and the metallic look's environment can take seconds in software WebGL.
  if (session.webgl) await page.waitForSelector('canvas[data-scene-ready="true"]', { timeout: waitLimitMs });
  return page;
}

/** Stops the clock of a tab opened with `clock: true` about its present time: no timer runs until `runFor`. */
export async function holdClock(page: Page): Promise<void> {
  // The clock runs on while the test reads it, so it is stopped a little ahead; further ahead when
  // a busy machine let that moment pass first.
  for (let ahead = 20; ; ahead *= 4) {
    const now = await page.evaluate(() => Date.now());
    try {
      return await page.clock.pauseAt(now + ahead);
    } catch (error) {
      if (!String(error).includes('to the past') || ahead > 60_000) throw error;
    }
  }
}

/**
 * A pause of `ms` on the page's clock (installed before the page loaded): every timer due within it
 * has run when this returns, however busy the machine; then time flows again.
 */
export async function letPageTimePass(page: Page, ms: number): Promise<void> {
  await holdClock(page);
  await page.clock.runFor(ms);
  await page.clock.resume();
}

/** Errors the page raised that reached its top level; a test ends by asking that there are none. */
export const pageErrors = (page: Page): string[] => errorsOf.get(page) ?? [];
const errorsOf = new WeakMap<Page, string[]>();

/**
 * Polls `probe` until it returns something other than undefined or false, and returns that; fails
 * after `timeout` naming `what` and the last thing the probe returned or threw.
 */
export async function waitUntil<T>(what: string, probe: () => Promise<T | undefined | false> | T | undefined | false,
  timeout = waitLimitMs): Promise<T> {
  const deadline = Date.now() + timeout;
  let last: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false) return value as T;
      last = value;
    } catch (error) {
      last = error instanceof Error ? error.message.split('\n')[0] : error;
    }
    if (Date.now() > deadline) throw new Error(`waited ${Math.round(timeout / 1000)} s for ${what}; last saw ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

/**
 * Waits until the control is disabled (or, with `disabled` false, enabled). The toolbar takes the
 * editor's state from its callbacks, a render after the editor shows the change itself.
 */
export async function waitForDisabled(locator: Locator, disabled = true, timeout = waitLimitMs): Promise<void> {
  await waitUntil(`${locator} to be ${disabled ? 'disabled' : 'enabled'}`, async () => (await locator.isDisabled()) === disabled, timeout);
}

const chooserWaiters = new WeakMap<Page, ((chooser: FileChooser) => void)[]>();

/**
 * Listens for the page's file choosers from its creation on. Playwright intercepts choosers only
 * while a listener is on, and turns that on without waiting for the browser: a listener added right
 * before the act sometimes came too late on a busy machine, and the chooser the page opened (its
 * input clicked with the user's activation) never reached the test.
 */
function watchFileChoosers(page: Page): ((chooser: FileChooser) => void)[] {
  let waiters = chooserWaiters.get(page);
  if (!waiters) {
    const list: ((chooser: FileChooser) => void)[] = [];
    chooserWaiters.set(page, list);
    page.on('filechooser', (chooser) => list.shift()?.(chooser));
    waiters = list;
  }
  return waiters;
}

/**
 * The file chooser that `act` opens. When none comes, the failure says what the page did with the
 * act: the key presses it saw, whether it clicked its file input and whether the browser counted the
 * page as activated by the user then (it opens no chooser otherwise), and where the focus was.
 */
export async function chooserFrom(page: Page, act: () => Promise<unknown>): Promise<FileChooser> {
  await page.getByTestId('project-file-input').evaluate((input) => {
    const seen: string[] = [];
    (window as unknown as { chooserTrail: string[] }).chooserTrail = seen;
    window.addEventListener('keydown', (e) => seen.push(`keydown ${e.ctrlKey ? 'Ctrl+' : ''}${e.key} at ${Math.round(performance.now())} ms`), { capture: true });
    input.addEventListener('click', () =>
      seen.push(`input clicked at ${Math.round(performance.now())} ms, user activation ${navigator.userActivation.isActive}, focus ${document.hasFocus()}, ${document.visibilityState}`));
  });
  const waiters = watchFileChoosers(page);
  let timer: ReturnType<typeof setTimeout> | undefined;
  let waiter: ((chooser: FileChooser) => void) | undefined;
  const opened = new Promise<FileChooser>((resolve, reject) => {
    waiter = resolve;
    waiters.push(resolve);
    timer = setTimeout(() => reject(new Error(`no file chooser within ${waitLimitMs} ms`)), waitLimitMs);
  });
  try {
    await act();
    return await opened;
  } catch (error) {
    const left = waiters.indexOf(waiter!);
    if (left >= 0) waiters.splice(left, 1);
    const state = await page.evaluate(() => ({
      trail: (window as unknown as { chooserTrail: string[] }).chooserTrail,
      now: Math.round(performance.now()),
      focus: document.activeElement?.getAttribute('data-testid') ?? document.activeElement?.tagName,
    }));
    throw new Error(`${error instanceof Error ? error.message.split('\n')[0] : error}; the page ${JSON.stringify(state)}`);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * How the page is being given animation frames, which every step of a recording waits on: those it
 * got over one second, and whether it is shown. Said by a wait that runs out on a recording.
 */
export async function animationFramesSeen(page: Page): Promise<string> {
  // A script text, not a function: the test runner's transform names the function's inner functions
  // through a helper the page lacks.
  const seen = (await page.evaluate(`(async () => {
    let frames = 0;
    let counting = true;
    const tick = () => {
      frames += 1;
      if (counting) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    await new Promise((r) => setTimeout(r, 1000));
    counting = false;
    return { frames, visibility: document.visibilityState };
  })()`)) as { frames: number; visibility: string };
  return `${seen.frames} animation frames in the last second, the page ${seen.visibility}`;
}

/** Waits until the locator's text (or input value) equals `expected`; fails with what it last saw. */
export async function waitForText(locator: Locator, expected: string | RegExp, timeout = waitLimitMs): Promise<void> {
  const deadline = Date.now() + timeout;
  let last = '';
  for (;;) {
    try {
      // A short wait for the element itself: the loop's own deadline is the limit.
      last = await locator.evaluate((el) =>
        el instanceof HTMLInputElement || el instanceof HTMLSelectElement ? el.value : (el.textContent ?? ''),
      undefined, { timeout: 3_000 });
      if (typeof expected === 'string' ? last === expected : expected.test(last)) return;
    } catch {
      last = '(not found)';
    }
    if (Date.now() > deadline) throw new Error(`${locator.toString()}: expected ${String(expected)}, last saw ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

/** Preferences stored before start, so values show with more decimals than the default one. */
export function preferencesRecord(fields: { decimals?: number; decimalSeparator?: '.' | ',' } = {}): string {
  return JSON.stringify({
    decimalSeparator: fields.decimalSeparator ?? '.',
    dimensionUnit: 'mm',
    gearPitchStandard: 'module',
    decimals: fields.decimals ?? 1,
    showPartsTree: true,
    exportVisibleOnly: false,
    cameraProjection: 'orthographic',
    windowLayoutMode: 'fixed',
    gearAppearance: 'metallic',
  });
}

export interface E2EEnvironment {
  server: StaticServer;
  session: BrowserSession;
}

/** Server and browser for one test file, started before its tests and stopped after them. */
export async function startEnvironment(options: BrowserOptions = {}): Promise<E2EEnvironment> {
  const server = await startStaticServer();
  try {
    return { server, session: await launchChromium(options) };
  } catch (error) {
    await server.close();
    throw error;
  }
}

export async function stopEnvironment(env: E2EEnvironment | undefined): Promise<void> {
  if (!env) return;
  await env.session.close().catch(() => undefined);
  await env.server.close();
}

/**
 * Loads a built-in example (1 to 4) through the web menu bar: File, Examples, its tile. With
 * `dispatch`, the clicks are dispatched to the elements, which spares a page whose 3D view draws in
 * software the pointer moves between them.
 */
export async function chooseExample(page: Page, n: number | string, { dispatch = false } = {}): Promise<void> {
  const press = (testId: string) => (dispatch ? page.getByTestId(testId).dispatchEvent('click') : page.getByTestId(testId).click());
  await press('menu-file');
  await press('menu-file-examples');
  await press(`menu-example-${n}`);
}

/** Opens the in-page preferences dialog (web mode) through File › Preferences. */
export async function openPreferencesDialog(page: Page): Promise<void> {
  await page.getByTestId('menu-file').click();
  await page.getByTestId('menu-file-preferences').click();
  await page.getByTestId('prefs-dialog').waitFor();
}

/** Chooses options in the preferences dialog, each as [tab, option test id], then presses Ok. */
export async function choosePreferences(page: Page, choices: readonly (readonly [string, string])[]): Promise<void> {
  await openPreferencesDialog(page);
  for (const [tab, option] of choices) {
    await page.getByTestId(`prefs-tab-${tab}`).click();
    await page.getByTestId(option).check();
  }
  await page.getByTestId('prefs-ok').click();
  await page.getByTestId('prefs-dialog').waitFor({ state: 'detached' });
}

/** Changes the page language as a user does in web mode: File › Preferences › Language, then Ok. */
export const chooseLanguage = (page: Page, lang: 'pt' | 'en'): Promise<void> =>
  choosePreferences(page, [['language', `prefs-lang-${lang}`]]);
