// The gear data the scene draws with: the scene-wide values from its props, each stage's own
// entry laid over them, the interference flags and the keys that restart the turning parts.

import type { Coupling, Stage } from '../core/train';
import { hasInterference } from '../geometry/outline/interference';
import { toothDepthFactor } from '../geometry/outline/outlineSteps';
import { ringPartKey, planetPartKey, sunPartKey } from '../geometry/partKeys';
import { viewUnitsPerMm, type GearAppearance, type ViewGearSettings } from '../geometry/viewDimensions';

/** A stage's gear data as the editor hands it over; every field is read leniently. */
export interface StageGearProfileInput {
  stageId?: unknown;
  moduleMm?: unknown;
  pressureAngleDeg?: unknown;
  helixAngleDeg?: unknown;
  gearWidth?: unknown;
  ringThickness?: unknown;
  stageSpacing?: unknown;
  backlash?: unknown;
  backlashPlanetsOnly?: unknown;
  undercut?: unknown;
  toothProfile?: unknown;
}

export interface SceneGearProps {
  gearModule?: number;
  gearPressureDeg?: number;
  gearHelixDeg?: number;
  gearWidth?: number;
  ringThickness?: number;
  stageGapZ?: number;
  backlash?: number;
  undercut?: boolean;
  toothProfile?: string;
  gearAppearance?: string;
}

export interface SceneGearSettings {
  moduleMm: number;
  gearWidth: number;
  ringThickness: number;
  stageSpacing: number;
  pressureAngleDeg: number;
  helixAngleDeg: number;
  backlash: number;
  appliedBacklash: number;
  undercut: boolean;
  toothProfile: 'standard' | 'lowered';
  interferenceK: number;
  appearance: GearAppearance;
}

export interface StageViewSettings {
  stageId: number;
  moduleMm: number;
  pressureAngleDeg: number;
  helixAngleDeg: number;
  gearWidth: number;
  ringThickness: number;
  stageSpacing: number;
  backlash: number;
  appliedBacklash: number;
  undercut: boolean;
  toothProfile: 'standard' | 'lowered';
  interferenceK: number;
  backlashPlanetsOnly: boolean;
  pressureAngleRad: number;
  helixAngleRadBase: number;
  gearVisualThickness: number;
  ringThicknessWorld: number;
  stageGapVisual: number;
  gear: ViewGearSettings;
}

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const positiveOr = (v: unknown, fallback: number) => (isNum(v) && v > 0 ? v : fallback);
/** Not negative when finite, else the fallback. */
const nonNegativeOr = (v: unknown, fallback: number) => (isNum(v) ? Math.max(0, v) : fallback);
const finiteOr = (v: unknown, fallback: number) => (isNum(v) ? v : fallback);
const toRad = (deg: number) => (deg * Math.PI) / 180;

/** Backlash the teeth can take: 0 .. π × module (a whole tooth space). */
export const applyBacklashLimit = (backlash: number, moduleMm: number) => Math.min(Math.PI * moduleMm, Math.max(0, backlash));

export function resolveSceneGearSettings(props: SceneGearProps): SceneGearSettings {
  const moduleMm = positiveOr(props.gearModule, 1);
  const backlash = nonNegativeOr(props.backlash, 0);
  const toothProfile = props.toothProfile === 'lowered' ? 'lowered' : 'standard';
  return {
    moduleMm,
    gearWidth: positiveOr(props.gearWidth, 10),
    ringThickness: nonNegativeOr(props.ringThickness, 5),
    stageSpacing: nonNegativeOr(props.stageGapZ, 20),
    pressureAngleDeg: finiteOr(props.gearPressureDeg, 20),
    helixAngleDeg: finiteOr(props.gearHelixDeg, 0),
    backlash,
    appliedBacklash: applyBacklashLimit(backlash, moduleMm),
    undercut: props.undercut !== false,
    toothProfile,
    interferenceK: toothDepthFactor(toothProfile),
    appearance: props.gearAppearance === 'metallic' ? 'metallic' : 'solid',
  };
}

/** The stage's entry: the one whose stage id, read as a number, is the stage's. */
export function stageProfileEntry(
  profiles: readonly StageGearProfileInput[] | null | undefined,
  stageId: number,
): StageGearProfileInput | undefined {
  if (!Array.isArray(profiles)) return undefined;
  return profiles.find((p) => p !== null && typeof p === 'object' && Number(p.stageId) === stageId);
}

