// The editor's gear data form: copies of the gear data being edited, what each field shows, and the
// patches its Apply, toggle and Reset buttons hand to the editor. Pure: the editor state goes in,
// a new form state and at most one patch come out, so an apply is one edit and one undo step.

import { parseTypedNumber } from '../core/lenientNumber';
import {
  clampBacklash,
  defaultGearProfile,
  normalizeGearProfile,
  type GearProfile,
  type PlanetaryGearProfile,
} from '../core/gearProfile';
import { clampGlobalStageSpacing, clampStageSpacing, stageSpacingMinimums, type StageSpacingMinimums } from '../core/stageSpacing';
import {
  mmToUnitRounded,
  moduleFromSizeParameter,
  moduleToDiametralPitch,
  roundToDecimals,
  sizeParameterFromModule,
  unitToMm,
  type DimensionUnit,
  type GearPitchStandard,
} from '../core/units';
import type { EditorState } from './editorState';

export type GearNumberKey =
  | 'pressureAngleDeg'
  | 'helixAngleDeg'
  | 'moduleMm'
  | 'gearWidth'
  | 'ringThickness'
  | 'stageSpacing'
  | 'backlash';

export const gearNumberKeys: readonly GearNumberKey[] = [
  'pressureAngleDeg',
  'helixAngleDeg',
  'moduleMm',
  'gearWidth',
  'ringThickness',
  'stageSpacing',
  'backlash',
];

export interface GearFormState {
  /** Unapplied copies; only read while `dirty`, otherwise the form shows the live gear data. */
  shared: GearProfile | null;
  perStage: ReadonlyMap<number, GearProfile>;
  dirty: boolean;
  /** Typed texts by field key (`moduleMm`, or `stage:<id>:<field>`), shown instead of the value. */
  texts: Readonly<Record<string, string>>;
  dialogOpen: boolean;
}

export const initialGearForm = (): GearFormState => ({
  shared: null,
  perStage: new Map(),
  dirty: false,
  texts: {},
  dialogOpen: false,
});

/** Undo, loads and per-stage patches from elsewhere drop the unapplied edits. */
export const resetGearFormToLive = (form: GearFormState): GearFormState =>
  !form.dirty && form.shared === null && Object.keys(form.texts).length === 0
    ? form
    : { ...form, shared: null, perStage: new Map(), dirty: false, texts: {} };

export const stageTextKey = (stageId: number, key: GearNumberKey): string => `stage:${stageId}:${key}`;

type Gear = Pick<EditorState, 'stages' | 'couplings' | 'gear' | 'preferences'>;

const minimumsOf = (state: Gear): StageSpacingMinimums =>
  stageSpacingMinimums(state.stages, state.couplings, state.preferences.dimensionUnit);

/** A stage's live profile: its own, else the first stage's, else the shared one. */
function liveStageProfile(state: Gear, stageId: number): GearProfile {
  const own = state.gear.perStage.get(stageId);
  if (own) return own;
  const first = state.stages[0] ? state.gear.perStage.get(state.stages[0].id) : undefined;
  return first ?? state.gear.shared;
}

export interface GearFormCopies {
  shared: GearProfile;
  perStage: Map<number, GearProfile>;
}

/** The copies the form shows: the live data, or the unapplied copies with their spacings raised. */
export function gearFormCopies(form: GearFormState, state: Gear): GearFormCopies {
  const perStage = new Map<number, GearProfile>();
  if (!form.dirty || form.shared === null) {
    for (const s of state.stages) perStage.set(s.id, liveStageProfile(state, s.id));
    return { shared: state.gear.shared, perStage };
  }
  const unit = state.preferences.dimensionUnit;
  const minimums = minimumsOf(state);
  const several = state.stages.length > 1;
  const raise = (p: GearProfile, floor: number) => (floor > p.stageSpacing ? { ...p, stageSpacing: floor } : p);
  const shared = several ? raise(form.shared, clampGlobalStageSpacing(form.shared.stageSpacing, minimums, unit)) : form.shared;
  for (const s of state.stages) {
    const entry = form.perStage.get(s.id) ?? liveStageProfile(state, s.id);
    const floor = state.gear.sameForAllPlanetaries
      ? clampGlobalStageSpacing(entry.stageSpacing, minimums, unit)
      : clampStageSpacing(entry.stageSpacing, s.id, minimums, unit);
    perStage.set(s.id, several ? raise(entry, floor) : entry);
  }
  return { shared, perStage };
}

export const clampDecimals = (d: number) => Math.min(8, Math.max(0, Math.round(Number.isFinite(d) ? d : 0)));

