import { describe, expect, it } from 'vitest';
import type { Preferences } from '../core/preferences';
import { applyPreferencesState, buildPreferencesState, decimalsFromText } from './preferencesState';

describe('the preferences state', () => {
  it('takes the language\'s defaults while the editor offers no preferences', () => {
    expect(buildPreferencesState(null, 'en', 'dark')).toMatchObject({ decimalSeparator: '.', decimals: 1, lang: 'en', theme: 'dark' });
    expect(buildPreferencesState(null, 'pt', 'light').decimalSeparator).toBe(',');
  });

  it.each([
    ['3.6', 4],
    ['-2', 0],
    ['12', 8],
    ['', 0],
    ['  ', 0],
    ['abc', null],
    ['1e400', null],
  ])('decimals typed as %j give %j', (text, decimals) => {
    expect(decimalsFromText(text)).toBe(decimals);
  });

  it('applies the theme, then a changed language, then the nine preferences', () => {
    const calls: string[] = [];
    let applied: Preferences | null = null;
    const state = { ...buildPreferencesState(null, 'pt', 'light'), theme: 'dark' as const, lang: 'en' as const, showPartsTree: false };
    const targets = {
      lang: 'pt' as const,
      setTheme: (t: string) => calls.push(`theme ${t}`),
      setLanguage: (l: string) => calls.push(`lang ${l}`),
      applyPreferences: (p: Preferences) => { calls.push('prefs'); applied = p; },
    };
    applyPreferencesState(state, targets);
    expect(calls).toEqual(['theme dark', 'lang en', 'prefs']);
    expect(applied).not.toHaveProperty('lang');
    expect(applied).toMatchObject({ showPartsTree: false });
    calls.length = 0;
    applyPreferencesState({ ...state, lang: 'pt' }, targets);
    expect(calls).toEqual(['theme dark', 'prefs']);
  });
});
