// Each coupled pair once: a coupling may be listed twice, in either order.

import type { StagePair } from './couplingPairs';

/** The pairs in coupling order, leaving out any whose key came before. */
export function uniquePairs<P>(pairs: readonly P[], keyOf: (pair: P) => string): P[] {
  const seen = new Set<string>();
  return pairs.filter((pair) => {
    const key = keyOf(pair);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** Pairs of one kind whose stages are both in `byStage`, once each, lower stage (smaller z) first. */
export function uniqueStagePairs<T extends { stageId: number; z: number }>(
  pairs: readonly StagePair[],
  byStage: ReadonlyMap<number, T>,
): [T, T][] {
  const out: [T, T][] = [];
  const seen = new Set<string>();
  for (const pair of pairs) {
    const first = byStage.get(pair.a);
    const second = byStage.get(pair.b);
    if (!first || !second) continue;
    const [A, B] = first.z <= second.z ? [first, second] : [second, first];
    const key = `${A.stageId}|${B.stageId}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push([A, B]);
  }
  return out;
}
