// The user's preferences and their record in the page storage.

import type { DecimalSeparator } from './formatNumber';
import { readLenientNumber } from './lenientNumber';
import { pageStorage, readStoredText, writeStoredText, type TextStorage } from './storage';
import type { Language } from './textDictionary';
import { isDimensionUnit, isGearPitchStandard, type DimensionUnit, type GearPitchStandard } from './units';

export type CameraProjection = 'orthographic' | 'perspective';
export type WindowLayoutMode = 'fixed' | 'floating';
export type GearAppearance = 'solid' | 'metallic';

export interface Preferences {
  decimalSeparator: DecimalSeparator;
  dimensionUnit: DimensionUnit;
  gearPitchStandard: GearPitchStandard;
  /** Whole number 0 to 8. */
  decimals: number;
  showPartsTree: boolean;
  exportVisibleOnly: boolean;
  cameraProjection: CameraProjection;
  windowLayoutMode: WindowLayoutMode;
  gearAppearance: GearAppearance;
}

export const preferencesStorageKey = 'girandel.stageEditorPreferences.v1';

export const isDecimalSeparator = (v: unknown): v is DecimalSeparator => v === '.' || v === ',';
export const isCameraProjection = (v: unknown): v is CameraProjection => v === 'orthographic' || v === 'perspective';
export const isWindowLayoutMode = (v: unknown): v is WindowLayoutMode => v === 'fixed' || v === 'floating';
export const isGearAppearance = (v: unknown): v is GearAppearance => v === 'solid' || v === 'metallic';

export const preferencesDecimalsLimits = Object.freeze({ min: 0, max: 8 });

/** The separator follows the language the editor starts in. */
export function defaultPreferences(lang: Language): Preferences {
  return {
    decimalSeparator: lang === 'en' ? '.' : ',',
    dimensionUnit: 'mm',
    gearPitchStandard: 'module',
    decimals: 1,
    showPartsTree: true,
    exportVisibleOnly: false,
    cameraProjection: 'orthographic',
    windowLayoutMode: 'fixed',
    gearAppearance: 'metallic',
  };
}

/** Decimals as a whole number 0 to 8, or null for a value that holds no finite number. */
export function normalizePreferenceDecimals(value: unknown): number | null {
  const n = readLenientNumber(value);
  if (n === null) return null;
  return Math.min(preferencesDecimalsLimits.max, Math.max(preferencesDecimalsLimits.min, Math.round(n)));
}

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

// Inherited properties ("constructor" and the like) are not fields of a stored record.
const own = (record: Record<string, unknown>, key: string): unknown =>
  Object.hasOwn(record, key) ? record[key] : undefined;

/**
 * The stored record, taken whole or not at all; only the unit and the standard fall back one by one.
 * Null when the record is refused.
 */
export function parsePreferences(value: unknown): Preferences | null {
  if (!isPlainObject(value)) return null;
  const decimalSeparator = own(value, 'decimalSeparator');
  const decimals = normalizePreferenceDecimals(own(value, 'decimals'));
  const showPartsTree = own(value, 'showPartsTree');
  const exportVisibleOnly = own(value, 'exportVisibleOnly');
  const cameraProjection = own(value, 'cameraProjection');
  const windowLayoutMode = own(value, 'windowLayoutMode');
  const gearAppearance = own(value, 'gearAppearance');
  if (
    !isDecimalSeparator(decimalSeparator) ||
    decimals === null ||
    typeof showPartsTree !== 'boolean' ||
    typeof exportVisibleOnly !== 'boolean' ||
    !isCameraProjection(cameraProjection) ||
    !isWindowLayoutMode(windowLayoutMode) ||
    !isGearAppearance(gearAppearance)
  ) {
    return null;
  }
  const dimensionUnit = own(value, 'dimensionUnit');
  const gearPitchStandard = own(value, 'gearPitchStandard');
  return {
    decimalSeparator,
    dimensionUnit: isDimensionUnit(dimensionUnit) ? dimensionUnit : 'mm',
    gearPitchStandard: isGearPitchStandard(gearPitchStandard) ? gearPitchStandard : 'module',
    decimals,
    showPartsTree,
    exportVisibleOnly,
    cameraProjection,
    windowLayoutMode,
    gearAppearance,
  };
}

/** Null without page storage, without a record, or with a record that is not valid JSON or not valid. */
export function loadStoredPreferences(storage: TextStorage | null = pageStorage()): Preferences | null {
  const text = readStoredText(storage, preferencesStorageKey);
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return parsePreferences(value);
}

/** The nine fields in their fixed order. */
const preferencesRecord = (preferences: Preferences): Preferences => ({
  decimalSeparator: preferences.decimalSeparator,
  dimensionUnit: preferences.dimensionUnit,
  gearPitchStandard: preferences.gearPitchStandard,
  decimals: preferences.decimals,
  showPartsTree: preferences.showPartsTree,
  exportVisibleOnly: preferences.exportVisibleOnly,
  cameraProjection: preferences.cameraProjection,
  windowLayoutMode: preferences.windowLayoutMode,
  gearAppearance: preferences.gearAppearance,
});

/** Whether the two hold the same nine values. */
export const samePreferences = (a: Preferences, b: Preferences): boolean =>
  JSON.stringify(preferencesRecord(a)) === JSON.stringify(preferencesRecord(b));

/** Writes the nine fields in their fixed order; a refused write is ignored. */
export function storePreferences(preferences: Preferences, storage: TextStorage | null = pageStorage()): void {
  writeStoredText(storage, preferencesStorageKey, JSON.stringify(preferencesRecord(preferences)));
}

export function hasStoredPreferences(storage: TextStorage | null = pageStorage()): boolean {
  return loadStoredPreferences(storage) !== null;
}

/**
 * A patch of preferences applied field by field, each only when valid; other fields are ignored.
 * Returns a new record (the same values when nothing applied).
 */
export function applyPreferencesPatch(current: Preferences, patch: unknown): Preferences {
  const next = { ...current };
  if (!isPlainObject(patch)) return next;
  const field = (key: keyof Preferences) => own(patch, key);
  const separator = field('decimalSeparator');
  if (isDecimalSeparator(separator)) next.decimalSeparator = separator;
  const unit = field('dimensionUnit');
  if (isDimensionUnit(unit)) next.dimensionUnit = unit;
  const standard = field('gearPitchStandard');
  if (isGearPitchStandard(standard)) next.gearPitchStandard = standard;
  const decimals = field('decimals');
  if (typeof decimals === 'number' && Number.isFinite(decimals)) {
    next.decimals = normalizePreferenceDecimals(decimals) ?? next.decimals;
  }
  // Only booleans: a stored record with any other flag is refused whole at the next start.
  const showPartsTree = field('showPartsTree');
  if (typeof showPartsTree === 'boolean') next.showPartsTree = showPartsTree;
  const exportVisibleOnly = field('exportVisibleOnly');
  if (typeof exportVisibleOnly === 'boolean') next.exportVisibleOnly = exportVisibleOnly;
  const projection = field('cameraProjection');
  if (isCameraProjection(projection)) next.cameraProjection = projection;
  const layout = field('windowLayoutMode');
  if (isWindowLayoutMode(layout)) next.windowLayoutMode = layout;
  const appearance = field('gearAppearance');
  if (isGearAppearance(appearance)) next.gearAppearance = appearance;
  return next;
}
