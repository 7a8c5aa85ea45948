import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { createMemoryStorage } from '../core/storage';
import {
  applyTheme,
  initTheme,
  readStoredTheme,
  systemTheme,
  themeVariables,
  type MatchMedia,
  type MediaQueryLike,
} from './theme';

type Listener = (event: { matches: boolean }) => void;

/** A colour-scheme query whose answer the test flips, over the newer or the older listener interface. */
function colourScheme(dark: boolean, api: 'events' | 'legacy' | 'none' = 'events') {
  const listeners = new Set<Listener>();
  const queries: string[] = [];
  const query: MediaQueryLike = { matches: dark };
  if (api === 'events') {
    query.addEventListener = (_type, listener) => listeners.add(listener);
    query.removeEventListener = (_type, listener) => listeners.delete(listener);
  } else if (api === 'legacy') {
    query.addListener = (listener) => listeners.add(listener);
    query.removeListener = (listener) => listeners.delete(listener);
  }
  const matchMedia: MatchMedia = (text) => {
    queries.push(text);
    return query;
  };
  const change = (nowDark: boolean) => listeners.forEach((listener) => listener({ matches: nowDark }));
  return { matchMedia, change, queries, listeners };
}

function themeTarget() {
  const attributes = new Map<string, string>();
  return { attributes, setAttribute: (name: string, value: string) => void attributes.set(name, value) };
}

describe('theme from the system colour scheme', () => {
  it.each([
    [true, 'dark'],
    [false, 'light'],
  ] as const)('a scheme that is dark=%s paints and stores %s', (dark, theme) => {
    const scheme = colourScheme(dark);
    const target = themeTarget();
    const storage = createMemoryStorage([['theme', 'other']]);
    initTheme({ matchMedia: scheme.matchMedia, target, storage });
    expect(scheme.queries).toEqual(['(prefers-color-scheme: dark)']);
    expect(target.attributes.get('data-theme')).toBe(theme);
    expect(storage.getItem('theme')).toBe(theme);
  });

  it.each(['events', 'legacy'] as const)('follows each later change of the scheme (%s listener)', (api) => {
    const scheme = colourScheme(false, api);
    const target = themeTarget();
    const storage = createMemoryStorage();
    const stop = initTheme({ matchMedia: scheme.matchMedia, target, storage });
    scheme.change(true);
    expect([target.attributes.get('data-theme'), storage.getItem('theme')]).toEqual(['dark', 'dark']);
    scheme.change(false);
    expect([target.attributes.get('data-theme'), storage.getItem('theme')]).toEqual(['light', 'light']);
    stop();
    expect(scheme.listeners.size).toBe(0);
  });

  it.each<[string, MatchMedia | null]>([
    ['no media-query facility', null],
    [
      'a facility that throws',
      () => {
        throw new Error('no');
      },
    ],
    ['a facility that answers nothing', (() => null) as unknown as MatchMedia],
  ])('is light with %s', (_, matchMedia) => {
    const target = themeTarget();
    const storage = createMemoryStorage();
    expect(systemTheme(matchMedia)).toBe('light');
    initTheme({ matchMedia, target, storage });
    expect(target.attributes.get('data-theme')).toBe('light');
    expect(storage.getItem('theme')).toBe('light');
  });

  it('a query without any listener interface still sets the theme once', () => {
    const scheme = colourScheme(true, 'none');
    const target = themeTarget();
    initTheme({ matchMedia: scheme.matchMedia, target, storage: null });
    expect(target.attributes.get('data-theme')).toBe('dark');
  });

  it('a storage that refuses writes still leaves the page painted', () => {
    const target = themeTarget();
    const refusing = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota');
      },
      removeItem: () => {},
    };
    applyTheme('dark', target, refusing);
    expect(target.attributes.get('data-theme')).toBe('dark');
  });
});

describe('readStoredTheme', () => {
  it.each([
    ['dark', 'dark'],
    ['light', 'light'],
    ['Dark', 'light'],
    [' dark', 'light'],
    [null, 'light'],
  ] as const)('stored %j reads as %s', (stored, theme) => {
    const storage = createMemoryStorage(stored === null ? [] : [['theme', stored]]);
    expect(readStoredTheme(storage)).toBe(theme);
  });
});

describe('style sheet', () => {
  const css = readFileSync(new URL('./theme.css', import.meta.url), 'utf8');

  function variablesOf(selector: string): Record<string, string> {
    const start = css.indexOf(`${selector} {`);
    expect(start, selector).toBeGreaterThanOrEqual(0);
    const body = css.slice(css.indexOf('{', start) + 1, css.indexOf('}', start));
    const entries = [...body.matchAll(/(--[\w-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]);
    return Object.fromEntries(entries);
  }

  it.each(['light', 'dark'] as const)('sets exactly the %s palette plus the shared font and focus outline', (theme) => {
    expect(variablesOf(`html[data-theme=${theme}]`)).toEqual({
      ...themeVariables[theme],
      '--win-font-family': '"Segoe UI", Tahoma, Geneva, Verdana, sans-serif',
      '--win-focus-outline': '1px dotted currentColor',
    });
  });

  it('maps the components’ working variables onto the palette', () => {
    expect(variablesOf('.win-classic-root')).toEqual({
      '--bg': 'var(--win-bg)',
      '--text': 'var(--win-text)',
      '--muted': 'var(--win-text-muted)',
      '--panel-bg': 'var(--win-panel-bg)',
      '--border': 'var(--win-border-mid)',
      '--input-bg': 'var(--win-input-bg)',
      '--btn-bg': 'var(--win-control-bg)',
      '--btn-border': 'var(--win-border-dark)',
    });
  });
});
