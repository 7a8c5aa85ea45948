// The train and gear data in the form a project file and a saved relation store them.

import {
  clampBacklash,
  defaultGearProfile,
  normalizeToothProfile,
  type GearProfile,
  type ToothProfile,
} from '../core/gearProfile';
import type { GearProfileState } from '../core/gearProfileSettings';
import type { Coupling, KnownSpeed, SpeedRatio, Stage } from '../core/train';

export interface StoredGearFields {
  module: number;
  pressureDeg: number;
  width: number;
  helixDeg: number;
  ringThickness: number;
  stageSpacing: number;
  backlash: number;
  undercut: boolean;
  toothProfile: ToothProfile;
  backlashPlanetsOnly: boolean;
}

export interface StoredPlanetaryProfile extends StoredGearFields {
  stageId: number;
}

export interface StoredGearProfile extends StoredGearFields {
  sameForAllPlanetaries: boolean;
  planetaryProfiles: StoredPlanetaryProfile[];
}

export interface RelationSnapshot {
  stages: Stage[];
  speeds: KnownSpeed[];
  ratio: SpeedRatio;
  ratios: SpeedRatio[];
  couplings: Coupling[];
  gear: StoredGearProfile;
}

export interface SavedRelation {
  id: string;
  label: string;
  snapshot: RelationSnapshot;
}

export interface SavedRelationsPanel {
  title: string;
  items: SavedRelation[];
}

/** Keys without a value are left out, so a written stage reads back equal. */
export function toStoredStage(stage: Stage): Stage {
  const out: Stage = {
    id: stage.id,
    solarZ: stage.solarZ ?? null,
    planetsZ: [...stage.planetsZ],
    annulusZ: stage.annulusZ ?? null,
  };
  if (stage.lastSolarZ !== undefined) out.lastSolarZ = stage.lastSolarZ;
  if (stage.lastAnnulusZ !== undefined) out.lastAnnulusZ = stage.lastAnnulusZ;
  if (stage.planetCopies !== undefined) out.planetCopies = stage.planetCopies;
  return out;
}

export function toStoredSpeed(speed: KnownSpeed): KnownSpeed {
  return speed.var === undefined ? { value: speed.value } : { var: speed.var, value: speed.value };
}

export function toStoredRatio(ratio: SpeedRatio): SpeedRatio {
  const out: SpeedRatio = {};
  if (ratio.entrada !== undefined) out.entrada = ratio.entrada;
  if (ratio.saida !== undefined) out.saida = ratio.saida;
  return out;
}

export function toStoredCoupling(coupling: Coupling): Coupling {
  const out: Coupling = {};
  if (coupling.a !== undefined) out.a = coupling.a;
  if (coupling.b !== undefined) out.b = coupling.b;
  return out;
}

function storedFields(profile: GearProfile, backlashPlanetsOnly: boolean): StoredGearFields {
  return {
    module: profile.moduleMm,
    pressureDeg: profile.pressureAngleDeg,
    width: profile.gearWidth,
    helixDeg: profile.helixAngleDeg,
    ringThickness: profile.ringThickness,
    stageSpacing: profile.stageSpacing,
    backlash: profile.backlash,
    undercut: profile.undercut,
    toothProfile: profile.toothProfile,
    backlashPlanetsOnly,
  };
}

/** One stored profile per stage in stage order: its own data, else the shared one. */
export function toStoredGearProfile(gear: GearProfileState, stages: readonly Stage[]): StoredGearProfile {
  const flag = gear.shared.backlashPlanetsOnly;
  return {
    ...storedFields(gear.shared, flag),
    sameForAllPlanetaries: gear.sameForAllPlanetaries,
    planetaryProfiles: stages.map((stage) => ({
      stageId: stage.id,
      ...storedFields(ownProfile(gear, stage.id) ?? gear.shared, flag),
    })),
  };
}

export function ownProfile(gear: GearProfileState, stageId: number): GearProfile | undefined {
  return gear.perStage.get(stageId);
}

const atLeast = (value: number, min: number, fallback: number) =>
  Number.isFinite(value) ? Math.max(min, value) : fallback;
const within = (value: number, min: number, max: number, fallback: number) =>
  Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : fallback;

/** Stored gear fields back into a profile, each field through its limits (no unit floor here). */
export function profileFromStored(fields: Partial<StoredGearFields>, backlashPlanetsOnly: boolean): GearProfile {
  const d = defaultGearProfile();
  const moduleMm = atLeast(Number(fields.module), 1, d.moduleMm);
  return {
    pressureAngleDeg: within(Number(fields.pressureDeg), 1, 50, d.pressureAngleDeg),
    helixAngleDeg: within(Number(fields.helixDeg), -70, 70, d.helixAngleDeg),
    gearWidth: atLeast(Number(fields.width), 1, d.gearWidth),
    moduleMm,
    ringThickness: atLeast(Number(fields.ringThickness), 1, d.ringThickness),
    stageSpacing: atLeast(Number(fields.stageSpacing), 1, d.stageSpacing),
    backlash: Number.isFinite(Number(fields.backlash)) ? clampBacklash(Number(fields.backlash), moduleMm) : 0,
    backlashPlanetsOnly,
    undercut: typeof fields.undercut === 'boolean' ? fields.undercut : d.undercut,
    toothProfile: normalizeToothProfile(fields.toothProfile),
  };
}

/**
 * The editor's gear state from a stored profile: every stage gets the shared data, then each stored
 * item replaces the entry of its stage id; all entries carry the shared planets-only flag.
 */
export function gearStateFromStored(stored: StoredGearProfile, stages: readonly Stage[]): GearProfileState {
  const flag = stored.backlashPlanetsOnly === true;
  const shared = profileFromStored(stored, flag);
  const perStage = new Map<number, GearProfile>();
  for (const stage of stages) perStage.set(stage.id, { ...shared });
  for (const item of Array.isArray(stored.planetaryProfiles) ? stored.planetaryProfiles : []) {
    if (Number.isFinite(item.stageId)) perStage.set(item.stageId, profileFromStored(item, flag));
  }
  return { shared, sameForAllPlanetaries: stored.sameForAllPlanetaries !== false, perStage };
}
