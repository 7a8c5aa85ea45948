// Lays one stage out for the view (gear centres and pitch radii in view units, planet sets, tooth
// phases), turns a laid-out stage, and stacks the stages along +z.

import { computePlanetLayout, maxPlanetCopies, type Point } from '../../core/layout';
import { computeMeshPhases, wrapAngle, type MeshPhases } from '../../core/phasing';
import { planetVariableId, ringVariableId, sunVariableId, type Stage, type VariableId } from '../../core/train';
import type { CarrierPaths, Point3 } from '../connectors';

export type StageItemKind = 'sun' | 'planet' | 'ring';

export interface StageItem {
  id: string;
  kind: StageItemKind;
  /** Pitch radius, view units. */
  r: number;
  pos: [number, number, number];
  label: string;
  omegaId: VariableId;
}

export interface StageLayout {
  stageId: number;
  items: StageItem[];
  /** Centres of the first planet set, in chain order. */
  positions: Point[];
  copies: number;
  /** Changes whenever anything drawn of the stage changes. */
  signature: string;
  phases: MeshPhases;
}

const fmt = (v: number) => (Number.isFinite(v) ? v.toFixed(6) : String(v));

export const basePlanetItemId = (stageId: number, position: number) => `${planetVariableId(stageId, position)}-base`;
export const copyPlanetItemId = (stageId: number, position: number, copy: number) =>
  `${planetVariableId(stageId, position)}-copy-${copy}`;

/** Chain position (1-based) and planet set of a planet item id; null for suns and rings. */
export function planetItemPlace(id: string): { position: number; copy: number } | null {
  const m = /^omega_p\d+_(\d+)-(?:base|copy-(\d+))$/.exec(id);
  if (!m) return null;
  return { position: Number(m[1]), copy: m[2] === undefined ? 0 : Number(m[2]) };
}

function signatureOf(
  stage: Stage,
  layout: Pick<StageLayout, 'items' | 'positions' | 'copies' | 'phases'>,
  topologyKey: string,
): string {
  const teeth = [stage.solarZ, ...stage.planetsZ, stage.annulusZ].map((z) => (z === null ? 'x' : fmt(z))).join(',');
  const positions = layout.positions.map(([x, y]) => `${fmt(x)}:${fmt(y)}`).join(';');
  const items = layout.items.map((it) => `${it.id}@${fmt(it.r)}:${it.pos.map(fmt).join(':')}`).join(';');
  const angles = layout.phases.copyAngles.map(fmt).join(',');
  return [`s${stage.id}`, teeth, `c${layout.copies}`, positions, items, angles, topologyKey].join('|');
}

export function buildStageLayout(stage: Stage, z: number, topologyKey: string, module: number): StageLayout {
  const s = typeof module === 'number' && Number.isFinite(module) && module > 0 ? module : 1;
  const base = computePlanetLayout(stage);
  const positions: Point[] = base.positions.map(([x, y]) => [x * s, y * s]);
  const planetsR = base.planetsR.map((r) => r * s);
  const n = stage.id;

  const asked = typeof stage.planetCopies === 'number' && Number.isFinite(stage.planetCopies) ? stage.planetCopies : 1;
  const copies = Math.max(1, Math.min(Math.round(asked), maxPlanetCopies(base)));
  const phases = computeMeshPhases({
    stageId: n,
    solarZ: stage.solarZ,
    annulusZ: base.ringUsable ? stage.annulusZ : null,
    planetsZ: stage.planetsZ,
    copies,
    positions,
  });

  const items: StageItem[] = [];
  if (base.hasSun) {
    items.push({ id: `sun-${n}`, kind: 'sun', r: base.Rs * s, pos: [0, 0, z], label: '', omegaId: sunVariableId(n) });
  }
  positions.forEach(([x, y], i) => {
    items.push({
      id: basePlanetItemId(n, i + 1),
      kind: 'planet',
      r: planetsR[i],
      pos: [x, y, z],
      label: '',
      omegaId: planetVariableId(n, i + 1),
    });
  });
  if (copies > 1 && positions.length > 0 && phases.copyAngles.length === copies) {
    for (let c = 1; c < copies; c++) {
      const a = phases.copyAngles[c];
      const cs = Math.cos(a);
      const sn = Math.sin(a);
      positions.forEach(([x, y], i) => {
        items.push({
          id: copyPlanetItemId(n, i + 1, c),
          kind: 'planet',
          r: planetsR[i],
          pos: [x * cs - y * sn, x * sn + y * cs, z],
          label: '',
          omegaId: planetVariableId(n, i + 1),
        });
      });
    }
  }
  if (base.hasRing && stage.annulusZ !== null) {
    items.push({ id: `ring-${n}`, kind: 'ring', r: base.Ra * s, pos: [0, 0, z], label: '', omegaId: ringVariableId(n) });
  }
  const layout = { stageId: n, items, positions, copies, phases };
  return { ...layout, signature: signatureOf(stage, layout, topologyKey) };
}