/** A value with exactly d decimals; blank when it is not a number. */
export const fixedText = (value: number, d: number): string =>
  Number.isFinite(value) ? roundToDecimals(value, d).toFixed(d) : '';

/** A field's number in the shown unit: lengths in the length unit, the module as the size parameter. */
export function shownNumber(key: GearNumberKey, profile: GearProfile, state: Gear): number {
  return shownGearNumber(key, profile, state.preferences);
}

/** The same for a profile shown with the given unit, standard and decimals. */
export function shownGearNumber(key: GearNumberKey, profile: GearProfile, preferences: GearUnitPreferences): number {
  const { dimensionUnit: unit, gearPitchStandard: standard, decimals } = preferences;
  const d = clampDecimals(decimals);
  switch (key) {
    case 'pressureAngleDeg':
    case 'helixAngleDeg':
      return profile[key];
    case 'moduleMm':
      return sizeParameterFromModule(profile.moduleMm, unit, standard, d);
    default:
      return mmToUnitRounded(profile[key], unit, d);
  }
}

/** The text a number field shows: what was typed, else the value with exactly d decimals. */
export function shownText(form: GearFormState, textKey: string, key: GearNumberKey, profile: GearProfile, state: Gear): string {
  const typed = form.texts[textKey];
  if (typed !== undefined) return typed;
  return fixedText(shownNumber(key, profile, state), clampDecimals(state.preferences.decimals));
}

export interface FieldHints {
  min?: number;
  max?: number;
  step: number;
}

/** What a field's limits depend on: the shown unit, the size standard and the decimals. */
export interface GearUnitPreferences {
  dimensionUnit: DimensionUnit;
  gearPitchStandard: GearPitchStandard;
  decimals: number;
}

/**
 * The min, max and step hints of a field, for a profile shown with `preferences`; `spacingFloorMm` is
 * the smallest distance between stages allowed here.
 */
export function gearFieldHints(key: GearNumberKey, profile: GearProfile, preferences: GearUnitPreferences, spacingFloorMm: number): FieldHints {
  const { dimensionUnit: unit, gearPitchStandard: standard, decimals } = preferences;
  const d = clampDecimals(decimals);
  const inch = unit === 'in';
  const lengthMin = (mm: number) => Math.max(mmToUnitRounded(mm, unit, d), inch ? 0.1 : 0);
  const lengthStep = inch ? 0.001 : 1;
  switch (key) {
    case 'pressureAngleDeg':
      return { min: 1, max: 50, step: 1 };
    case 'helixAngleDeg':
      return { min: -70, max: 70, step: 1 };
    case 'moduleMm':
      if (standard === 'module') return { min: lengthMin(1), step: lengthStep };
      return { min: inch ? 0.1 : 0.001, max: moduleToDiametralPitch(1, unit), step: inch ? 0.1 : 0.01 };
    case 'gearWidth':
    case 'ringThickness':
      return { min: lengthMin(1), step: lengthStep };
    case 'stageSpacing':
      return { min: lengthMin(spacingFloorMm), step: lengthStep };
    case 'backlash':
      return { min: 0, max: mmToUnitRounded(profile.moduleMm, unit, d), step: inch ? 0.001 : 0.1 };
  }
}

/** The min, max and step hints of a field; `stageId` for the stage table's own floors. */
export function fieldHints(key: GearNumberKey, profile: GearProfile, state: Gear, stageId?: number): FieldHints {
  let floor = 1;
  if (key === 'stageSpacing') {
    const minimums = minimumsOf(state);
    floor = stageId === undefined ? minimums.global : (minimums.byStage.get(stageId) ?? 1);
  }
  return gearFieldHints(key, profile, state.preferences, floor);
}

/** One typed number n applied to a profile copy; null when the change is ignored. */
function changedProfile(key: GearNumberKey, n: number, p: GearProfile, state: Gear, stageId?: number): GearProfile | null {
  const { dimensionUnit: unit, gearPitchStandard: standard } = state.preferences;
  switch (key) {
    case 'pressureAngleDeg':
    case 'helixAngleDeg':
      // Not clamped while typing: the limits apply at Apply.
      return { ...p, [key]: n };
    case 'moduleMm': {
      const m = moduleFromSizeParameter(n, unit, standard);
      if (!Number.isFinite(m)) return stageId === undefined ? null : p;
      return { ...p, moduleMm: m, backlash: clampBacklash(p.backlash, m) };
    }
    case 'gearWidth':
    case 'ringThickness':
      return { ...p, [key]: unitToMm(n, unit) };
    case 'stageSpacing': {
      if (state.stages.length <= 1) return null;
      const minimums = minimumsOf(state);
      const mm = unitToMm(n, unit);
      const stageSpacing =
        stageId === undefined ? clampGlobalStageSpacing(mm, minimums, unit) : clampStageSpacing(mm, stageId, minimums, unit);
      return { ...p, stageSpacing };
    }
    case 'backlash':
      return { ...p, backlash: clampBacklash(unitToMm(n, unit), p.moduleMm) };
  }
}

