// The gear data window's working copy: the editor's gear settings as received, the user's changes to
// them and the patch that "OK" or "Apply" sends back. Pure; the editor validates what it receives, so
// this only converts units, keeps the backlash within the module and keeps shared and per-stage data
// consistent.

import { clampBacklash, type GearProfile, type PlanetaryGearProfile } from '../core/gearProfile';
import { parseTypedNumber } from '../core/lenientNumber';
import { PROFILE_FIELDS, type GearProfileSettings } from '../core/gearProfileSettings';
import { moduleFromSizeParameter, unitToMm } from '../core/units';
import {
  clampDecimals,
  fixedText,
  gearFieldHints,
  shownGearNumber,
  type FieldHints,
  type GearNumberKey,
  type GearUnitPreferences,
} from '../editor/gearForm';

export interface GearWindowState {
  /** Null until the main page has sent its settings. */
  settings: GearProfileSettings | null;
  working: GearProfileSettings | null;
  /** Typed texts by field key: the field name, or "stage:<id>:<field>". */
  texts: Readonly<Record<string, string>>;
}

export const emptyGearWindow = (): GearWindowState => ({ settings: null, working: null, texts: {} });

export const gearStageTextKey = (stageId: number, key: GearNumberKey): string => `stage:${stageId}:${key}`;

export function sharedProfile(settings: GearProfileSettings): GearProfile {
  const profile = {} as Record<string, unknown>;
  for (const key of PROFILE_FIELDS) profile[key] = settings[key];
  return profile as unknown as GearProfile;
}

const withId = (profile: GearProfile, stageId: number): PlanetaryGearProfile => {
  const entry = { stageId } as Record<string, unknown>;
  for (const key of PROFILE_FIELDS) entry[key] = profile[key];
  return entry as unknown as PlanetaryGearProfile;
};

/** The number of stages the settings speak of: at least 1. */
export function gearStageCount(settings: GearProfileSettings): number {
  const n = Math.round(Number(settings.stageCount));
  return Number.isFinite(n) && n >= 1 ? n : 1;
}

function normalizedEntry(item: PlanetaryGearProfile, index: number): PlanetaryGearProfile {
  const entry = { stageId: Number.isFinite(item.stageId) ? item.stageId : index + 1 } as Record<string, unknown>;
  for (const key of PROFILE_FIELDS) entry[key] = item[key];
  for (const key of ['pressureAngleDeg', 'helixAngleDeg', 'gearWidth', 'moduleMm', 'ringThickness', 'stageSpacing', 'backlash'] as const) {
    entry[key] = Number(item[key]);
  }
  entry.backlashPlanetsOnly = item.backlashPlanetsOnly === true;
  entry.undercut = item.undercut === true;
  entry.toothProfile = item.toothProfile === 'lowered' ? 'lowered' : 'standard';
  return entry as unknown as PlanetaryGearProfile;
}

/** One profile per stage, in stage order, from the settings' list or the shared data. */
export function stageProfiles(settings: GearProfileSettings): PlanetaryGearProfile[] {
  const n = gearStageCount(settings);
  const shared = sharedProfile(settings);
  const given = Array.isArray(settings.planetaryGearProfiles) && settings.planetaryGearProfiles.length > 0
    ? settings.planetaryGearProfiles
    : Array.from({ length: n }, (_, i) => withId(shared, i + 1));
  const entries = given.map(normalizedEntry);
  const ids: number[] = [];
  for (const entry of entries) if (!ids.includes(entry.stageId)) ids.push(entry.stageId);
  ids.length = Math.min(ids.length, n);
  while (ids.length < n) ids.push(ids.length + 1);
  return ids.map((id) => entries.find((entry) => entry.stageId === id) ?? withId(shared, id));
}

export const unitPreferences = (settings: GearProfileSettings): GearUnitPreferences => ({
  dimensionUnit: settings.dimensionUnit === 'in' ? 'in' : 'mm',
  gearPitchStandard: settings.gearPitchStandard === 'diametralPitch' ? 'diametralPitch' : 'module',
  decimals: clampDecimals(Number.isFinite(settings.decimals) ? settings.decimals : 6),
});

