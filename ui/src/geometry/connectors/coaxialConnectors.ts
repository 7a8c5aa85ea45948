// Tubes about the axis: a ring to another ring, a sun shaft to a ring, and the shaft tube of coupled
// suns. Ring and sun-ring tubes change from one member's radii to the other's and bulge out past
// the widest stage that stands between them.

import type { Coupling } from '../../core/train';
import { connectorsOfKind } from './couplingConnectors';
import {
  alignEpsOf,
  allFinite,
  carrierOrRingReach,
  clampBetween,
  finiteOr,
  indexRingPaths,
  indexStages,
  indexSunPaths,
  midpoint,
  nearestZBelow,
  ringBodyRadii,
  stageTable,
  stageThickness,
  stagesBetween,
  tubeRadiiOf,
  valueForStage,
  type ByStage,
  type CarrierPaths,
  type RingPath,
  type StageEntry,
  type SunPath,
  type TubeRadii,
} from './stageGeometry';
import { uniquePairs, uniqueStagePairs } from './uniquePairs';

/** Radii at the start (A) and the end (B); the detour fields only when a stage stands between. */
export interface CoaxialTubeGeometry {
  zStart: number;
  zEnd: number;
  bendZ: number;
  rInnerA: number;
  rOuterA: number;
  rInnerB: number;
  rOuterB: number;
  detourRadius?: number;
  detourStartZ?: number;
  detourEndZ?: number;
}

export interface RingRingTubeSpec extends CoaxialTubeGeometry {
  stageA: number;
  stageB: number;
}

export interface SunRingTubeSpec extends CoaxialTubeGeometry {
  sunStage: number;
  ringStage: number;
}

export type CoaxialTubeSpec = RingRingTubeSpec | SunRingTubeSpec;

export interface SunSunConnector {
  stageA: number;
  stageB: number;
  zStart: number;
  zEnd: number;
}

export interface RingRingInput {
  couplings: readonly Coupling[];
  ringPaths: readonly RingPath[];
  gearThickness: number;
  stageGearThicknessByStage?: ByStage<number> | null;
  ringThickness: number;
  detourClearance?: number;
  alignEps?: number;
}

export interface SunSunInput {
  couplings: readonly Coupling[];
  sunPaths: readonly SunPath[];
  shaftLength: number;
  alignEps?: number;
}

export interface SunRingInput {
  couplings: readonly Coupling[];
  carrierPaths: readonly CarrierPaths[];
  ringPaths: readonly RingPath[];
  sunPaths: readonly SunPath[];
  gearThickness: number;
  stageGearThicknessByStage?: ByStage<number> | null;
  ringThickness: number;
  sunShaftFrontLength: number;
  sunShaftBackLength: number;
  sunShaftRadiiByStage?: ByStage<TubeRadii> | null;
  sunShaftFrontRadiiByStage?: ByStage<TubeRadii> | null;
  sunShaftBackRadiiByStage?: ByStage<TubeRadii> | null;
  minCarrierRadius: number;
  detourClearance?: number;
  alignEps?: number;
}

/** The measures the ring and sun-ring tubes read alike. */
function tubeDimensions(
  input: Pick<RingRingInput, 'gearThickness' | 'stageGearThicknessByStage' | 'ringThickness' | 'detourClearance' | 'alignEps'>,
) {
  const eps = alignEpsOf(input.alignEps);
  const ringThickness = finiteOr(input.ringThickness, 0);
  return {
    eps,
    ringThickness,
    clearance: Math.max(finiteOr(input.detourClearance, 0), 4 * eps),
    thickness: (stageId: number) => stageThickness(stageId, input.gearThickness, input.stageGearThicknessByStage),
    bodyOf: (r: RingPath) => ringBodyRadii(r.pitchRadius, r.annulusZ, ringThickness),
  };
}

/** The tube bulges out to `radius` along the gear width of the stage it clears. */
function bulgeOver(tube: CoaxialTubeGeometry, radius: number, stage: StageEntry, thickness: number): void {
  tube.detourRadius = radius;
  tube.detourStartZ = stage.z;
  tube.detourEndZ = stage.z + thickness;
}

function finiteTube(tube: CoaxialTubeGeometry): boolean {
  const { zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, detourRadius, detourStartZ, detourEndZ } = tube;
  const detour = [detourRadius, detourStartZ, detourEndZ].filter((v): v is number => v !== undefined);
  return allFinite([zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, ...detour]);
}

/** The widest of the stages between, by the given reach; stages without a positive reach never count. */
function widest(between: readonly StageEntry[], reachOf: (e: StageEntry) => number) {
  let best: { entry: StageEntry; reach: number } | null = null;
  for (const entry of between) {
    const reach = reachOf(entry);
    if (reach > 0 && (!best || reach > best.reach)) best = { entry, reach };
  }
  return best;
}