/** The copies as they stand, taken over by the form the moment it holds an unapplied edit. */
function dirtyCopies(form: GearFormState, state: Gear): { shared: GearProfile; perStage: Map<number, GearProfile> } {
  const copies = gearFormCopies(form, state);
  return { shared: { ...copies.shared }, perStage: new Map(copies.perStage) };
}

/** A change of a shared field's text. */
export function typeSharedField(form: GearFormState, state: Gear, key: GearNumberKey, text: string): GearFormState {
  const texts = { ...form.texts, [key]: text };
  const n = parseTypedNumber(text);
  if (!Number.isFinite(n)) return { ...form, texts };
  const copies = dirtyCopies(form, state);
  const changed = changedProfile(key, n, copies.shared, state);
  if (!changed) return { ...form, texts };
  return { ...form, texts, shared: changed, perStage: copies.perStage, dirty: true };
}

/** A change of one stage's field text in the stage table. */
export function typeStageField(form: GearFormState, state: Gear, stageId: number, key: GearNumberKey, text: string): GearFormState {
  const texts = { ...form.texts, [stageTextKey(stageId, key)]: text };
  const n = parseTypedNumber(text);
  if (!Number.isFinite(n) || !state.stages.some((s) => s.id === stageId)) return { ...form, texts };
  if (key === 'stageSpacing' && state.stages[state.stages.length - 1].id === stageId) return { ...form, texts };
  const copies = dirtyCopies(form, state);
  const entry = copies.perStage.get(stageId) ?? liveStageProfile(state, stageId);
  const changed = changedProfile(key, n, entry, state, stageId);
  if (!changed) return { ...form, texts };
  copies.perStage.set(stageId, changed);
  return { ...form, texts, shared: copies.shared, perStage: copies.perStage, dirty: true };
}

export function leaveField(form: GearFormState, textKey: string): GearFormState {
  if (!(textKey in form.texts)) return form;
  const texts = { ...form.texts };
  delete texts[textKey];
  return { ...form, texts };
}

/** The "Planets only" check box: every copy takes the flag, unapplied until Apply. */
export function setPlanetsOnly(form: GearFormState, state: Gear, flag: boolean): GearFormState {
  const copies = dirtyCopies(form, state);
  const perStage = new Map([...copies.perStage].map(([id, p]) => [id, { ...p, backlashPlanetsOnly: flag }] as const));
  return { ...form, shared: { ...copies.shared, backlashPlanetsOnly: flag }, perStage, dirty: true };
}

/** What a form action hands to the editor: the patch of `applyGearProfileSettings`, and the new form. */
export interface GearFormStep {
  form: GearFormState;
  patch: Record<string, unknown> | null;
}

const profileFields = (p: GearProfile) => ({
  pressureAngleDeg: p.pressureAngleDeg,
  helixAngleDeg: p.helixAngleDeg,
  moduleMm: p.moduleMm,
  gearWidth: p.gearWidth,
  ringThickness: p.ringThickness,
  stageSpacing: p.stageSpacing,
  backlash: p.backlash,
  backlashPlanetsOnly: p.backlashPlanetsOnly,
  undercut: p.undercut,
  toothProfile: p.toothProfile,
});

const cleared = (form: GearFormState): GearFormState => ({ ...form, shared: null, perStage: new Map(), dirty: false, texts: {} });

/** The shared Apply with p (the shared copy unless a toggle changed one field of it). */
export function applySharedGearForm(form: GearFormState, state: Gear, p: GearProfile = gearFormCopies(form, state).shared): GearFormStep {
  const { dimensionUnit: unit, gearPitchStandard: standard } = state.preferences;
  const q = normalizeGearProfile(p, unit, standard);
  q.stageSpacing = clampGlobalStageSpacing(q.stageSpacing, minimumsOf(state), unit);
  // The patch's own rule takes the spacing only with more than one stage.
  return { form: cleared(form), patch: { ...profileFields(q), sameForAllPlanetaries: true } };
}

