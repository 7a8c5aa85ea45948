// Tubes about the axis: a ring to another ring, a sun shaft to a ring, and the shaft tube of coupled
// suns. Ring and sun-ring tubes change from one member's radii to the other's and bulge out past
// the widest stage that stands between them.

import type { Coupling } from '../../core/train';
import { readCouplingPairs } from './couplingPairs';
import {
  alignEpsOf,
  allFinite,
  carrierReach,
  clampBetween,
  finiteOr,
  indexCarrierPaths,
  indexRingPaths,
  indexSunPaths,
  midpoint,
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

function finiteTube(spec: CoaxialTubeGeometry): boolean {
  const { zStart, zEnd, bendZ, rInnerA, rOuterA, rInnerB, rOuterB, detourRadius, detourStartZ, detourEndZ } = spec;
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
  const out: RingRingTubeSpec[] = [];
  const pairs = readCouplingPairs(input.couplings);
  if (pairs.ringRing.length === 0) return out;
  const rings = indexRingPaths(input.ringPaths);
  const eps = alignEpsOf(input.alignEps);
  const ringThickness = finiteOr(input.ringThickness, 0);
  const clearance = Math.max(finiteOr(input.detourClearance, 0), 4 * eps);
  const thickness = (stageId: number) => stageThickness(stageId, input.gearThickness, input.stageGearThicknessByStage);
  const bodyOf = (r: RingPath) => ringBodyRadii(r.pitchRadius, r.annulusZ, ringThickness);
  const table = stageTable(new Map(), rings);
  const seen = new Set<string>();

  for (const pair of pairs.ringRing) {
    const first = rings.get(pair.a);
    const second = rings.get(pair.b);
    if (!first || !second) continue;
    const [A, B] = first.z <= second.z ? [first, second] : [second, first];
    const key = `${A.stageId}|${B.stageId}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const bodyA = bodyOf(A);
    const bodyB = bodyOf(B);
    if (!bodyA || !bodyB) continue;
    const zStart = A.z + thickness(A.stageId);
    const zEnd = B.z;
    if (!(zEnd - zStart > eps)) continue;

    let below = A.z;
    let nearest = -Infinity;
    for (const r of rings.values()) if (r.z < B.z - eps && r.z > nearest) nearest = r.z;
    if (nearest > -Infinity) below = nearest;
    const spec: RingRingTubeSpec = {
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
      spec.detourRadius = Math.max(Math.max(bodyA.outer, bodyB.outer) + clearance, wide.reach + clearance + wall);
      spec.detourStartZ = wide.entry.z;
      spec.detourEndZ = wide.entry.z + thickness(wide.entry.stageId);
    }
    if (finiteTube(spec)) out.push(spec);
  }
  return out;
}

/** The tube between the tails of two coupled suns' back shafts. */
export function buildSunSunConnectors(input: SunSunInput): SunSunConnector[] {
  const out: SunSunConnector[] = [];
  const pairs = readCouplingPairs(input.couplings);
  if (pairs.sunSun.length === 0) return out;
  const suns = indexSunPaths(input.sunPaths);
  const eps = alignEpsOf(input.alignEps);
  const length = finiteOr(input.shaftLength, 0);
  const seen = new Set<string>();
  for (const pair of pairs.sunSun) {
    const first = suns.get(pair.a);
    const second = suns.get(pair.b);
    if (!first || !second) continue;
    const [A, B] = first.z <= second.z ? [first, second] : [second, first];
    const key = `${A.stageId}|${B.stageId}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const zStart = A.z - length;
    const zEnd = B.z - length;
    if (!(zEnd - zStart > eps) || !allFinite([zStart, zEnd])) continue;
    out.push({ stageA: A.stageId, stageB: B.stageId, zStart, zEnd });
  }
  return out;
}

export function buildSunRingConnectors(input: SunRingInput): SunRingTubeSpec[] {
  const out: SunRingTubeSpec[] = [];
  const pairs = readCouplingPairs(input.couplings);
  if (pairs.sunRing.length === 0) return out;
  const carriers = indexCarrierPaths(input.carrierPaths);
  const rings = indexRingPaths(input.ringPaths);
  const suns = indexSunPaths(input.sunPaths);
  const table = stageTable(carriers, rings, suns);
  const eps = alignEpsOf(input.alignEps);
  const ringThickness = finiteOr(input.ringThickness, 0);
  const clearance = Math.max(finiteOr(input.detourClearance, 0), 4 * eps);
  const minCarrier = finiteOr(input.minCarrierRadius, 0);
  const frontLength = finiteOr(input.sunShaftFrontLength, 0);
  const backLength = finiteOr(input.sunShaftBackLength, 0);
  const thickness = (stageId: number) => stageThickness(stageId, input.gearThickness, input.stageGearThicknessByStage);
  const bodyOf = (r: RingPath) => ringBodyRadii(r.pitchRadius, r.annulusZ, ringThickness);
  const radii = (byStage: ByStage<TubeRadii> | null | undefined, stageId: number) =>
    tubeRadiiOf(valueForStage(byStage, stageId));
  const shaftRadii = (byStage: ByStage<TubeRadii> | null | undefined, stageId: number) =>
    radii(byStage, stageId) ?? radii(input.sunShaftRadiiByStage, stageId);
  const properTube = (r: TubeRadii | null): r is TubeRadii => r !== null && r.inner >= 0 && r.outer > r.inner + eps;
  const reachOf = (e: StageEntry) =>
    Math.max(
      e.carrier ? Math.max(carrierReach(e.carrier.paths), minCarrier) : 0,
      (e.ring && bodyOf(e.ring)?.outer) || 0,
      e.sun
        ? Math.max(
            radii(input.sunShaftRadiiByStage, e.stageId)?.outer ?? 0,
            radii(input.sunShaftFrontRadiiByStage, e.stageId)?.outer ?? 0,
            radii(input.sunShaftBackRadiiByStage, e.stageId)?.outer ?? 0,
          )
        : 0,
    );
  const seen = new Set<string>();

  for (const pair of pairs.sunRing) {
    const key = `${pair.sun}|${pair.ring}`;
    if (seen.has(key)) continue;
    seen.add(key);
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
    const spec: SunRingTubeSpec = {
      sunStage: S.stageId,
      ringStage: R.stageId,
      ...geometry,
      bendZ: clampBetween(midpoint(S.z, R.z), geometry.zStart, geometry.zEnd),
    };
    const wide = widest(stagesBetween(table, S.z, R.z, [S.stageId, R.stageId], eps), reachOf);
    if (wide) {
      spec.detourRadius = Math.max(Math.max(spec.rOuterA, spec.rOuterB) + clearance, wide.reach + clearance);
      spec.detourStartZ = wide.entry.z;
      spec.detourEndZ = wide.entry.z + thickness(wide.entry.stageId);
    }
    if (finiteTube(spec)) out.push(spec);
  }
  return out;
}
