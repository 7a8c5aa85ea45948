// The hidden-parts set: toggling keys, dropping keys of removed stages, and the opacity (0 or 1)
// each member is drawn with.

import { carrierPartKey, partStageNumber, planetPartKey, ringPartKey, stagePartKey, sunPartKey } from '../geometry/partKeys';

export type HiddenParts = ReadonlySet<string>;

export function toggleHiddenPart(hidden: HiddenParts, key: string): Set<string> {
  const next = new Set(hidden);
  if (next.has(key)) next.delete(key);
  else next.add(key);
  return next;
}

export function sameParts(a: HiddenParts, b: HiddenParts): boolean {
  if (a.size !== b.size) return false;
  for (const k of a) if (!b.has(k)) return false;
  return true;
}

/** Keys whose stage number is no longer a stage are dropped; keys without a number stay. */
export function pruneHiddenParts(hidden: HiddenParts, stageIds: readonly number[]): Set<string> {
  const ids = new Set(stageIds);
  const out = new Set<string>();
  for (const key of hidden) {
    const n = partStageNumber(key);
    if (n === null || ids.has(n)) out.add(key);
  }
  return out;
}

export type MemberRef =
  | { kind: 'sun' | 'ring' | 'carrier'; stageId: number }
  | { kind: 'planet'; stageId: number; position: number };

export function memberPartKey(m: MemberRef): string {
  switch (m.kind) {
    case 'sun':
      return sunPartKey(m.stageId);
    case 'ring':
      return ringPartKey(m.stageId);
    case 'carrier':
      return carrierPartKey(m.stageId);
    case 'planet':
      return planetPartKey(m.stageId, m.position);
  }
}

/** 0 when the member's stage or the member itself is hidden, else 1. */
export function memberOpacity(hidden: HiddenParts, m: MemberRef): number {
  return hidden.has(stagePartKey(m.stageId)) || hidden.has(memberPartKey(m)) ? 0 : 1;
}