/** The text a field shows: the typed text, else the value with exactly `decimals` places. */
export function gearFieldText(state: GearWindowState, textKey: string, key: GearNumberKey, profile: GearProfile): string {
  const typed = state.texts[textKey];
  if (typed !== undefined) return typed;
  if (!state.working) return '';
  const preferences = unitPreferences(state.working);
  return fixedText(shownGearNumber(key, profile, preferences), preferences.decimals);
}

export function gearFieldLimits(state: GearWindowState, key: GearNumberKey, profile: GearProfile): FieldHints {
  return state.working ? gearFieldHints(key, profile, unitPreferences(state.working), 1) : { step: 1 };
}

/** The main page's settings: received and copied; what was typed is dropped. */
export const receiveGearSettings = (settings: GearProfileSettings): GearWindowState => ({
  settings,
  working: { ...settings, planetaryGearProfiles: settings.planetaryGearProfiles.map((p) => ({ ...p })) },
  texts: {},
});

/** A typed number applied to one profile; a size that does not convert to a module keeps the old one. */
function changedProfile<P extends GearProfile>(profile: P, key: GearNumberKey, n: number, settings: GearProfileSettings): P {
  const { dimensionUnit: unit, gearPitchStandard: standard } = unitPreferences(settings);
  switch (key) {
    case 'pressureAngleDeg':
    case 'helixAngleDeg':
      return { ...profile, [key]: n };
    case 'moduleMm': {
      const moduleMm = moduleFromSizeParameter(n, unit, standard);
      if (!Number.isFinite(moduleMm) || moduleMm <= 0) return profile;
      return { ...profile, moduleMm, backlash: clampBacklash(profile.backlash, moduleMm) };
    }
    case 'backlash':
      return { ...profile, backlash: clampBacklash(unitToMm(n, unit), profile.moduleMm) };
    default:
      return { ...profile, [key]: unitToMm(n, unit) };
  }
}

export function typeSharedGearField(state: GearWindowState, key: GearNumberKey, text: string): GearWindowState {
  const texts = { ...state.texts, [key]: text };
  const n = parseTypedNumber(text);
  if (!state.working || !Number.isFinite(n)) return { ...state, texts };
  return { ...state, texts, working: changedProfile(state.working, key, n, state.working) };
}

/** The per-stage list written back: it replaces the list and its first entry becomes the shared data. */
function withStageList(working: GearProfileSettings, list: PlanetaryGearProfile[]): GearProfileSettings {
  const first = list[0];
  const next = { ...working, planetaryGearProfiles: list };
  if (first) for (const key of PROFILE_FIELDS) (next as Record<string, unknown>)[key] = first[key];
  return next;
}

export function typeStageGearField(state: GearWindowState, stageId: number, key: GearNumberKey, text: string): GearWindowState {
  const texts = { ...state.texts, [gearStageTextKey(stageId, key)]: text };
  const n = parseTypedNumber(text);
  if (!state.working || !Number.isFinite(n)) return { ...state, texts };
  const working = state.working;
  const list = stageProfiles(working).map((p) => (p.stageId === stageId ? changedProfile(p, key, n, working) : p));
  return { ...state, texts, working: withStageList(working, list) };
}

export function leaveGearField(state: GearWindowState, textKey: string): GearWindowState {
  if (!(textKey in state.texts)) return state;
  const texts = { ...state.texts };
  delete texts[textKey];
  return { ...state, texts };
}

const switched = (profile: GearProfile, which: 'toothProfile' | 'undercut'): Partial<GearProfile> =>
  which === 'toothProfile'
    ? { toothProfile: profile.toothProfile === 'lowered' ? 'standard' : 'lowered' }
    : { undercut: !profile.undercut };

