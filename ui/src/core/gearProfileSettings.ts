// The train's gear data as the editor keeps it (one shared profile, or one per stage), the record it
// publishes to the gear-data page, and the pure steps that keep both consistent.

import {
  clampBacklash,
  clampLengthForUnit,
  clampModuleForStandard,
  gearProfileLimits,
  normalizeGearProfile,
  normalizeToothProfile,
  type GearProfile,
  type PlanetaryGearProfile,
} from './gearProfile';
import { isCameraProjection, type CameraProjection, type Preferences } from './preferences';
import { clampGlobalStageSpacing, clampStageSpacing, type StageSpacingMinimums } from './stageSpacing';
import type { Stage } from './train';
import type { DimensionUnit, GearPitchStandard } from './units';

export interface GearProfileState {
  shared: GearProfile;
  /** "Same data for all planetaries"; true by default. */
  sameForAllPlanetaries: boolean;
  /** One entry per stage, by stage id. */
  perStage: Map<number, GearProfile>;
}

export interface GearProfileSettings extends GearProfile {
  dimensionUnit: DimensionUnit;
  gearPitchStandard: GearPitchStandard;
  decimals: number;
  cameraProjection: CameraProjection;
  stageCount: number;
  sameForAllPlanetaries: boolean;
  /** One per stage, in stage order. */
  planetaryGearProfiles: PlanetaryGearProfile[];
}

/** Every field of a gear profile, in the order the forms show them. */
export const PROFILE_FIELDS: readonly (keyof GearProfile)[] = [
  'pressureAngleDeg',
  'helixAngleDeg',
  'gearWidth',
  'moduleMm',
  'ringThickness',
  'stageSpacing',
  'backlash',
  'backlashPlanetsOnly',
  'undercut',
  'toothProfile',
];

const sameProfile = (a: GearProfile, b: GearProfile): boolean =>
  PROFILE_FIELDS.every((field) => Object.is(a[field], b[field]));

const stageList = (stages: readonly Stage[]): Stage[] =>
  Array.isArray(stages) ? stages.filter((stage): stage is Stage => !!stage) : [];

/**
 * Per-stage profiles that follow the stage list: removed stages lose their entry and a new stage
 * inherits the first stage's data. Returns `current` itself when no entry would change.
 */
export function syncStageGearProfiles(
  stages: readonly Stage[],
  shared: GearProfile,
  sameForAllPlanetaries: boolean,
  current: ReadonlyMap<number, GearProfile>,
): Map<number, GearProfile> {
  const list = stageList(stages);
  const next = new Map<number, GearProfile>();
  let first: GearProfile | undefined;
  for (const stage of list) {
    if (next.has(stage.id)) continue;
    const own = current.get(stage.id);
    const entry = sameForAllPlanetaries ? { ...shared } : own ? { ...own } : first ? { ...first } : { ...shared };
    if (!first) first = entry;
    next.set(stage.id, entry);
  }
  let changed = next.size !== current.size;
  for (const [id, entry] of next) {
    const old = current.get(id);
    if (!old || !sameProfile(old, entry)) changed = true;
  }
  return changed ? next : (current as Map<number, GearProfile>);
}

/** What the gear-data page is shown: each stage's own profile, or the shared one when it has none. */
export function buildGearProfileSettings(
  state: GearProfileState,
  stages: readonly Stage[],
  preferences: Pick<Preferences, 'dimensionUnit' | 'gearPitchStandard' | 'decimals' | 'cameraProjection'>,
): GearProfileSettings {
  const list = stageList(stages);
  const { shared } = state;
  return {
    ...shared,
    dimensionUnit: preferences.dimensionUnit,
    gearPitchStandard: preferences.gearPitchStandard,
    decimals: preferences.decimals,
    cameraProjection: preferences.cameraProjection,
    stageCount: list.length,
    sameForAllPlanetaries: state.sameForAllPlanetaries,
    planetaryGearProfiles: list.map((stage) => ({
      stageId: stage.id,
      ...(state.perStage.get(stage.id) ?? shared),
      backlashPlanetsOnly: shared.backlashPlanetsOnly,
    })),
  };
}

export interface GearProfileContext {
  stages: readonly Stage[];
  minimums: StageSpacingMinimums;
  unit: DimensionUnit;
  standard: GearPitchStandard;
}

