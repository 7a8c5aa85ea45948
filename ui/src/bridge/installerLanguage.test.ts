import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryStorage, type TextStorage } from '../core/storage';
import { fakeShell } from './fakeShell';
import { applyInstallerLanguage, settleInstallerLanguage } from './installerLanguage';
import type { ShellInvoke } from './shellInvoke';

let logged: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  logged = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

type Stored = { lang?: string; applied?: string };

function storageWith({ lang, applied }: Stored): TextStorage {
  const items: [string, string][] = [];
  if (lang !== undefined) items.push(['lang', lang]);
  if (applied !== undefined) items.push(['installer_lang_applied', applied]);
  return createMemoryStorage(items);
}

function contents(storage: TextStorage): Stored {
  const lang = storage.getItem('lang');
  const applied = storage.getItem('installer_lang_applied');
  return { ...(lang !== null && { lang }), ...(applied !== null && { applied }) };
}

describe('the language rule', () => {
  it.each<[string, unknown, Stored, Stored]>([
    ['a first start takes the installer language', 'en', {}, { lang: 'en', applied: 'en' }],
    ['a language chosen after installing is kept', 'en', { lang: 'pt', applied: 'en' }, { lang: 'pt', applied: 'en' }],
    ['a new installation in another language applies it', 'en', { lang: 'pt', applied: 'pt' }, { lang: 'en', applied: 'en' }],
    ['an installation after an unknown one applies it over a stored language', 'pt', { lang: 'en' }, { lang: 'pt', applied: 'pt' }],
    ['a stored language that is not pt or en counts as absent', 'en', { lang: 'de', applied: 'en' }, { lang: 'en', applied: 'en' }],
    ['the same installation again changes nothing', 'pt', { lang: 'pt', applied: 'pt' }, { lang: 'pt', applied: 'pt' }],
    ['no installer language forgets the applied one and keeps the page language', null, { lang: 'en', applied: 'en' }, { lang: 'en' }],
    ['an unknown answer is no installer language', 'EN', { lang: 'pt', applied: 'pt' }, { lang: 'pt' }],
    ['an answer of another type is no installer language', 1033, {}, {}],
  ])('%s', (_, answer, before, after) => {
    const storage = storageWith(before);
    applyInstallerLanguage(answer, storage);
    expect(contents(storage)).toEqual(after);
  });

  it('a null installer language, then a known one, applies it over the stored language', () => {
    const storage = storageWith({ lang: 'pt', applied: 'pt' });
    applyInstallerLanguage(null, storage);
    applyInstallerLanguage('en', storage);
    expect(contents(storage)).toEqual({ lang: 'en', applied: 'en' });
  });

  it('works without page storage', () => {
    expect(() => applyInstallerLanguage('en', null)).not.toThrow();
  });
});

describe('settleInstallerLanguage', () => {
  it('applies the answer of the call', async () => {
    const shell = fakeShell(() => 'en');
    const storage = storageWith({});
    await settleInstallerLanguage(shell.invoke as ShellInvoke, storage);
    expect(shell.calls).toEqual([{ name: 'get_installer_selected_language', args: undefined }]);
    expect(contents(storage)).toEqual({ lang: 'en', applied: 'en' });
  });

  it.each<[string, ShellInvoke]>([
    ['rejects', () => Promise.reject('registry unreadable')],
    [
      'throws at once',
      () => {
        throw new Error('bridge gone');
      },
    ],
  ])('a call that %s is logged and changes nothing', async (_, invoke) => {
    const storage = storageWith({ lang: 'pt', applied: 'en' });
    await settleInstallerLanguage(invoke, storage);
    expect(contents(storage)).toEqual({ lang: 'pt', applied: 'en' });
    expect(logged).toHaveBeenCalledWith(expect.stringContaining('Failed to read installer language.'));
  });

  it('gives up on a call that never settles after the time-out, changing nothing', async () => {
    vi.useFakeTimers();
    const storage = storageWith({ lang: 'pt', applied: 'en' });
    let settled = false;
    const done = settleInstallerLanguage(() => new Promise(() => {}), storage, 1500).then(() => {
      settled = true;
    });
    await vi.advanceTimersByTimeAsync(1499);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(settled).toBe(true);
    expect(contents(storage)).toEqual({ lang: 'pt', applied: 'en' });
    expect(logged).toHaveBeenCalledWith(expect.stringContaining('Failed to read installer language.'));
  });

  it('ignores an answer that arrives after the time-out', async () => {
    vi.useFakeTimers();
    const storage = storageWith({});
    let answer: (value: unknown) => void = () => {};
    const done = settleInstallerLanguage(() => new Promise((resolve) => (answer = resolve)), storage, 1500);
    await vi.advanceTimersByTimeAsync(1500);
    await done;
    answer('en');
    await vi.advanceTimersByTimeAsync(0);
    expect(contents(storage)).toEqual({});
  });

  it('an answer in time leaves no timer behind', async () => {
    vi.useFakeTimers();
    await settleInstallerLanguage(() => Promise.resolve('pt'), storageWith({}), 1500);
    expect(vi.getTimerCount()).toBe(0);
  });
});
