// Each stage laid out for the export: its gears with their centres, its planet sets and phasing,
// and the carrier paths that the carriers and the connector builders read.

import { computePlanetLayout, maxPlanetCopies, type Point } from '../core/layout';
import { computeMeshPhases, type MeshPhases } from '../core/phasing';
import { planetVariableId, ringVariableId, sunVariableId, type Stage, type VariableId } from '../core/train';
import type { CarrierPaths, Point3 } from '../geometry/connectors';

export type ExportItemKind = 'sun' | 'planet' | 'ring';

export interface ExportItem {
  id: VariableId;
  kind: ExportItemKind;
  stageId: number;
  /** 1-based chain position; planets only. */
  planetIndex?: number;
  teeth: number | null;
  /** Pitch radius of the layout. */
  r: number;
  pos: [number, number, number];
}

export interface ExportStageLayout {
  stageId: number;
  z: number;
  /** Sun, the planets of set 0 in chain order, ring; each present member once. */
  items: ExportItem[];
  /** Chain centres of set 0. */
  positions: Point[];
  copies: number;
  phasing: MeshPhases;
}

const roundedCount = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? Math.round(value) : 1;

export function layoutExportStage(stage: Stage, z: number): ExportStageLayout {
  const layout = computePlanetLayout(stage);
  const items: ExportItem[] = [];
  if (layout.hasSun) {
    items.push({ id: sunVariableId(stage.id), kind: 'sun', stageId: stage.id, teeth: layout.solarZ, r: layout.Rs, pos: [0, 0, z] });
  }
  layout.positions.forEach(([x, y], k) => {
    items.push({
      id: planetVariableId(stage.id, k + 1),
      kind: 'planet',
      stageId: stage.id,
      planetIndex: k + 1,
      teeth: layout.planetsZ[k],
      r: layout.planetsR[k],
      pos: [x, y, z],
    });
  });
  if (layout.hasRing) {
    items.push({ id: ringVariableId(stage.id), kind: 'ring', stageId: stage.id, teeth: layout.annulusZ, r: layout.Ra, pos: [0, 0, z] });
  }
  const copies = Math.max(1, Math.min(maxPlanetCopies(layout), roundedCount(stage.planetCopies ?? 1)));
  const phasing = computeMeshPhases({
    stageId: stage.id,
    solarZ: layout.solarZ,
    annulusZ: layout.ringUsable ? layout.annulusZ : null,
    planetsZ: layout.planetsZ,
    copies,
    positions: layout.positions,
  });
  return { stageId: stage.id, z, items, positions: layout.positions.map(([x, y]) => [x, y]), copies, phasing };
}

const turnXY = (x: number, y: number, angle: number): [number, number] => {
  const c = Math.cos(angle);
  const s = Math.sin(angle);
  return [x * c - y * s, x * s + y * c];
};

/** Turned about the axis; the phasing stays, as it is relative to the chain. */
export function rotateExportStage(layout: ExportStageLayout, angle: number): ExportStageLayout {
  if (!Number.isFinite(angle) || Math.abs(angle) < 1e-6) return layout;
  return {
    ...layout,
    positions: layout.positions.map(([x, y]) => turnXY(x, y, angle)),
    items: layout.items.map((item) => {
      const [x, y] = turnXY(item.pos[0], item.pos[1], angle);
      return { ...item, pos: [x, y, item.pos[2]] };
    }),
  };
}

const turnPoint = (p: Point3, angle: number): Point3 => {
  const [x, y] = turnXY(p.x, p.y, angle);
  return { x, y, z: p.z };
};

function basePath(layout: ExportStageLayout, z: number): Point3[] {
  return [{ x: 0, y: 0, z }, ...layout.positions.map(([x, y]) => ({ x, y, z }))];
}

function carrierPathsAt(
  stages: readonly Stage[],
  layouts: readonly (ExportStageLayout | null | undefined)[],
  zs: readonly number[],
  anglesOf: (stage: Stage, layout: ExportStageLayout) => number[],
): CarrierPaths[] {
  const out: CarrierPaths[] = [];
  stages.forEach((stage, i) => {
    const layout = layouts[i];
    if (!layout) return;
    const z = Number.isFinite(zs[i]) ? zs[i] : 0;
    const base = basePath(layout, z);
    const angles = anglesOf(stage, layout);
    const paths = angles.length > 1 && base.length > 1 ? angles.map((a) => base.map((p) => turnPoint(p, a))) : [base];
    out.push({ stageId: stage.id, z, paths });
  });
  return out;
}

/** One path per planet set, at the angles the phasing allows. */
export function phasedCarrierPaths(
  stages: readonly Stage[],
  layouts: readonly (ExportStageLayout | null | undefined)[],
  zs: readonly number[],
): CarrierPaths[] {
  return carrierPathsAt(stages, layouts, zs, (_stage, layout) => layout.phasing.copyAngles);
}

/** One path per set asked for, evenly spaced, whether or not that many fit. */
export function evenCarrierPaths(
  stages: readonly Stage[],
  layouts: readonly (ExportStageLayout | null | undefined)[],
  zs: readonly number[],
): CarrierPaths[] {
  return carrierPathsAt(stages, layouts, zs, (stage) => {
    const n = Math.max(1, roundedCount(stage.planetCopies));
    return Array.from({ length: n }, (_, c) => (2 * Math.PI * c) / n);
  });
}
