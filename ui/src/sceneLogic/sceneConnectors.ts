// The view's side of the coupling connectors: the dimensions handed to each builder, which stages
// draw pins-only carriers, and how each connector is coloured, turned and shown.

import type { Coupling, Stage } from '../core/train';
import {
  buildCarrierCarrierConnectors,
  buildCarrierRingConnectors,
  buildCarrierSunConnectors,
  buildPlanetPlanetConnectors,
  buildRingRingConnectors,
  buildSunRingConnectors,
  type CarrierPaths,
  type CoaxialTubeGeometry,
  type ConnectorRods,
  type Point3,
  type RingPath,
  type RodSegment,
  type SunPath,
} from '../geometry/connectors';
import { carrierColour, planetColour, ringColour, sunColour } from './palette';
import type { SolidPiece } from '../geometry/solids/roundSolids';
import type { StageLayout } from '../geometry/layout/stageLayout';
import type { SunShaftSizing } from '../geometry/layout/sunShafts';
import { memberOpacity, type HiddenParts, type MemberRef } from './visibility';
import {
  boreRadius,
  carrierZOffset,
  coupledShaftFactor,
  minCarrierRadius,
  padRadius,
  pegRadius,
  plateThickness,
  shaftBaseRadius,
  shaftOuterRadius,
  shaftWall,
  sunFrontShaftLength,
  sunShaftLength,
} from '../geometry/viewDimensions';

export interface RodConnectorPlan {
  key: string;
  /** The stage whose carrier rate turns the rods. */
  rateStage: number;
  /** Stages whose carrier keys restart the rods. */
  restartStages: [number, number];
  segments: RodSegment[];
  elbows: Point3[];
  pads: Point3[];
  opacity: number;
}

export interface PlanetTubePlan {
  key: string;
  rateStage: number;
  restartStages: [number, number];
  x: number;
  y: number;
  zStart: number;
  zEnd: number;
  innerRadius: number;
  outerRadius: number;
  colour: string;
  opacity: number;
}

export interface CoaxialTubePlan extends CoaxialTubeGeometry {
  key: string;
  colour: string;
  opacity: number;
}

export interface SunTubePlan {
  key: string;
  zStart: number;
  zEnd: number;
  innerRadius: number;
  outerRadius: number;
  colour: string;
  opacity: number;
}

export interface SceneConnectors {
  rods: RodConnectorPlan[];
  planetTubes: PlanetTubePlan[];
  coaxialTubes: CoaxialTubePlan[];
  sunTubes: SunTubePlan[];
  /** Upper stages of planet sleeves: their carriers keep only the pegs. */
  pinsOnlyStages: Set<number>;
  frontBridgePairs: Map<number, [number, number][]>;
}

export interface SceneConnectorInput {
  couplings: readonly Coupling[];
  stages: readonly Stage[];
  layouts: ReadonlyMap<number, StageLayout>;
  /** Paths of the turned layouts. */
  carrierPaths: readonly CarrierPaths[];
  ringPaths: readonly RingPath[];
  sunPaths: readonly SunPath[];
  /** Scene-wide view gear and ring thickness. */
  gearThickness: number;
  ringThickness: number;
  thicknessByStage: ReadonlyMap<number, number>;
  shafts: SunShaftSizing;
  hidden: HiddenParts;
}

/** Largest distance from the axis plus pitch radius over a stage's items. */
export function gearOuterByStage(layouts: ReadonlyMap<number, StageLayout>): Map<number, number> {
  const out = new Map<number, number>();
  for (const [id, layout] of layouts) {
    let reach = 0;
    for (const it of layout.items) reach = Math.max(reach, Math.hypot(it.pos[0], it.pos[1]) + it.r);
    if (reach > 0) out.set(id, reach);
  }
  return out;
}


