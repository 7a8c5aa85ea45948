// What one laid-out stage draws: every gear with its frame, rate, phase, helix hand, backlash and
// bore, its sun shafts, and its carriers with their dimensions and restart keys.

import { copyPhaseKey } from '../core/phasing';
import { carrierVariableId, type Stage } from '../core/train';
import type { CarrierPaths, Point3, TubeRadii } from '../geometry/connectors';
import { planetColour, ringColour, sunColour } from './palette';
import { carrierPartKey, planetPartKey, ringPartKey, stagePartKey, sunPartKey } from '../geometry/partKeys';
import { viewRate, type StageViewSettings } from './sceneSettings';
import { planetItemPlace, type StageItem, type StageLayout } from '../geometry/layout/stageLayout';
import type { SunShaftSizing } from '../geometry/layout/sunShafts';
import {
  boreRadius,
  defaultSunShaftRadii,
  effectiveTeeth,
  externalRootRadius,
  minCarrierRadius,
  shaftOuterRadius,
  sunShaftLength,
} from '../geometry/viewDimensions';

export interface GearPlan {
  id: string;
  kind: StageItem['kind'];
  partKey: string;
  teeth: number;
  r: number;
  pos: [number, number, number];
  /** Own rate inside the stage's turning group, radians per second. */
  localOmega: number;
  phase: number;
  colour: string;
  holeRadius: number;
  helixAngleRad: number;
  backlash: number;
  applyTrochoidFillet: boolean;
  rimInnerReferenceShaftOuterRadius: number;
  opacity: number;
  restartKey: string;
}

export interface SunShaftPlan {
  direction: 'back' | 'front';
  innerRadius: number;
  outerRadius: number;
  length: number;
  startOffset: number;
}

export interface CarrierPlan {
  anchors: readonly Point3[];
  holeRadius: number;
  pegRadius: number;
  padRadius: number;
  coreOuterRadius: number;
  pinsOnly: boolean;
  frontBridgePairs: [number, number][];
}

export interface StageAssemblyPlan {
  stageId: number;
  carrierOmega: number;
  carrierKey: string;
  carrierOpacity: number;
  carriers: CarrierPlan[];
  gears: GearPlan[];
  /** The sun's shafts turn with it; empty without a sun. */
  sunShafts: SunShaftPlan[];
}

export interface StageAssemblyInput {
  stage: Stage;
  /** Laid out and already turned by its alignment angle. */
  layout: StageLayout;
  settings: StageViewSettings;
  carrierPaths: CarrierPaths | undefined;
  velocities: SceneVelocities;
  timeScale: number;
  flagged: ReadonlySet<string>;
  ringFlagged: ReadonlySet<string>;
  hidden: ReadonlySet<string>;
  shafts: SunShaftSizing;
  pinsOnly: boolean;
  frontBridgePairs: [number, number][];
  sceneRestartKey: string;
  visibilityResetToken: unknown;
}

/** Speeds in rpm by member id, as the editor's results give them; a missing member counts as 0. */
export type SceneVelocities =
  | ReadonlyMap<string, number | null | undefined>
  | Readonly<Record<string, number | null | undefined>>
  | null
  | undefined;

export function rpmOf(v: SceneVelocities, id: string): number {
  if (v == null || typeof v !== 'object') return 0;
  const x = v instanceof Map ? v.get(id) : Object.hasOwn(v, id) ? (v as Readonly<Record<string, unknown>>)[id] : undefined;
  return typeof x === 'number' && Number.isFinite(x) ? x : 0;
}

const f6 = (v: number) => (Number.isFinite(v) ? v.toFixed(6) : String(v));

/** Helix angle of each chain position: meshing gears take opposite hands. */
export function planetHelixAngles(psi: number, hasSun: boolean, chainLength: number): number[] {
  const h = Math.abs(psi);
  const sigma = psi >= 0 ? 1 : -1;
  const out: number[] = [];
  let counter = hasSun ? 1 : 0;
  for (let k = 0; k < chainLength; k++) {
    out.push(counter % 2 === 0 ? sigma * h : -sigma * h);
    counter++;
  }
  return out;
}

export function ringHelixAngle(psi: number, hasSun: boolean, planetAngles: readonly number[]): number {
  if (planetAngles.length > 0) return planetAngles[planetAngles.length - 1];
  return hasSun ? psi : 0;
}

export interface CarrierDimensions {
  holeRadius: number;
  pegRadius: number;
  padRadius: number;
  coreOuterRadius: number;
}

export function carrierDimensions(stage: Stage, shafts: SunShaftSizing): CarrierDimensions {
  const hasSun = stage.solarZ !== null;
  const c = hasSun ? (0.5 * boreRadius(stage.solarZ)) / 3 : 0.5;
  const own = shafts.sunShaftRadii.get(stage.id);
  const candidates = [hasSun ? 0.05 : 3, (hasSun && own ? own.outer : shaftOuterRadius) + c];
  const back = shafts.backRadii.get(stage.id);
  if (hasSun && back) candidates.push(back.outer + c);
  const passing = shafts.passingTubeRadius.get(stage.id);
  if (hasSun && passing !== undefined) candidates.push(passing + c);
  const holeRadius = Math.max(...candidates);
  const smallestBore = stage.planetsZ.length > 0 ? Math.min(...stage.planetsZ.map(boreRadius)) : boreRadius(null);
  const pegRadius = Math.max(0.05, 0.8 * smallestBore);
  const padRadius = Math.max(pegRadius, 1.35 * smallestBore);
  const coreOuterRadius = hasSun ? holeRadius + 1.8 : Math.max(minCarrierRadius, holeRadius + 1.8);
  return { holeRadius, pegRadius, padRadius, coreOuterRadius };
}

