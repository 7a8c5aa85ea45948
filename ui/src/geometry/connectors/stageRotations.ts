// The turn of each stage that puts its coupled planets over those of the stage below. The view and
// the export both call this on their unturned layouts, so it alone decides the alignment.

import type { Coupling } from '../../core/train';
import { carrierCoupledStages, readCouplingPairs, stagePairKey } from './couplingPairs';
import { alignEpsOf, angleAbout, distXY, indexCarrierPaths, type CarrierPaths } from './stageGeometry';

export interface CoupledStageRotationsInput {
  couplings: readonly Coupling[];
  /** Carrier paths of the layouts before any turning. */
  carrierPaths: readonly CarrierPaths[];
  alignEps?: number;
}

interface Link {
  lower: number;
  /** Angle of the lower planet minus that of the upper one, both unturned. */
  delta: number;
}

/**
 * Angle per stage id; stages with nothing to line up have no entry. A stage is turned relative to
 * the stage below it as that stage ends up, not as it was laid out, so a chain of coupled stages
 * lines up all the way (stage 3 follows stage 2, which already follows stage 1).
 */
export function coupledStageRotations({
  couplings,
  carrierPaths,
  alignEps,
}: CoupledStageRotationsInput): Map<number, number> {
  const angles = new Map<number, number>();
  const eps = alignEpsOf(alignEps);
  const pairs = readCouplingPairs(couplings);
  const carriers = indexCarrierPaths(carrierPaths);
  const carrierCoupled = carrierCoupledStages(pairs);
  // Lower before upper, ties broken by id, so every stage's lower partners are settled before it.
  const below = (a: CarrierPaths, b: CarrierPaths) => a.z < b.z || (a.z === b.z && a.stageId < b.stageId);

  const linksByUpper = new Map<number, Link[]>();
  for (const pair of pairs.planetPlanet) {
    if (!carrierCoupled.has(stagePairKey(pair.stageA, pair.stageB))) continue;
    const sa = carriers.get(pair.stageA);
    const sb = carriers.get(pair.stageB);
    if (!sa || !sb) continue;
    const [lower, p, upper, q] = below(sa, sb)
      ? [sa, pair.planetA, sb, pair.planetB]
      : [sb, pair.planetB, sa, pair.planetA];
    const lowerPath = lower.paths[0];
    const upperPath = upper.paths[0];
    if (!lowerPath || !upperPath || p >= lowerPath.length || q >= upperPath.length) continue;
    const rLower = distXY(lowerPath[p], lowerPath[0]);
    const rUpper = distXY(upperPath[q], upperPath[0]);
    if (!(Math.abs(rLower - rUpper) <= eps)) continue;
    const delta = angleAbout(lowerPath[0], lowerPath[p]) - angleAbout(upperPath[0], upperPath[q]);
    const links = linksByUpper.get(upper.stageId) ?? [];
    links.push({ lower: lower.stageId, delta });
    linksByUpper.set(upper.stageId, links);
  }

  const order = [...carriers.values()].sort((a, b) => (below(a, b) ? -1 : below(b, a) ? 1 : 0));
  for (const stage of order) {
    const links = linksByUpper.get(stage.stageId);
    if (!links) continue;
    let sx = 0;
    let sy = 0;
    for (const link of links) {
      const target = link.delta + (angles.get(link.lower) ?? 0);
      sx += Math.cos(target);
      sy += Math.sin(target);
    }
    if (Math.hypot(sx, sy) >= 1e-4) angles.set(stage.stageId, Math.atan2(sy, sx));
  }
  return angles;
}