export function buildRingRingConnectors(input: RingRingInput): RingRingTubeSpec[] {
  return connectorsOfKind(input.couplings, 'ringRing', function* (ringPairs) {
    const rings = indexRingPaths(input.ringPaths);
    const { eps, clearance, thickness, bodyOf } = tubeDimensions(input);
    const table = stageTable(new Map(), rings);

    for (const [A, B] of uniqueStagePairs(ringPairs, rings)) {
      const bodyA = bodyOf(A);
      const bodyB = bodyOf(B);
      if (!bodyA || !bodyB) continue;
      const zStart = A.z + thickness(A.stageId);
      const zEnd = B.z;
      if (!(zEnd - zStart > eps)) continue;

      const below = nearestZBelow(rings.values(), B.z, eps, A.z);
      const tube: RingRingTubeSpec = {
        stageA: A.stageId,
        stageB: B.stageId,
        zStart,
        zEnd,
        bendZ: clampBetween(midpoint(B.z, below), zStart, zEnd),
        rInnerA: bodyA.inner,
        rOuterA: bodyA.outer,
        rInnerB: bodyB.inner,
        rOuterB: bodyB.outer,
      };
      const between = stagesBetween(table, A.z, B.z, [A.stageId, B.stageId], eps);
      const wide = widest(between, (e) => (e.ring && bodyOf(e.ring)?.outer) || 0);
      if (wide) {
        const wall = Math.max(bodyA.outer - bodyA.inner, bodyB.outer - bodyB.inner);
        const radius = Math.max(Math.max(bodyA.outer, bodyB.outer) + clearance, wide.reach + clearance + wall);
        bulgeOver(tube, radius, wide.entry, thickness(wide.entry.stageId));
      }
      if (finiteTube(tube)) yield tube;
    }
  });
}

/** The tube between the tails of two coupled suns' back shafts. */
export function buildSunSunConnectors(input: SunSunInput): SunSunConnector[] {
  return connectorsOfKind(input.couplings, 'sunSun', function* (sunPairs) {
    const suns = indexSunPaths(input.sunPaths);
    const eps = alignEpsOf(input.alignEps);
    const length = finiteOr(input.shaftLength, 0);
    for (const [A, B] of uniqueStagePairs(sunPairs, suns)) {
      const zStart = A.z - length;
      const zEnd = B.z - length;
      if (!(zEnd - zStart > eps) || !allFinite([zStart, zEnd])) continue;
      yield { stageA: A.stageId, stageB: B.stageId, zStart, zEnd };
    }
  });
}

export function buildSunRingConnectors(input: SunRingInput): SunRingTubeSpec[] {
  return connectorsOfKind(input.couplings, 'sunRing', function* (sunRingPairs) {
    const { rings, suns, table } = indexStages(input);
    const { eps, ringThickness, clearance, thickness, bodyOf } = tubeDimensions(input);
    const minCarrier = finiteOr(input.minCarrierRadius, 0);
    const frontLength = finiteOr(input.sunShaftFrontLength, 0);
    const backLength = finiteOr(input.sunShaftBackLength, 0);
    const radii = (byStage: ByStage<TubeRadii> | null | undefined, stageId: number) =>
      tubeRadiiOf(valueForStage(byStage, stageId));
    const shaftRadii = (byStage: ByStage<TubeRadii> | null | undefined, stageId: number) =>
      radii(byStage, stageId) ?? radii(input.sunShaftRadiiByStage, stageId);
    const properTube = (r: TubeRadii | null): r is TubeRadii => r !== null && r.inner >= 0 && r.outer > r.inner + eps;
    const reachOf = (e: StageEntry) =>
      Math.max(
        carrierOrRingReach(e, minCarrier, ringThickness),
        e.sun
          ? Math.max(
              radii(input.sunShaftRadiiByStage, e.stageId)?.outer ?? 0,
              radii(input.sunShaftFrontRadiiByStage, e.stageId)?.outer ?? 0,
              radii(input.sunShaftBackRadiiByStage, e.stageId)?.outer ?? 0,
            )
          : 0,
      );

    for (const pair of uniquePairs(sunRingPairs, (p) => `${p.sun}|${p.ring}`)) {
      const S = suns.get(pair.sun);
      const R = rings.get(pair.ring);
      if (!S || !R || S.z === R.z) continue;
      const body = bodyOf(R);
      if (!body || !(body.outer > body.inner + eps)) continue;

      let geometry: Omit<CoaxialTubeGeometry, 'bendZ'>;
      if (S.z < R.z) {
        const front = shaftRadii(input.sunShaftFrontRadiiByStage, S.stageId);
        if (!properTube(front)) continue;
        geometry = {
          zStart: S.z + thickness(S.stageId) + frontLength,
          zEnd: R.z,
          rInnerA: front.inner,
          rOuterA: front.outer,
          rInnerB: body.inner,
          rOuterB: body.outer,
        };
      } else {
        const back = shaftRadii(input.sunShaftBackRadiiByStage, S.stageId);
        if (!properTube(back)) continue;
        geometry = {
          zStart: R.z + thickness(R.stageId),
          zEnd: S.z - backLength,
          rInnerA: body.inner,
          rOuterA: body.outer,
          rInnerB: back.inner,
          rOuterB: back.outer,
        };
      }
      if (!(geometry.zEnd - geometry.zStart > eps)) continue;
      const tube: SunRingTubeSpec = {
        sunStage: S.stageId,
        ringStage: R.stageId,
        ...geometry,
        bendZ: clampBetween(midpoint(S.z, R.z), geometry.zStart, geometry.zEnd),
      };
      const wide = widest(stagesBetween(table, S.z, R.z, [S.stageId, R.stageId], eps), reachOf);
      if (wide) {
        const radius = Math.max(Math.max(tube.rOuterA, tube.rOuterB) + clearance, wide.reach + clearance);
        bulgeOver(tube, radius, wide.entry, thickness(wide.entry.stageId));
      }
      if (finiteTube(tube)) yield tube;
    }
  });
}
