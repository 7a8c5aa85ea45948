// Sleeves that join coupled planets of two carrier-coupled stages, one per planet set, from the
// lower planet's front face to the upper planet's back face.

import type { Coupling } from '../../core/train';
import { connectorsOfKind } from './couplingConnectors';
import { carrierCoupledStages, stagePairKey } from './couplingPairs';
import {
  alignEpsOf,
  allFinite,
  distXY,
  indexCarrierPaths,
  midpoint,
  stageThickness,
  type ByStage,
  type CarrierPaths,
} from './stageGeometry';

export interface PlanetTube {
  /** The lower stage (smaller z). */
  stageA: number;
  stageB: number;
  planetA: number;
  planetB: number;
  /** Planet set. */
  copy: number;
  x: number;
  y: number;
  zStart: number;
  zEnd: number;
}

export interface PlanetPlanetInput {
  couplings: readonly Coupling[];
  /** Carrier paths of the turned layouts. */
  carrierPaths: readonly CarrierPaths[];
  gearThickness: number;
  stageGearThicknessByStage?: ByStage<number> | null;
  alignEps?: number;
}

export function buildPlanetPlanetConnectors(input: PlanetPlanetInput): PlanetTube[] {
  return connectorsOfKind(input.couplings, 'planetPlanet', function* (planetPairs, pairs) {
    const carriers = indexCarrierPaths(input.carrierPaths);
    const carrierCoupled = carrierCoupledStages(pairs);
    const eps = alignEpsOf(input.alignEps);
    const seen = new Set<string>();

    for (const pair of planetPairs) {
      if (!carrierCoupled.has(stagePairKey(pair.stageA, pair.stageB))) continue;
      const first = carriers.get(pair.stageA);
      const second = carriers.get(pair.stageB);
      if (!first || !second) continue;
      const [A, planetA, B, planetB] =
        first.z <= second.z ? [first, pair.planetA, second, pair.planetB] : [second, pair.planetB, first, pair.planetA];
      // Two different planet couplings between the same stages each get their sleeves.
      const key = `${A.stageId}_${planetA}|${B.stageId}_${planetB}`;
      if (seen.has(key)) continue;
      seen.add(key);

      const pathA = A.paths[0];
      const pathB = B.paths[0];
      if (!pathA || !pathB || planetA >= pathA.length || planetB >= pathB.length) continue;
      if (!(Math.abs(distXY(pathA[planetA], pathA[0]) - distXY(pathB[planetB], pathB[0])) <= eps)) continue;
      const zStart = A.z + stageThickness(A.stageId, input.gearThickness, input.stageGearThicknessByStage);
      const zEnd = B.z;
      if (!(zEnd - zStart > eps)) continue;

      const sets = Math.min(A.paths.length, B.paths.length);
      for (let copy = 0; copy < sets; copy++) {
        const pa = A.paths[copy][planetA];
        const pb = B.paths[copy][planetB];
        if (!pa) continue;
        const together = pb !== undefined && distXY(pa, pb) <= eps;
        const x = together ? midpoint(pa.x, pb.x) : pa.x;
        const y = together ? midpoint(pa.y, pb.y) : pa.y;
        if (!allFinite([x, y, zStart, zEnd])) continue;
        yield { stageA: A.stageId, stageB: B.stageId, planetA, planetB, copy, x, y, zStart, zEnd };
      }
    }
  });
}
