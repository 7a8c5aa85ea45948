// The run every connector builder shares: read the couplings, make nothing when the train has none
// of the builder's kind, and keep each connector the builder yields.

import type { Coupling } from '../../core/train';
import { readCouplingPairs, type CouplingPairs } from './couplingPairs';

export function connectorsOfKind<K extends keyof CouplingPairs, T>(
  couplings: readonly Coupling[] | null | undefined,
  kind: K,
  build: (pairs: CouplingPairs[K], all: CouplingPairs) => Iterable<T>,
): T[] {
  const all = readCouplingPairs(couplings);
  const pairs = all[kind];
  return pairs.length === 0 ? [] : [...build(pairs, all)];
}