/** Teeth depth or undercutting, of the shared data or of one stage; nothing is sent until OK or Apply. */
export function toggleGearWindowButton(state: GearWindowState, which: 'toothProfile' | 'undercut', stageId?: number): GearWindowState {
  const working = state.working;
  if (!working) return state;
  if (stageId === undefined) return { ...state, working: { ...working, ...switched(working, which) } };
  const list = stageProfiles(working).map((p) => (p.stageId === stageId ? { ...p, ...switched(p, which) } : p));
  return { ...state, working: withStageList(working, list) };
}

export function setGearWindowPlanetsOnly(state: GearWindowState, flag: boolean): GearWindowState {
  const working = state.working;
  if (!working) return state;
  const list = stageProfiles(working).map((p) => ({ ...p, backlashPlanetsOnly: flag }));
  return { ...state, working: { ...working, backlashPlanetsOnly: flag, planetaryGearProfiles: list } };
}

/** "Same data for all planetaries": only with more than one stage; typed texts are dropped. */
export function setGearWindowSameForAll(state: GearWindowState, same: boolean): GearWindowState {
  const working = state.working;
  if (!working || gearStageCount(working) <= 1) return state;
  const list = stageProfiles(working);
  if (!same) {
    const shared = sharedProfile(working);
    return {
      ...state,
      texts: {},
      working: { ...working, sameForAllPlanetaries: false, planetaryGearProfiles: list.map((p) => withId(shared, p.stageId)) },
    };
  }
  const first = list[0];
  const next = withStageList({ ...working, sameForAllPlanetaries: true }, list.map((p) => withId(first, p.stageId)));
  return { ...state, texts: {}, working: next };
}

/** What "OK" and "Apply" send: the first stage's data, the choice, and one profile per stage. */
export function gearWindowPatch(state: GearWindowState): Record<string, unknown> | null {
  const working = state.working;
  if (!working) return null;
  const derived = stageProfiles(working);
  const shared = sharedProfile(working);
  const planetsOnly = working.backlashPlanetsOnly === true;
  const list = (working.sameForAllPlanetaries ? derived.map((p) => withId(shared, p.stageId)) : derived).map((p) => ({
    ...p,
    backlashPlanetsOnly: planetsOnly,
  }));
  const first = list[0];
  const patch: Record<string, unknown> = {};
  for (const key of PROFILE_FIELDS) patch[key] = first[key];
  patch.backlashPlanetsOnly = planetsOnly;
  patch.sameForAllPlanetaries = working.sameForAllPlanetaries;
  patch.planetaryGearProfiles = list;
  return patch;
}

export const dropGearTexts = (state: GearWindowState): GearWindowState =>
  Object.keys(state.texts).length === 0 ? state : { ...state, texts: {} };

export interface FitMeasures {
  dataScrollWidth: number;
  dataScrollHeight: number;
  buttonsScrollWidth: number;
  buttonsHeight: number;
  documentScrollWidth: number;
  documentScrollHeight: number;
  innerWidth: number;
  innerHeight: number;
  availableWidth: number;
  availableHeight: number;
}

export interface FitSize {
  width: number;
  height: number;
  overflow: boolean;
}

/** The window size that shows the whole form, within most of the screen. */
export function gearWindowFitSize(m: FitMeasures): FitSize {
  const contentWidth = Math.ceil(Math.max(m.dataScrollWidth, m.buttonsScrollWidth) + 24);
  const contentHeight = Math.ceil(m.dataScrollHeight + m.buttonsHeight + 8 + 24);
  const overflowWidth = Math.max(0, m.documentScrollWidth - m.innerWidth);
  const overflowHeight = Math.max(0, m.documentScrollHeight - m.innerHeight);
  const maxWidth = Math.max(640, Math.floor(m.availableWidth * 0.94));
  const maxHeight = Math.max(390, Math.floor(m.availableHeight * 0.92));
  return {
    width: Math.min(maxWidth, Math.max(640, contentWidth + overflowWidth + 2)),
    height: Math.min(maxHeight, Math.max(390, contentHeight + overflowHeight + 2)),
    overflow: overflowWidth > 0 || overflowHeight > 0,
  };
}
