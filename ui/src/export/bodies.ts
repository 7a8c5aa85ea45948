// The export's rigid bodies as three.js groups in millimetres, built from the plan.

import { Group, type Material } from 'three';
import { planExportBodies, type ExportBodyPlan, type ExportPlan } from './bodyPlan';
import type { ExportRequest } from './request';
import type { ExportSolid } from './solidRecords';
import { buildSolidMeshes, exportMaterial } from './solids';

export interface ExportBody {
  name: string;
  /** The body's meshes, scaled to millimetres, world matrices up to date. */
  group: Group;
}

const bodySolids = (body: ExportBodyPlan): ExportSolid[] => [...body.parts.flatMap((p) => p.solids), ...body.connectors];

/** A body of one gear is written as built; any other is joined from its pieces. */
export function isJoinedBody(body: ExportBodyPlan): boolean {
  const solids = bodySolids(body);
  return solids.length > 1 || solids.some((s) => s.kind === 'carrier');
}

export function buildBodiesFromPlan(plan: ExportPlan, material: Material = exportMaterial()): ExportBody[] {
  return plan.bodies.map((body) => {
    const group = new Group();
    group.name = body.name;
    const toJoin = isJoinedBody(body);
    for (const solid of bodySolids(body)) for (const m of buildSolidMeshes(solid, material, toJoin)) group.add(m);
    group.scale.setScalar(plan.scale);
    group.updateMatrixWorld(true);
    return { name: body.name, group };
  });
}

/** Null when the train has no stage or no part is left to export. */
export function buildExportBodies(request: ExportRequest): ExportBody[] | null {
  const plan = planExportBodies(request);
  return plan ? buildBodiesFromPlan(plan) : null;
}

/** Frees the geometry of bodies that were only built to be written out. */
export function disposeExportBodies(bodies: readonly ExportBody[]): void {
  for (const body of bodies) {
    body.group.traverse((object) => {
      const geometry = (object as { geometry?: { dispose(): void } }).geometry;
      geometry?.dispose();
    });
  }
}