export function rotateStageLayout(layout: StageLayout, angle: number): StageLayout {
  if (!Number.isFinite(angle) || Math.abs(angle) < 1e-6) return layout;
  const cs = Math.cos(angle);
  const sn = Math.sin(angle);
  const turn = (x: number, y: number): [number, number] => [x * cs - y * sn, x * sn + y * cs];
  const gearPhaseMap: Record<string, number> = {};
  for (const [key, phase] of Object.entries(layout.phases.gearPhaseMap)) gearPhaseMap[key] = wrapAngle(phase + angle);
  const phases: MeshPhases = { copyAngles: [...layout.phases.copyAngles], gearPhaseMap };
  if (layout.phases.sunPhase !== undefined) phases.sunPhase = wrapAngle(layout.phases.sunPhase + angle);
  if (layout.phases.ringPhase !== undefined) phases.ringPhase = wrapAngle(layout.phases.ringPhase + angle);
  return {
    ...layout,
    positions: layout.positions.map(([x, y]) => turn(x, y)),
    items: layout.items.map((it) => ({ ...it, pos: [...turn(it.pos[0], it.pos[1]), it.pos[2]] })),
    phases,
    signature: `${layout.signature}|r${fmt(angle)}`,
  };
}

/** One carrier path per planet set: the stage centre, then that set's planets, all at the stage's z. */
export function buildCarrierPaths(
  stages: readonly Stage[],
  layouts: ReadonlyMap<number, StageLayout>,
  stageZ: readonly number[],
): CarrierPaths[] {
  const out: CarrierPaths[] = [];
  stages.forEach((stage, i) => {
    const layout = layouts.get(stage.id);
    if (!layout) return;
    const z = stageZ[i] ?? 0;
    const basePath: Point3[] = [{ x: 0, y: 0, z }, ...layout.positions.map(([x, y]) => ({ x, y, z }))];
    const angles = layout.phases.copyAngles;
    const paths =
      angles.length > 1 && basePath.length >= 2
        ? angles.map((a) => {
            const cs = Math.cos(a);
            const sn = Math.sin(a);
            return basePath.map((p) => ({ x: p.x * cs - p.y * sn, y: p.x * sn + p.y * cs, z }));
          })
        : [basePath];
    out.push({ stageId: stage.id, z, paths });
  });
  return out;
}

export interface StageDepth {
  /** View thickness of the stage's gears (1.2 × width). */
  thickness: number;
  /** View gap to the next stage (1.2 × spacing). */
  gap: number;
}

/** z of each stage: each next stage stands its predecessor's thickness and gap further along +z. */
export function stageBaseZ(depths: readonly StageDepth[]): number[] {
  const out: number[] = [];
  let z = 0;
  depths.forEach((_, i) => {
    if (i > 0) {
      const prev = depths[i - 1];
      z += (Number.isFinite(prev.thickness) ? prev.thickness : 0) + (Number.isFinite(prev.gap) ? prev.gap : 0);
    }
    out.push(z);
  });
  return out;
}
