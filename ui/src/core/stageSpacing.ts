// The smallest gap between neighbouring stages, so that coupled members have room for their connector.

import { clampLengthForUnit } from './gearProfile';
import { parseVariableId, type Coupling, type MemberKind, type Stage } from './train';
import type { DimensionUnit } from './units';

// Minimums in mm for each pair of kinds, keyed in the order carrier, planet, ring, sun; the inch
// figures are 0.4, 0.6 and 0.8 in.
const KIND_RANK: Record<MemberKind, number> = { carrier: 0, planet: 1, ring: 2, sun: 3 };

const MINIMUMS: ReadonlyMap<string, { mm: number; in: number }> = new Map([
  ['sun+sun', { mm: 10, in: 10.16 }],
  ['carrier+sun', { mm: 15, in: 15.24 }],
  ['ring+sun', { mm: 20, in: 20.32 }],
  ['carrier+carrier', { mm: 10, in: 10.16 }],
  ['planet+planet', { mm: 10, in: 10.16 }],
  ['ring+ring', { mm: 10, in: 10.16 }],
  ['carrier+ring', { mm: 20, in: 20.32 }],
]);

/** The minimum in mm that coupling these two kinds imposes, or null when the pair imposes none. */
export function couplingSpacingMinimum(kindA: MemberKind, kindB: MemberKind, unit: DimensionUnit): number | null {
  if (!Object.hasOwn(KIND_RANK, kindA) || !Object.hasOwn(KIND_RANK, kindB)) return null;
  const [first, second] = KIND_RANK[kindA] <= KIND_RANK[kindB] ? [kindA, kindB] : [kindB, kindA];
  const entry = MINIMUMS.get(`${first}+${second}`);
  if (!entry) return null;
  return unit === 'in' ? entry.in : entry.mm;
}

export interface StageSpacingMinimums {
  /** The largest minimum of the train: the floor of the shared spacing. */
  global: number;
  /** For every stage but the last, the floor of the gap after it, by stage id. */
  byStage: Map<number, number>;
}

/** Couplings only bind the gap between neighbouring stages; others impose nothing. */
export function stageSpacingMinimums(
  stages: readonly Stage[],
  couplings: readonly Coupling[],
  unit: DimensionUnit,
): StageSpacingMinimums {
  const list = Array.isArray(stages) ? stages : [];
  const position = new Map<number, number>();
  list.forEach((stage, index) => {
    if (stage && !position.has(stage.id)) position.set(stage.id, index);
  });
  const byStage = new Map<number, number>();
  list.forEach((stage, index) => {
    if (stage && index < list.length - 1 && !byStage.has(stage.id)) byStage.set(stage.id, 1);
  });
  let global = 1;

  for (const coupling of Array.isArray(couplings) ? couplings : []) {
    if (!coupling || typeof coupling.a !== 'string' || typeof coupling.b !== 'string') continue;
    const a = parseVariableId(coupling.a);
    const b = parseVariableId(coupling.b);
    if (!a || !b || a.stageId === b.stageId) continue;
    const minimum = couplingSpacingMinimum(a.kind, b.kind, unit);
    const positionA = position.get(a.stageId);
    const positionB = position.get(b.stageId);
    if (minimum === null || positionA === undefined || positionB === undefined) continue;
    if (Math.abs(positionA - positionB) !== 1) continue;
    global = Math.max(global, minimum);
    const earlier = list[Math.min(positionA, positionB)].id;
    byStage.set(earlier, Math.max(byStage.get(earlier) ?? 1, minimum));
  }
  return { global, byStage };
}

export function clampGlobalStageSpacing(
  spacingMm: number,
  minimums: StageSpacingMinimums,
  unit: DimensionUnit,
): number {
  return Math.max(clampLengthForUnit(minimums.global, 1, unit), clampLengthForUnit(spacingMm, 1, unit));
}

export function clampStageSpacing(
  spacingMm: number,
  stageId: number,
  minimums: StageSpacingMinimums,
  unit: DimensionUnit,
): number {
  const floor = minimums.byStage.get(stageId) ?? 1;
  return Math.max(clampLengthForUnit(floor, 1, unit), clampLengthForUnit(spacingMm, 1, unit));
}
