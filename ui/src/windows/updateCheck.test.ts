import { describe, expect, it, vi } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import {
  createUpdateCheck,
  feedbackText,
  fetchPublishedVersion,
  ignoredUpdateVersionKey,
  readIgnoredUpdateVersion,
  readManifestVersion,
  writeIgnoredUpdateVersion,
  type FetchLike,
  type FetchSeams,
} from './updateCheck';

const response = (status: number, body: string, headers: Record<string, string> = {}) => ({
  ok: status >= 200 && status <= 299,
  status,
  headers: { get: (name: string) => headers[name.toLowerCase()] ?? null },
  text: () => Promise.resolve(body),
});

function fetchSeams(fetch: FetchLike, timeoutMs = 1000): FetchSeams {
  return {
    fetch,
    manifestUrl: 'https://site.test/velmira/girandel/update-manifest.json',
    timeoutMs,
    now: () => 1234,
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };
}

describe('reading the published version', () => {
  it.each([
    [{ version: ' 1.3.0 ' }, '1.3.0'],
    [{ version: '', other: 1 }, null],
    [{ version: 130 }, null],
    [{}, null],
    [['1.3.0'], null],
    [null, null],
    ['1.3.0', null],
  ])('the manifest %j gives %j', (manifest, version) => {
    expect(readManifestVersion(manifest)).toBe(version);
  });

  it('asks without caches, with the time as query, and reads the body as JSON', async () => {
    const fetch = vi.fn<FetchLike>(() => Promise.resolve(response(200, '{"version":"2.0.0"}')));
    await expect(fetchPublishedVersion(fetchSeams(fetch))).resolves.toBe('2.0.0');
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe('https://site.test/velmira/girandel/update-manifest.json?t=1234');
    expect(init).toMatchObject({ method: 'GET', cache: 'no-store', credentials: 'omit' });
  });

  it.each([
    ['a status outside 200-299', () => Promise.resolve(response(404, 'gone')), 'Update manifest request failed with status 404.'],
    ['a body that is not JSON', () => Promise.resolve(response(200, '<html>')), /JSON/],
    ['a declared body far too large', () => Promise.resolve(response(200, '{}', { 'content-length': '999999' })), 'Update manifest is too large.'],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('fails on %s', async (_name, answer, message) => {
    await expect(fetchPublishedVersion(fetchSeams(answer as FetchLike))).rejects.toThrow(message);
  });

  it('gives up on a server that never answers once the time-out has passed', async () => {
    const never: FetchLike = (_url, init) =>
      new Promise((_resolve, reject) => init.signal.addEventListener('abort', () => reject(init.signal.reason)));
    const started = Date.now();
    await expect(fetchPublishedVersion(fetchSeams(never, 30))).rejects.toThrow('timed out');
    expect(Date.now() - started).toBeLessThan(1000);
  });
});

describe('the ignored version in the page storage', () => {
  it('is stored trimmed and removed by an empty version', () => {
    const storage = createMemoryStorage();
    writeIgnoredUpdateVersion(' 1.3.0 ', storage);
    expect(storage.getItem(ignoredUpdateVersionKey)).toBe('1.3.0');
    writeIgnoredUpdateVersion('', storage);
    expect(storage.getItem(ignoredUpdateVersionKey)).toBeNull();
    storage.setItem(ignoredUpdateVersionKey, '   ');
    expect(readIgnoredUpdateVersion(storage)).toBeNull();
  });
});

function check(published: () => Promise<string | null>, ignored: string | null = null, openSite = () => Promise.resolve(true)) {
  const storage = createMemoryStorage(ignored ? [[ignoredUpdateVersionKey, ignored]] : []);
  const log = vi.fn();
  const controller = createUpdateCheck({ fetchPublishedVersion: published, storage, openSite, log });
  return { controller, storage, log };
}

const notShownElsewhere = () => Promise.resolve(false);

describe('a check for updates', () => {
  it.each([
    // mode, running, published, ignored, expected notice, expected feedback
    ['startup', '1.2.4', ' 1.2.4 ', null, null, null],
    ['manual', '1.2.4', '1.2.4', null, null, 'You already have the latest version.'],
    ['startup', '1.2.4', '1.2.3', null, '1.2.3', null],
    ['startup', '1.2.4', '1.3.0', '1.3.0', null, null],
    ['manual', '1.2.4', '1.3.0', '1.3.0', '1.3.0', null],
    ['manual', '1.2.4', null, null, null, 'Could not read the online version.'],
    ['startup', '1.2.4', null, null, null, null],
  ] as const)('%s, running %s, published %j, ignored %j: notice %j, feedback %j', async (mode, running, published, ignored, notice, feedback) => {
    const { controller } = check(() => Promise.resolve(published), ignored);
    await controller.checkForUpdates(mode, running, notShownElsewhere);
    const state = controller.getState();
    expect(state.noticeVersion).toBe(notice);
    expect(state.dontRemind).toBe(notice !== null && notice === ignored);
    expect(feedbackText(state, 'en')?.text ?? null).toBe(feedback);
    expect(state.checking).toBe(false);
  });

  it('reports a failure only to a manual check, and logs it', async () => {
    const failing = () => Promise.reject(new Error('Update manifest request failed with status 500.'));
    const startup = check(failing);
    await startup.controller.checkForUpdates('startup', '1.2.4', notShownElsewhere);
    expect(startup.controller.getState().feedback).toBeNull();
    expect(startup.log).toHaveBeenCalledWith('Update check failed.', expect.any(Error));
    const manual = check(failing);
    await manual.controller.checkForUpdates('manual', '1.2.4', notShownElsewhere);
    expect(feedbackText(manual.controller.getState(), 'pt')).toEqual({ tone: 'error', text: 'Não foi possível verificar atualizações.' });
  });

  it('skips while the running version is not known, and shows no notice when a window showed it', async () => {
    const fetch = vi.fn(() => Promise.resolve('9.9.9'));
    const { controller } = check(fetch);
    await controller.checkForUpdates('manual', '...', notShownElsewhere);
    await controller.checkForUpdates('manual', ' ', notShownElsewhere);
    expect(fetch).not.toHaveBeenCalled();
    const shown = vi.fn(() => Promise.resolve(true));
    await controller.checkForUpdates('startup', '1.2.4', shown);
    expect(shown).toHaveBeenCalledWith('9.9.9');
    expect(controller.getState().noticeVersion).toBeNull();
  });

  it('is checking while the manifest is on its way', async () => {
    let answer: (v: string) => void = () => {};
    const { controller } = check(() => new Promise((resolve) => { answer = resolve; }));
    const running = controller.checkForUpdates('manual', '1.2.4', notShownElsewhere);
    expect(controller.getState().checking).toBe(true);
    answer('1.2.4');
    await running;
    expect(controller.getState().checking).toBe(false);
  });
});

describe('the notice', () => {
  it('ticking stores the shown version; unticking forgets it only when it is that version', async () => {
    const { controller, storage } = check(() => Promise.resolve('1.3.0'), '1.0.0');
    await controller.checkForUpdates('manual', '1.2.4', notShownElsewhere);
    controller.setDontRemindAgain(false);
    expect(readIgnoredUpdateVersion(storage)).toBe('1.0.0');
    controller.setDontRemindAgain(true);
    expect(readIgnoredUpdateVersion(storage)).toBe('1.3.0');
    controller.setDontRemindAgain(false);
    expect(readIgnoredUpdateVersion(storage)).toBeNull();
    controller.setDontRemindAgain(true);
    controller.closeUpdateDialog();
    expect(controller.getState()).toMatchObject({ noticeVersion: null, dontRemind: false });
    expect(readIgnoredUpdateVersion(storage)).toBe('1.3.0');
  });

  it('"Go to site" closes the notice when the page opened, else says so and stays', async () => {
    const opened = check(() => Promise.resolve('1.3.0'));
    await opened.controller.checkForUpdates('startup', '1.2.4', notShownElsewhere);
    opened.controller.setDontRemindAgain(true);
    await opened.controller.openUpdateSite();
    expect(opened.controller.getState().noticeVersion).toBeNull();
    expect(readIgnoredUpdateVersion(opened.storage)).toBe('1.3.0');

    const refused = check(() => Promise.resolve('1.3.0'), null, () => Promise.resolve(false));
    await refused.controller.checkForUpdates('startup', '1.2.4', notShownElsewhere);
    await refused.controller.openUpdateSite();
    expect(refused.controller.getState().noticeVersion).toBe('1.3.0');
    expect(feedbackText(refused.controller.getState(), 'en')).toEqual({ tone: 'error', text: 'Could not open the download site.' });
  });
});