export function planSceneConnectors(input: SceneConnectorInput): SceneConnectors {
  const { couplings, carrierPaths, ringPaths, sunPaths, shafts, hidden } = input;
  // A connector shows only while both members it joins show.
  const opacityOfBoth = (a: MemberRef, b: MemberRef) => Math.min(memberOpacity(hidden, a), memberOpacity(hidden, b));
  const carrier = (stageId: number): MemberRef => ({ kind: 'carrier', stageId });
  const ring = (stageId: number): MemberRef => ({ kind: 'ring', stageId });
  const sun = (stageId: number): MemberRef => ({ kind: 'sun', stageId });
  const common = {
    couplings,
    carrierPaths,
    plateThickness,
    gearThickness: input.gearThickness,
    stageGearThicknessByStage: input.thicknessByStage,
    carrierZOffset,
  };
  const detour = 2.2 * pegRadius;
  const rods: RodConnectorPlan[] = [];

  // Rods turn with the first stage's carrier and restart with either stage.
  const addRods = (key: string, stages: [number, number], c: ConnectorRods, opacity: number) =>
    rods.push({ key, rateStage: stages[0], restartStages: stages, segments: c.segments, elbows: c.elbows, pads: c.pads, opacity });

  buildCarrierCarrierConnectors({ ...common, minTargetRadius: minCarrierRadius }).forEach((c, i) => {
    addRods(`cc-${c.stageA}-${c.stageB}-${i}`, [c.stageA, c.stageB], c, opacityOfBoth(carrier(c.stageA), carrier(c.stageB)));
  });
  const ringDims = {
    ...common,
    ringPaths,
    ringThickness: input.ringThickness,
    pegRadius,
    minCarrierRadius,
    detourClearance: detour,
  };
  buildCarrierRingConnectors(ringDims).forEach((c, i) => {
    addRods(`cr-${c.armStage}-${c.ringStage}-${i}`, [c.armStage, c.ringStage], c, opacityOfBoth(carrier(c.armStage), ring(c.ringStage)));
  });
  buildCarrierSunConnectors({
    ...ringDims,
    sunPaths,
    sunShaftBackLength: sunShaftLength,
    sunShaftBackLengthByStage: shafts.carrierBackLength,
    sunShaftFrontLength: sunFrontShaftLength,
    sunShaftFrontLengthByStage: shafts.carrierFrontLength,
    sunShaftOuterRadius: shaftOuterRadius,
    sunShaftRadiiByStage: shafts.sunShaftRadii,
    sunGearThickness: input.gearThickness,
    gearOuterByStage: gearOuterByStage(input.layouts),
  }).forEach((c, i) => {
    addRods(`cs-${c.armStage}-${c.sunStage}-${i}`, [c.armStage, c.sunStage], c, opacityOfBoth(carrier(c.armStage), sun(c.sunStage)));
  });

  const stageById = new Map(input.stages.map((s) => [s.id, s]));
  const planetBore = (stageId: number, position: number) => {
    const z = stageById.get(stageId)?.planetsZ[position - 1];
    return z === undefined ? shaftBaseRadius : boreRadius(z);
  };
  const pinsOnlyStages = new Set<number>();
  const bridgeKeys = new Map<number, Set<string>>();
  const frontBridgePairs = new Map<number, [number, number][]>();
  const planetTubes: PlanetTubePlan[] = [];
  buildPlanetPlanetConnectors({
    couplings,
    carrierPaths,
    gearThickness: input.gearThickness,
    stageGearThicknessByStage: input.thicknessByStage,
  }).forEach((t, i) => {
    const inner = Math.min(planetBore(t.stageA, t.planetA), planetBore(t.stageB, t.planetB));
    // Sunk a little into both planets, so no seam shows at their faces.
    const sink = Math.min(0.16 * inner, 0.2 * (t.zEnd - t.zStart));
    const shown =
      opacityOfBoth({ kind: 'planet', stageId: t.stageA, position: t.planetA }, { kind: 'planet', stageId: t.stageB, position: t.planetB }) > 0;
    planetTubes.push({
      key: `pp-${t.stageA}-${t.planetA}-${t.stageB}-${t.planetB}-${t.copy}-${i}`,
      rateStage: t.stageA,
      restartStages: [t.stageA, t.stageB],
      x: t.x,
      y: t.y,
      zStart: t.zStart - sink,
      zEnd: t.zEnd + sink,
      innerRadius: inner,
      outerRadius: inner + shaftWall,
      colour: planetColour(t.planetA - 1),
      opacity: shown ? opacityOfBoth(carrier(t.stageA), carrier(t.stageB)) : 0,
    });
    pinsOnlyStages.add(t.stageB);
    const chain = stageById.get(t.stageB)?.planetsZ.length ?? 0;
    if (t.planetB + 1 <= chain) {
      const seen = bridgeKeys.get(t.stageB) ?? new Set<string>();
      const key = `${t.planetB}-${t.planetB + 1}`;
      if (!seen.has(key)) {
        seen.add(key);
        bridgeKeys.set(t.stageB, seen);
        frontBridgePairs.set(t.stageB, [...(frontBridgePairs.get(t.stageB) ?? []), [t.planetB, t.planetB + 1]]);
      }
    }
  });

  const ringWorld = input.ringThickness;
  const coaxialTubes: CoaxialTubePlan[] = [];
  buildRingRingConnectors({
    couplings,
    ringPaths,
    gearThickness: input.gearThickness,
    stageGearThicknessByStage: input.thicknessByStage,
    ringThickness: ringWorld,
    detourClearance: Math.max(detour, 0.9 * ringWorld),
  }).forEach((t, i) => {
    coaxialTubes.push({
      ...t,
      key: `rr-${t.stageA}-${t.stageB}-${i}`,
      colour: ringColour,
      opacity: opacityOfBoth(ring(t.stageA), ring(t.stageB)),
    });
  });
  buildSunRingConnectors({
    couplings,
    carrierPaths,
    ringPaths,
    sunPaths,
    gearThickness: input.gearThickness,
    stageGearThicknessByStage: input.thicknessByStage,
    ringThickness: ringWorld,
    sunShaftFrontLength: sunFrontShaftLength * coupledShaftFactor,
    sunShaftBackLength: sunShaftLength * coupledShaftFactor,
    sunShaftRadiiByStage: shafts.sunShaftRadii,
    sunShaftFrontRadiiByStage: shafts.frontRadii,
    sunShaftBackRadiiByStage: shafts.backRadii,
    minCarrierRadius,
    detourClearance: Math.max(1.6 * pegRadius, 0.6 * ringWorld),
  }).forEach((t, i) => {
    coaxialTubes.push({
      ...t,
      key: `sr-${t.sunStage}-${t.ringStage}-${i}`,
      colour: sunColour,
      opacity: opacityOfBoth(sun(t.sunStage), ring(t.ringStage)),
    });
  });

  const sunZ = new Map(sunPaths.map((s) => [s.stageId, s.z]));
  const sunTubes: SunTubePlan[] = [];
  for (const g of shafts.groups) {
    for (let i = 0; i + 1 < g.stages.length; i++) {
      const a = g.stages[i];
      const b = g.stages[i + 1];
      const z1 = sunZ.get(a);
      const z2 = sunZ.get(b);
      if (z1 === undefined || z2 === undefined) continue;
      sunTubes.push({
        key: `ss-${g.id}-${a}-${b}`,
        zStart: z1 - sunShaftLength,
        zEnd: z2 - sunShaftLength,
        innerRadius: g.inner,
        outerRadius: g.outer,
        colour: sunColour,
        opacity: opacityOfBoth(sun(a), sun(b)),
      });
    }
  }

  return { rods, planetTubes, coaxialTubes, sunTubes, pinsOnlyStages, frontBridgePairs };
}

export const connectorColours = { carrier: carrierColour, ring: ringColour, sun: sunColour } as const;
export const connectorRodRadius = pegRadius;
export const connectorPadRadius = padRadius;

/** A rod connector's pieces: rods and elbows in one material, the pads under them in another. */
export function connectorRodPieces(rod: Pick<RodConnectorPlan, 'segments' | 'elbows' | 'pads'>): { rod: SolidPiece[]; pad: SolidPiece[] } {
  return {
    rod: [
      ...rod.segments.map((s): SolidPiece => ({ kind: 'rod', from: s.from, to: s.to, radius: connectorRodRadius })),
      ...rod.elbows.map((at): SolidPiece => ({ kind: 'ball', at, radius: connectorRodRadius })),
    ],
    pad: rod.pads.map((at): SolidPiece => ({ kind: 'pin', x: at.x, y: at.y, z: at.z, radius: connectorPadRadius, height: plateThickness })),
  };
}
