// The record the preferences window and dialog edit: the editor's nine preferences, the page
// language and the theme, and the one rule by which the main page applies it.

import { defaultPreferences, type Preferences } from '../core/preferences';
import type { Language } from '../core/textDictionary';
import type { Theme } from '../bridge/theme';

export interface PreferencesState extends Preferences {
  lang: Language;
  theme: Theme;
}

export type PreferencesTab = 'units' | 'parts' | 'windows' | 'language' | 'others';

export const preferencesTabs: readonly PreferencesTab[] = ['units', 'parts', 'windows', 'language', 'others'];

/** The main page's current state: the editor's preferences, or the defaults while it offers none. */
export function buildPreferencesState(preferences: Preferences | null, lang: Language, theme: Theme): PreferencesState {
  const p = preferences ?? defaultPreferences(lang);
  return {
    decimalSeparator: p.decimalSeparator,
    dimensionUnit: p.dimensionUnit,
    gearPitchStandard: p.gearPitchStandard,
    decimals: p.decimals,
    showPartsTree: p.showPartsTree,
    exportVisibleOnly: p.exportVisibleOnly,
    gearAppearance: p.gearAppearance,
    cameraProjection: p.cameraProjection,
    windowLayoutMode: p.windowLayoutMode,
    lang,
    theme,
  };
}

export function preferencesOfState(state: PreferencesState): Preferences {
  return {
    decimalSeparator: state.decimalSeparator,
    dimensionUnit: state.dimensionUnit,
    gearPitchStandard: state.gearPitchStandard,
    decimals: state.decimals,
    showPartsTree: state.showPartsTree,
    exportVisibleOnly: state.exportVisibleOnly,
    cameraProjection: state.cameraProjection,
    windowLayoutMode: state.windowLayoutMode,
    gearAppearance: state.gearAppearance,
  };
}

/**
 * The decimals field typed as text: a finite number is rounded and kept within 0 to 8, an empty field
 * reads as 0, and anything else changes nothing (null).
 */
export function decimalsFromText(text: string): number | null {
  const trimmed = text.trim();
  const n = trimmed === '' ? 0 : Number(trimmed);
  if (!Number.isFinite(n)) return null;
  return Math.min(8, Math.max(0, Math.round(n))) + 0;
}

export interface PreferencesTargets {
  lang: Language;
  setTheme(theme: Theme): void;
  setLanguage(lang: Language): void;
  applyPreferences(preferences: Preferences): void;
}

/** Theme first, then the language when it changes, then the editor's nine fields. */
export function applyPreferencesState(state: PreferencesState, targets: PreferencesTargets): void {
  targets.setTheme(state.theme);
  if (state.lang !== targets.lang) targets.setLanguage(state.lang);
  targets.applyPreferences(preferencesOfState(state));
}