/** The stage table's Apply with the given entries (the shown copies unless a toggle changed one). */
export function applyStageGearForm(
  form: GearFormState,
  state: Gear,
  entries: ReadonlyMap<number, GearProfile> = gearFormCopies(form, state).perStage,
): GearFormStep {
  if (state.stages.length === 0) return { form: cleared(form), patch: null };
  const { dimensionUnit: unit, gearPitchStandard: standard } = state.preferences;
  const minimums = minimumsOf(state);
  const copies = gearFormCopies(form, state);
  const first = entries.get(state.stages[0].id) ?? copies.shared;
  const flag = copies.shared.backlashPlanetsOnly;
  const list: PlanetaryGearProfile[] = state.stages.map((s) => {
    const p = entries.get(s.id) ?? first;
    const q = normalizeGearProfile(p, unit, standard);
    q.stageSpacing = clampStageSpacing(Number.isFinite(p.stageSpacing) ? p.stageSpacing : q.stageSpacing, s.id, minimums, unit);
    q.backlashPlanetsOnly = flag;
    return { stageId: s.id, ...q };
  });
  const head = list[0];
  const shared = normalizeGearProfile(head, unit, standard);
  shared.stageSpacing = clampGlobalStageSpacing(shared.stageSpacing, minimums, unit);
  return {
    form: cleared(form),
    patch: {
      ...profileFields(shared),
      backlashPlanetsOnly: flag,
      sameForAllPlanetaries: false,
      planetaryGearProfiles: list,
    },
  };
}

const switchedTooth = (p: GearProfile): GearProfile => ({
  ...p,
  toothProfile: p.toothProfile === 'lowered' ? 'standard' : 'lowered',
});
const switchedUndercut = (p: GearProfile): GearProfile => ({ ...p, undercut: !p.undercut });

/** Teeth depth or undercutting, applied at once with the other unapplied edits of the same form. */
export function toggleGearButton(
  form: GearFormState,
  state: Gear,
  which: 'toothProfile' | 'undercut',
  stageId?: number,
): GearFormStep {
  const flip = which === 'toothProfile' ? switchedTooth : switchedUndercut;
  const copies = gearFormCopies(form, state);
  if (stageId === undefined) return applySharedGearForm(form, state, flip(copies.shared));
  const entries = new Map(copies.perStage);
  const entry = entries.get(stageId);
  if (!entry) return { form, patch: null };
  entries.set(stageId, flip(entry));
  return applyStageGearForm(form, state, entries);
}

/** "Same data for all planetaries" switched on or off. */
export function setSameForAll(form: GearFormState, state: Gear, on: boolean): GearFormStep {
  if (state.stages.length === 0) return { form, patch: null };
  const { dimensionUnit: unit, gearPitchStandard: standard } = state.preferences;
  const minimums = minimumsOf(state);
  const copies = gearFormCopies(form, state);
  if (!on) {
    const b = form.dirty && form.shared ? copies.shared : state.gear.shared;
    const q = normalizeGearProfile(b, unit, standard);
    const perStage = new Map<number, GearProfile>();
    for (const s of state.stages) {
      perStage.set(s.id, { ...q, stageSpacing: clampStageSpacing(Number.isFinite(b.stageSpacing) ? b.stageSpacing : q.stageSpacing, s.id, minimums, unit) });
    }
    return {
      form: { ...form, texts: {}, perStage: form.dirty ? perStage : form.perStage },
      patch: {
        sameForAllPlanetaries: false,
        planetaryGearProfiles: state.stages.map((s) => ({ stageId: s.id, ...perStage.get(s.id)! })),
      },
    };
  }
  const firstId = state.stages[0].id;
  const b = form.dirty && form.shared
    ? (copies.perStage.get(firstId) ?? copies.shared)
    : (state.gear.perStage.get(firstId) ?? state.gear.shared);
  const q = normalizeGearProfile(b, unit, standard);
  q.stageSpacing = clampStageSpacing(q.stageSpacing, firstId, minimums, unit);
  return applySharedGearForm(form, state, q);
}

/** "Reset": the default gear data, applied to the shared form or to every stage of the table. */
export function resetGearForm(form: GearFormState, state: Gear): GearFormStep {
  const d = defaultGearProfile();
  if (state.gear.sameForAllPlanetaries) return applySharedGearForm(form, state, d);
  const flag = gearFormCopies(form, state).shared.backlashPlanetsOnly;
  const entries = new Map(state.stages.map((s) => [s.id, { ...d, backlashPlanetsOnly: flag }] as const));
  return applyStageGearForm(form, state, entries);
}