export function resolveStageViewSettings(
  stageId: number,
  scene: SceneGearSettings,
  entry: StageGearProfileInput | undefined,
): StageViewSettings {
  const e = entry ?? {};
  const moduleMm = positiveOr(e.moduleMm, scene.moduleMm);
  const backlash = isNum(e.backlash) ? Math.max(0, e.backlash) : scene.backlash;
  const toothProfile = e.toothProfile === 'lowered' ? 'lowered' : scene.toothProfile;
  const interferenceK = toothDepthFactor(toothProfile);
  const gearWidth = positiveOr(e.gearWidth, scene.gearWidth);
  const ringThickness = isNum(e.ringThickness) ? Math.max(0, e.ringThickness) : scene.ringThickness;
  const stageSpacing = isNum(e.stageSpacing) ? Math.max(0, e.stageSpacing) : scene.stageSpacing;
  const pressureAngleDeg = finiteOr(e.pressureAngleDeg, scene.pressureAngleDeg);
  const helixAngleDeg = finiteOr(e.helixAngleDeg, scene.helixAngleDeg);
  const appliedBacklash = applyBacklashLimit(backlash, moduleMm);
  const undercut = e.undercut === undefined ? scene.undercut : e.undercut !== false;
  return {
    stageId,
    moduleMm,
    pressureAngleDeg,
    helixAngleDeg,
    gearWidth,
    ringThickness,
    stageSpacing,
    backlash,
    appliedBacklash,
    undercut,
    toothProfile,
    interferenceK,
    backlashPlanetsOnly: e.backlashPlanetsOnly === true,
    pressureAngleRad: toRad(pressureAngleDeg),
    helixAngleRadBase: toRad(helixAngleDeg),
    gearVisualThickness: viewUnitsPerMm * gearWidth,
    ringThicknessWorld: viewUnitsPerMm * ringThickness,
    stageGapVisual: viewUnitsPerMm * stageSpacing,
    gear: {
      moduleMm,
      pressureAngleRad: toRad(pressureAngleDeg),
      extrudeDepth: gearWidth,
      backlash: appliedBacklash,
      undercut,
      interferenceK,
      ringThickness,
      appearance: scene.appearance,
    },
  };
}

export interface InterferenceFlags {
  /** Part keys whose teeth are cut by their mate. */
  flagged: Set<string>;
  /** Rings drawn with the wide tip rounding: any planet of the chain cuts them or is cut by them. */
  ringFlagged: Set<string>;
}

export function interferenceFlags(
  stages: readonly Stage[],
  settingsById: ReadonlyMap<number, StageViewSettings>,
): InterferenceFlags {
  const flagged = new Set<string>();
  const ringFlagged = new Set<string>();
  const ok = (z: number | null | undefined): z is number => typeof z === 'number' && Number.isFinite(z);
  for (const stage of stages) {
    const s = settingsById.get(stage.id);
    if (!s) continue;
    const test = (cutter: number, gear: number, type: 'external' | 'internal') =>
      hasInterference(cutter, gear, s.pressureAngleRad, s.moduleMm, type, s.interferenceK);
    const n = stage.id;
    const planets = stage.planetsZ;
    const first = planets[0];
    if (ok(stage.solarZ) && ok(first)) {
      if (test(stage.solarZ, first, 'external')) flagged.add(planetPartKey(n, 1));
      if (test(first, stage.solarZ, 'external')) flagged.add(sunPartKey(n));
    }
    for (let k = 0; k + 1 < planets.length; k++) {
      const a = planets[k];
      const b = planets[k + 1];
      if (!ok(a) || !ok(b)) continue;
      if (test(a, b, 'external')) flagged.add(planetPartKey(n, k + 2));
      if (test(b, a, 'external')) flagged.add(planetPartKey(n, k + 1));
    }
    const last = planets[planets.length - 1];
    if (ok(stage.annulusZ) && ok(last)) {
      if (test(last, stage.annulusZ, 'internal')) flagged.add(ringPartKey(n));
      if (test(stage.annulusZ, last, 'internal')) flagged.add(planetPartKey(n, planets.length));
    }
    if (ok(stage.annulusZ)) {
      const ring = stage.annulusZ;
      if (planets.some((p) => ok(p) && (test(p, ring, 'internal') || test(ring, p, 'internal')))) {
        ringFlagged.add(ringPartKey(n));
      }
    }
  }
  return { flagged, ringFlagged };
}

/** Speed in rpm to radians per second of the scene clock. */
export function viewRate(rpm: number, timeScale: number): number {
  if (!Number.isFinite(rpm) || !Number.isFinite(timeScale)) return 0;
  return ((rpm * 2 * Math.PI) / 60) * timeScale;
}

const f6 = (v: number) => (Number.isFinite(v) ? v.toFixed(6) : String(v));

/** Changes whenever every part must start again from its phase. */
export function sceneRestartKey(
  phaseResetToken: unknown,
  couplings: readonly Coupling[],
  settings: readonly StageViewSettings[],
  flagged: ReadonlySet<string>,
): string {
  const couplingText = couplings.map((c) => `${c?.a ?? ''}=${c?.b ?? ''}`).join(',');
  const geometry = settings
    .map((s) =>
      [
        s.stageId,
        f6(s.moduleMm),
        f6(s.pressureAngleDeg),
        f6(s.helixAngleDeg),
        f6(s.gearVisualThickness),
        f6(s.ringThicknessWorld),
        f6(s.stageGapVisual),
        f6(s.appliedBacklash),
        s.interferenceK.toFixed(3),
        s.backlashPlanetsOnly ? 1 : 0,
      ].join(':'),
    )
    .join(';');
  return [String(phaseResetToken), couplingText, geometry, [...flagged].sort().join(',')].join('|');
}