export interface GearProfilePatchResult {
  state: GearProfileState;
  /** Set when the patch carried a valid projection. */
  cameraProjection?: CameraProjection;
  /** True when the patch carried a per-stage list: the form's unapplied copies start again from it. */
  perStageReplaced: boolean;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

const own = (record: Record<string, unknown>, key: string): unknown =>
  Object.hasOwn(record, key) ? record[key] : undefined;

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The gear-data page's answer applied to the editor's gear state; each field only when valid. */
export function applyGearProfileSettingsPatch(
  state: GearProfileState,
  patch: unknown,
  context: GearProfileContext,
): GearProfilePatchResult {
  const result: GearProfilePatchResult = {
    state: { shared: { ...state.shared }, sameForAllPlanetaries: state.sameForAllPlanetaries, perStage: state.perStage },
    perStageReplaced: false,
  };
  if (!isRecord(patch)) return result;
  const { unit, standard, minimums } = context;
  const stages = stageList(context.stages);
  const next = result.state;

  const same = own(patch, 'sameForAllPlanetaries');
  if (typeof same === 'boolean') next.sameForAllPlanetaries = same;

  const patchBacklashPlanetsOnly = own(patch, 'backlashPlanetsOnly');
  const list = own(patch, 'planetaryGearProfiles');
  if (Array.isArray(list)) {
    const planetsOnly =
      typeof patchBacklashPlanetsOnly === 'boolean' ? patchBacklashPlanetsOnly : state.shared.backlashPlanetsOnly;
    const base = normalizeGearProfile(state.shared, unit, standard);
    const perStage = new Map<number, GearProfile>();
    for (const stage of stages) {
      perStage.set(stage.id, {
        ...base,
        stageSpacing: clampStageSpacing(base.stageSpacing, stage.id, minimums, unit),
        backlashPlanetsOnly: planetsOnly,
      });
    }
    for (const item of list) {
      if (!isRecord(item)) continue;
      const stageId = own(item, 'stageId');
      // Items for stages the train does not have are dropped: the map holds one entry per stage.
      if (!finite(stageId) || !perStage.has(stageId)) continue;
      const profile = normalizeGearProfile(item, unit, standard);
      perStage.set(stageId, {
        ...profile,
        stageSpacing: clampStageSpacing(profile.stageSpacing, stageId, minimums, unit),
        backlashPlanetsOnly: planetsOnly,
      });
    }
    next.perStage = perStage;
    result.perStageReplaced = true;
  }

  const shared = next.shared;
  const field = (key: string) => own(patch, key);
  const pressure = field('pressureAngleDeg');
  if (finite(pressure)) {
    shared.pressureAngleDeg = Math.min(
      gearProfileLimits.pressureAngleDeg.max,
      Math.max(gearProfileLimits.pressureAngleDeg.min, pressure),
    );
  }
  const helix = field('helixAngleDeg');
  if (finite(helix)) {
    shared.helixAngleDeg = Math.min(
      gearProfileLimits.helixAngleDeg.max,
      Math.max(gearProfileLimits.helixAngleDeg.min, helix),
    );
  }
  const width = field('gearWidth');
  if (finite(width)) shared.gearWidth = clampLengthForUnit(width, 1, unit);
  const module = field('moduleMm');
  if (finite(module)) shared.moduleMm = clampModuleForStandard(module, unit, standard);
  const ring = field('ringThickness');
  if (finite(ring)) shared.ringThickness = clampLengthForUnit(ring, 1, unit);
  const spacing = field('stageSpacing');
  if (finite(spacing) && stages.length > 1) shared.stageSpacing = clampGlobalStageSpacing(spacing, minimums, unit);
  const backlash = field('backlash');
  if (finite(backlash)) shared.backlash = clampBacklash(backlash, shared.moduleMm);
  if (typeof patchBacklashPlanetsOnly === 'boolean') shared.backlashPlanetsOnly = patchBacklashPlanetsOnly;
  const undercut = field('undercut');
  if (typeof undercut === 'boolean') shared.undercut = undercut;
  if (field('toothProfile') !== undefined) shared.toothProfile = normalizeToothProfile(field('toothProfile'));
  const projection = field('cameraProjection');
  if (isCameraProjection(projection)) result.cameraProjection = projection;
  return result;
}
