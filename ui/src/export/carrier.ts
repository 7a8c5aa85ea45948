// The carrier as a three.js group; its parts and sizes come from planExportCarrier.

import type { Group, Material } from 'three';
import { planExportCarrier, type ExportCarrierInput } from './carrierPlan';
import { buildSolidMeshes } from './solids';

export interface BuildExportCarrierInput extends ExportCarrierInput {
  material: Material;
}

/** Null when no path reaches a planet. */
export function buildExportCarrier(input: BuildExportCarrierInput): Group | null {
  const plan = planExportCarrier(input);
  if (!plan) return null;
  const [group] = buildSolidMeshes({ kind: 'carrier', plan }, input.material);
  return (group as Group | undefined) ?? null;
}
