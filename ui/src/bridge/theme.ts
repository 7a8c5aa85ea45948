// The light and dark themes: the `data-theme` attribute on the page's root element picks the palette
// of theme.css, and the page storage carries the choice to every window of the program.

import { pageStorage, readStoredText, writeStoredText, type TextStorage } from '../core/storage';

export type Theme = 'light' | 'dark';

export const themeStorageKey = 'theme';
export const themeAttribute = 'data-theme';
export const darkSchemeQuery = '(prefers-color-scheme: dark)';

/** The palette of each theme, as theme.css sets it; kept here so the two can be checked together. */
export const themeVariables: Readonly<Record<Theme, Readonly<Record<string, string>>>> = {
  light: {
    '--win-bg': '#efefef',
    '--win-panel-bg': '#efefef',
    '--win-control-bg': '#f2f2f2',
    '--win-input-bg': '#ffffff',
    '--win-text': '#1f1f1f',
    '--win-text-muted': '#5a5a5a',
    '--win-border-highlight': '#fbfbfb',
    '--win-border-light': '#e3e3e3',
    '--win-border-mid': '#c8c8c8',
    '--win-border-dark': '#b2b2b2',
    '--win-border-darkest': '#a0a0a0',
    '--win-disabled-bg': '#e6e6e6',
    '--win-disabled-text': '#7a7a7a',
    '--win-hover-bg': '#e9e9e9',
    '--win-active-bg': '#e2e2e2',
    '--win-shadow': 'rgba(0, 0, 0, .06)',
    '--editor-left-column-bg': '#f9f9fb',
    '--editor-data-card-bg': '#f9f9fb',
    '--editor-data-content-bg': '#f9f9fb',
    '--editor-surface-card-bg': '#f9f9fb',
    '--editor-divider-bg': '#f9f9fb',
    '--editor-scene-bg': '#f9f9fb',
  },
  dark: {
    '--win-bg': '#252525',
    '--win-panel-bg': '#42414d',
    '--win-control-bg': '#343434',
    '--win-input-bg': '#1f1f1f',
    '--win-text': '#f0f0f0',
    '--win-text-muted': '#d0d0d0',
    '--win-border-highlight': '#444444',
    '--win-border-light': '#3d3d3d',
    '--win-border-mid': '#585858',
    '--win-border-dark': '#5f5f5f',
    '--win-border-darkest': '#6a6a6a',
    '--win-disabled-bg': '#2b2b2b',
    '--win-disabled-text': '#8b8b8b',
    '--win-hover-bg': '#3a3a3a',
    '--win-active-bg': '#3f3f3f',
    '--win-shadow': 'rgba(0, 0, 0, .28)',
    '--editor-left-column-bg': '#42414d',
    '--editor-data-card-bg': '#42414d',
    '--editor-data-content-bg': '#42414d',
    '--editor-surface-card-bg': '#42414d',
    '--editor-divider-bg': '#42414d',
    '--editor-scene-bg': '#42414d',
  },
};

/** The element that carries the theme attribute: the document's root element in the page. */
export interface ThemeTarget {
  setAttribute(name: string, value: string): void;
}

export interface MediaQueryLike {
  readonly matches: boolean;
  addEventListener?(type: 'change', listener: (event: { matches: boolean }) => void): void;
  removeEventListener?(type: 'change', listener: (event: { matches: boolean }) => void): void;
  // The older interface, for engines without the event-target one.
  addListener?(listener: (event: { matches: boolean }) => void): void;
  removeListener?(listener: (event: { matches: boolean }) => void): void;
}

export type MatchMedia = (query: string) => MediaQueryLike;

/** "dark" only for exactly "dark"; anything else, or nothing, is light. */
export function readStoredTheme(storage: TextStorage | null = pageStorage()): Theme {
  return readStoredText(storage, themeStorageKey) === 'dark' ? 'dark' : 'light';
}

export function storeTheme(theme: Theme, storage: TextStorage | null = pageStorage()): void {
  writeStoredText(storage, themeStorageKey, theme);
}

/** Paints the page in the theme and stores it. */
export function applyTheme(theme: Theme, target: ThemeTarget | null, storage: TextStorage | null): void {
  if (target) {
    try {
      target.setAttribute(themeAttribute, theme);
    } catch {
      // The page keeps its former theme; the stored one still follows the system.
    }
  }
  storeTheme(theme, storage);
}

function darkQuery(matchMedia: MatchMedia | null): MediaQueryLike | null {
  if (typeof matchMedia !== 'function') return null;
  try {
    const query = matchMedia(darkSchemeQuery);
    return query && typeof query === 'object' ? query : null;
  } catch {
    return null;
  }
}

const themeOf = (dark: boolean): Theme => (dark ? 'dark' : 'light');

/** The system colour scheme; light when the page cannot ask. */
export function systemTheme(matchMedia: MatchMedia | null): Theme {
  return themeOf(darkQuery(matchMedia)?.matches === true);
}

export interface ThemeSeams {
  matchMedia: MatchMedia | null;
  target: ThemeTarget | null;
  storage: TextStorage | null;
}

/**
 * Applies the system colour scheme now and at each of its changes. The page listens for its whole
 * life; the returned function stops listening (for tests and hot reloads).
 */
export function initTheme({ matchMedia, target, storage }: ThemeSeams): () => void {
  const query = darkQuery(matchMedia);
  applyTheme(themeOf(query?.matches === true), target, storage);
  if (!query) return () => {};
  const onChange = (event: { matches: boolean }): void => {
    applyTheme(themeOf(event?.matches === true), target, storage);
  };
  try {
    if (typeof query.addEventListener === 'function') {
      query.addEventListener('change', onChange);
      return () => query.removeEventListener?.('change', onChange);
    }
    if (typeof query.addListener === 'function') {
      query.addListener(onChange);
      return () => query.removeListener?.(onChange);
    }
  } catch {
    // The theme stays as it was set now.
  }
  return () => {};
}
