// Members joined by couplings turn as one piece and are exported as one body.

import { parseVariableId, type Coupling, type VariableId } from '../core/train';

export interface ExportPartName {
  id: VariableId;
  name: string;
}

/** sun<n>, ring<n>, arm<n> or planet<n>_<k>; null for anything that names no member. */
export function exportPartName(id: VariableId): string | null {
  const m = parseVariableId(id);
  if (!m) return null;
  switch (m.kind) {
    case 'sun':
      return `sun${m.stageId}`;
    case 'ring':
      return `ring${m.stageId}`;
    case 'carrier':
      return `arm${m.stageId}`;
    case 'planet':
      return `planet${m.stageId}_${m.planet}`;
  }
}

/** A body of several parts is named after all of them, sorted by character code. */
export function exportBodyName(partNames: readonly string[]): string {
  if (partNames.length === 1) return partNames[0];
  const sorted = [...partNames].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return `coupled_${sorted.join('_')}`;
}

/**
 * Groups of part ids, in the order of each group's first part; couplings in a chain (A with B, B
 * with C) make one group. Couplings with an end that is not a part join nothing.
 */
export function rigidGroups(partIds: readonly VariableId[], couplings: readonly Coupling[]): VariableId[][] {
  const parent = new Map<VariableId, VariableId>(partIds.map((id) => [id, id]));
  const find = (x: VariableId): VariableId => {
    let root = x;
    while (parent.get(root) !== root) root = parent.get(root) as VariableId;
    while (parent.get(x) !== root) {
      const next = parent.get(x) as VariableId;
      parent.set(x, root);
      x = next;
    }
    return root;
  };
  for (const coupling of couplings) {
    const { a, b } = coupling ?? {};
    if (typeof a !== 'string' || typeof b !== 'string') continue;
    if (!parseVariableId(a) || !parseVariableId(b) || !parent.has(a) || !parent.has(b)) continue;
    const ra = find(a);
    const rb = find(b);
    if (ra !== rb) parent.set(rb, ra);
  }
  const groups = new Map<VariableId, VariableId[]>();
  for (const id of partIds) {
    const root = find(id);
    const group = groups.get(root);
    if (group) group.push(id);
    else groups.set(root, [id]);
  }
  return [...groups.values()];
}