export function planStageAssembly(input: StageAssemblyInput): StageAssemblyPlan {
  const { stage, layout, settings, velocities, timeScale, hidden, shafts } = input;
  const n = stage.id;
  const module = settings.moduleMm;
  const K = settings.interferenceK;
  const rate = (rpm: number) => viewRate(rpm, timeScale);
  const carrierRpm = rpmOf(velocities, carrierVariableId(n));
  const stageHidden = hidden.has(stagePartKey(n));
  const opacityFor = (key: string) => (stageHidden || hidden.has(key) ? 0 : 1);
  const carrierKey = [layout.signature, f6(settings.gearVisualThickness), f6(settings.stageGapVisual), input.sceneRestartKey, String(input.visibilityResetToken)].join('|');

  const psi = settings.helixAngleRadBase;
  const hasSun = layout.items.some((it) => it.kind === 'sun');
  const planetHelix = planetHelixAngles(psi, hasSun, stage.planetsZ.length);
  const undercut = settings.undercut;
  const backlash = settings.appliedBacklash;
  const sunBacklash = settings.backlashPlanetsOnly ? 0 : backlash;
  const phaseMap = layout.phases.gearPhaseMap;
  const shaftRadii: TubeRadii = shafts.sunShaftRadii.get(n) ?? defaultSunShaftRadii(stage.solarZ);
  const frontRadii = shafts.frontRadii.get(n) ?? shaftRadii;
  const backRadii = shafts.backRadii.get(n) ?? shaftRadii;

  const gears: GearPlan[] = [];
  const sunShafts: SunShaftPlan[] = [];
  for (const item of layout.items) {
    const localOmega = rate(rpmOf(velocities, item.omegaId) - carrierRpm);
    if (item.kind === 'sun') {
      const teeth = effectiveTeeth(stage.solarZ, item.r, module, 6);
      const phase = phaseMap[item.omegaId] ?? 0;
      gears.push({
        id: item.id,
        kind: 'sun',
        partKey: sunPartKey(n),
        teeth,
        r: item.r,
        pos: item.pos,
        localOmega,
        phase,
        colour: sunColour,
        holeRadius: shaftRadii.inner,
        helixAngleRad: Math.abs(psi) * (psi >= 0 ? 1 : -1),
        backlash: sunBacklash,
        applyTrochoidFillet: undercut && input.flagged.has(sunPartKey(n)),
        rimInnerReferenceShaftOuterRadius: frontRadii.outer,
        opacity: opacityFor(sunPartKey(n)),
        restartKey: `${carrierKey}|sun|${f6(phase)}`,
      });
      const root = externalRootRadius(teeth, item.r, 1.25 * K);
      let outer = backRadii.outer;
      if (root > 0) outer = Math.min(outer, root);
      outer = Math.max(outer, backRadii.inner);
      sunShafts.push({
        direction: 'back',
        innerRadius: backRadii.inner,
        outerRadius: outer,
        length: shafts.backLength.get(n) ?? sunShaftLength,
        startOffset: 0,
      });
      const front = shafts.frontLength.get(n);
      if (front !== undefined && front > 0.001) {
        sunShafts.push({
          direction: 'front',
          innerRadius: frontRadii.inner,
          outerRadius: frontRadii.outer,
          length: front,
          startOffset: settings.gearVisualThickness,
        });
      }
    } else if (item.kind === 'planet') {
      const place = planetItemPlace(item.id);
      if (!place) continue;
      const k = place.position;
      const z = stage.planetsZ[k - 1];
      const key = planetPartKey(n, k);
      const phaseKey = copyPhaseKey(n, k, place.copy);
      const phase = phaseMap[phaseKey] ?? 0;
      const teeth = effectiveTeeth(z, item.r, module, 6);
      gears.push({
        id: item.id,
        kind: 'planet',
        partKey: key,
        teeth,
        r: item.r,
        pos: item.pos,
        localOmega,
        phase,
        colour: planetColour(k - 1),
        holeRadius: boreRadius(z),
        helixAngleRad: planetHelix[k - 1] ?? 0,
        backlash,
        applyTrochoidFillet: undercut && input.flagged.has(key),
        rimInnerReferenceShaftOuterRadius: shaftOuterRadius,
        opacity: opacityFor(key),
        restartKey: [carrierKey, phaseKey, teeth, f6(phase), f6(layout.phases.copyAngles[place.copy] ?? 0), f6(item.pos[0]), f6(item.pos[1])].join('|'),
      });
    } else {
      const teeth = effectiveTeeth(stage.annulusZ, item.r, module, 8);
      const phase = phaseMap[item.omegaId] ?? 0;
      gears.push({
        id: item.id,
        kind: 'ring',
        partKey: ringPartKey(n),
        teeth,
        r: item.r,
        pos: item.pos,
        localOmega,
        phase,
        colour: ringColour,
        holeRadius: 0,
        helixAngleRad: ringHelixAngle(psi, hasSun, planetHelix),
        backlash: 0,
        applyTrochoidFillet: undercut && input.ringFlagged.has(ringPartKey(n)),
        rimInnerReferenceShaftOuterRadius: shaftOuterRadius,
        opacity: opacityFor(ringPartKey(n)),
        restartKey: `${carrierKey}|ring|${f6(phase)}`,
      });
    }
  }

  const dims = carrierDimensions(stage, shafts);
  const carriers: CarrierPlan[] = (input.carrierPaths?.paths ?? []).map((anchors) => ({
    anchors,
    ...dims,
    pinsOnly: input.pinsOnly,
    frontBridgePairs: input.frontBridgePairs,
  }));

  return {
    stageId: n,
    carrierOmega: rate(carrierRpm),
    carrierKey,
    carrierOpacity: opacityFor(carrierPartKey(n)),
    carriers,
    gears,
    sunShafts,
  };
}

