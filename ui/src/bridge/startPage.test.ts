import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import { fakeShell, type ShellReply } from './fakeShell';
import type { ShellInvoke } from './shellInvoke';
import { finishPageStart, preparePageStart, runPageStart, type PageRoot, type PageSeams } from './startPage';
import type { MatchMedia } from './theme';

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A page start whose every step writes into one journal, so the order can be read back. */
function page({ dark = false, shell = null as ShellReply | null, stored = [] as [string, string][] } = {}) {
  const journal: string[] = [];
  const storage = createMemoryStorage(stored);
  const classes: string[] = [];
  const root: PageRoot = { classList: { add: (token) => void classes.push(token) } };
  const matchMedia: MatchMedia = () => ({ matches: dark });
  const invoke = shell && fakeShell(shell);
  const seams: PageSeams<PageRoot> = {
    storage,
    matchMedia,
    themeTarget: { setAttribute: (name, value) => void journal.push(`${name}=${value}`) },
    root,
    getInvoke: () =>
      invoke &&
      ((name, args) => {
        journal.push(`call ${name}`);
        return invoke.invoke(name, args);
      }),
    mount: (mounted) => {
      expect(mounted).toBe(root);
      journal.push(`mount lang=${storage.getItem('lang')} root=${classes.join(' ')}`);
    },
  };
  return { seams, journal, storage, classes, calls: () => invoke?.calls ?? [] };
}

describe('page start', () => {
  it('on the desktop: theme, classic root, installer language, then the mount in that language', async () => {
    const { seams, journal, storage } = page({ dark: true, shell: () => 'en' });
    await runPageStart(seams);
    expect(journal).toEqual([
      'data-theme=dark',
      'call get_installer_selected_language',
      'mount lang=en root=win-classic-root',
    ]);
    expect(storage.getItem('theme')).toBe('dark');
    expect(storage.getItem('installer_lang_applied')).toBe('en');
  });

  it('in web mode: no command is called and the stored language stays', async () => {
    const { seams, journal } = page({ stored: [['lang', 'en']] });
    await runPageStart(seams);
    expect(journal).toEqual(['data-theme=light', 'mount lang=en root=win-classic-root']);
  });

  it('mounts only after the installer language has answered', async () => {
    let answer: (value: unknown) => void = () => {};
    const { seams, journal } = page({ shell: () => new Promise((resolve) => (answer = resolve)) });
    const started = runPageStart(seams);
    await Promise.resolve();
    expect(journal.some((entry) => entry.startsWith('mount'))).toBe(false);
    answer('pt');
    await started;
    expect(journal.at(-1)).toBe('mount lang=pt root=win-classic-root');
  });

  it('mounts after the time-out when the installer-language call never settles', async () => {
    vi.useFakeTimers();
    const { seams, journal, storage } = page({
      shell: () => new Promise(() => {}),
      stored: [['lang', 'pt']],
    });
    const started = runPageStart({ ...seams, installerLanguageTimeoutMs: 1500 });
    await vi.advanceTimersByTimeAsync(1499);
    expect(journal.some((entry) => entry.startsWith('mount'))).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await started;
    expect(journal.at(-1)).toBe('mount lang=pt root=win-classic-root');
    expect(storage.getItem('installer_lang_applied')).toBeNull();
  });

  it('uses a time-out of 1.5 s when none is given', async () => {
    vi.useFakeTimers();
    const { seams, journal } = page({ shell: () => new Promise(() => {}) });
    const started = runPageStart(seams);
    await vi.advanceTimersByTimeAsync(1500);
    await started;
    expect(journal.at(-1)).toMatch(/^mount/);
  });

  it('mounts after a failed installer-language call, leaving storage as it was', async () => {
    const { seams, journal, storage } = page({
      shell: () => {
        throw 'registry unreadable';
      },
      stored: [
        ['lang', 'en'],
        ['installer_lang_applied', 'pt'],
      ],
    });
    await runPageStart(seams);
    expect(journal.at(-1)).toBe('mount lang=en root=win-classic-root');
    expect(storage.getItem('installer_lang_applied')).toBe('pt');
  });

  it('never rejects, even when the mount or the seams throw', async () => {
    const { seams } = page();
    const throwing = {
      ...seams,
      getInvoke: (): ShellInvoke | null => {
        throw new Error('lookup');
      },
      mount: () => {
        throw new Error('render');
      },
    };
    await expect(runPageStart(throwing)).resolves.toBeUndefined();
  });

  it('a start begun before the page code is ready asks at once and mounts, in the answered language, only when handed the mount', async () => {
    for (const answerFirst of [true, false]) {
      let answer: (value: unknown) => void = () => {};
      const { seams, journal } = page({ shell: () => new Promise((resolve) => (answer = resolve)), stored: [['lang', 'pt']] });
      const { mount, ...before } = seams;
      const prepared = preparePageStart(before);
      // Asked within the call itself: the page's script is still running when the start begins.
      expect(journal).toEqual(['data-theme=light', 'call get_installer_selected_language']);
      if (answerFirst) answer('en');
      const finished = finishPageStart(prepared, mount);
      await Promise.resolve();
      if (!answerFirst) {
        expect(journal.some((entry) => entry.startsWith('mount'))).toBe(false);
        answer('en');
      }
      await finished;
      expect(journal.slice(2)).toEqual(['mount lang=en root=win-classic-root']);
    }
  });

  it('without a #root it sets the theme and mounts nothing', async () => {
    const { seams, journal } = page();
    await runPageStart({ ...seams, root: null });
    expect(journal).toEqual(['data-theme=light']);
  });
});
