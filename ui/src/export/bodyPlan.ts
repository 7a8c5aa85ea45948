// The export's bodies as plain data: which parts each body holds, its name, and every solid with
// its place and size, in export units. buildExportBodies turns this plan into three.js meshes.

import {
  carrierVariableId,
  planetVariableId,
  ringVariableId,
  sunVariableId,
  type Coupling,
  type VariableId,
} from '../core/train';
import {
  buildCarrierCarrierConnectors,
  buildCarrierRingConnectors,
  buildCarrierSunConnectors,
  buildPlanetPlanetConnectors,
  buildRingRingConnectors,
  buildSunRingConnectors,
  coupledStageRotations,
  type CarrierPaths,
  type ConnectorRods,
  type Point3,
  type RingPath,
  type SunPath,
  type TubeRadii,
} from '../geometry/connectors';
import { effectiveTeeth } from '../geometry/viewDimensions';
import { planExportCarrier } from './carrierPlan';
import {
  alignEps,
  coupledShaftFactor,
  exportCarrierZOffset,
  exportModule,
  exportPlateThickness,
  minCarrierRadius,
  padRadius,
  pegRadius,
  shaftBaseRadius,
  shaftClearance,
  shaftOuterRadius,
  sunFrontShaftLength,
  sunShaftLength,
} from './constants';
import { exportDimensions, type ExportDimensions, type ExportRequest } from './request';
import { exportBodyName, exportPartName, rigidGroups } from './rigidGroups';
import type { AnnulusSolid, ExportSolid } from './solidRecords';
import {
  evenCarrierPaths,
  layoutExportStage,
  phasedCarrierPaths,
  rotateExportStage,
  type ExportItem,
  type ExportStageLayout,
} from './stageLayout';
import { sizeSunShafts, type SunShaftSizing } from './sunShafts';

export interface ExportPartPlan {
  id: VariableId;
  name: string;
  kind: 'sun' | 'planet' | 'ring' | 'arm';
  stageId: number;
  solids: ExportSolid[];
}

export interface ExportBodyPlan {
  name: string;
  parts: ExportPartPlan[];
  /** Coupling connectors that belong to this body. */
  connectors: ExportSolid[];
}

export interface ExportPlan {
  /** Millimetres per export unit; every body is scaled by it. */
  scale: number;
  dims: ExportDimensions;
  layouts: ExportStageLayout[];
  bodies: ExportBodyPlan[];
}

const frontRingShaftLength = sunFrontShaftLength * coupledShaftFactor;
const backRingShaftLength = sunShaftLength * coupledShaftFactor;

/** A tube along z at (x, y) from z0 to z0 + length; null when it has no wall or no length. */
function tube(x: number, y: number, z0: number, length: number, radii: TubeRadii): AnnulusSolid | null {
  if (!(length > 1e-4) || !(radii.outer > radii.inner)) return null;
  return { kind: 'annulus', x, y, z0, depth: length, outer: radii.outer, inner: Math.max(0, radii.inner), curveSegments: 48 };
}

function rodSolids(rods: ConnectorRods, padR: number | null): ExportSolid[] {
  const out: ExportSolid[] = [];
  for (const s of rods.segments) out.push({ kind: 'rod', from: s.from, to: s.to, radius: pegRadius });
  for (const e of rods.elbows) out.push({ kind: 'sphere', centre: e, radius: pegRadius });
  if (padR !== null) {
    for (const p of rods.pads) out.push({ kind: 'axialCylinder', centre: p, radius: padR, height: exportPlateThickness });
  }
  return out;
}

/** Helix angle of each gear of a stage: neighbours in mesh turn their teeth the opposite way. */
function helixOf(item: ExportItem, layout: ExportStageLayout, psi: number): number {
  const eps = psi >= 0 ? 1 : -1;
  const h = Math.abs(psi);
  const hasSun = layout.items.some((i) => i.kind === 'sun');
  const planetSign = (k: number) => (((hasSun ? 1 : 0) + k - 1) % 2 === 0 ? 1 : -1);
  if (item.kind === 'sun') return eps * h;
  if (item.kind === 'planet') return planetSign(item.planetIndex ?? 1) * eps * h;
  const planets = layout.positions.length;
  if (planets > 0) return planetSign(planets) * eps * h;
  return hasSun ? eps * h : 0;
}

interface Scene {
  request: ExportRequest;
  dims: ExportDimensions;
  layouts: ExportStageLayout[];
  phased: CarrierPaths[];
  shafts: SunShaftSizing;
  frontLength: Map<number, number>;
  backLength: Map<number, number>;
  pinsOnly: Map<number, [number, number][]>;
  connectors: { ends: [VariableId, VariableId]; solids: ExportSolid[] }[];
}

function gearSolid(item: ExportItem, layout: ExportStageLayout, scene: Scene): ExportSolid[] {
  const { dims, shafts } = scene;
  const w = dims.width;
  const ring = item.kind === 'ring';
  const teeth = effectiveTeeth(item.teeth, item.r, exportModule, ring ? 8 : 6);
  const rp = (exportModule * teeth) / 2;
  const position: Point3 = { x: item.pos[0], y: item.pos[1], z: item.pos[2] };
  const own = shafts.shaftRadii.get(item.stageId) ?? { inner: shaftBaseRadius, outer: shaftOuterRadius };
  const backlash = ring || (item.kind === 'sun' && dims.backlashPlanetsOnly) ? 0 : dims.backlash;
  const solids: ExportSolid[] = [
    {
      kind: ring ? 'ring' : 'gear',
      teeth,
      module: exportModule,
      pressureAngle: dims.pressureAngle,
      depth: w,
      bore: item.kind === 'sun' ? own.inner : shaftBaseRadius,
      backlash,
      undercut: dims.undercut,
      ringThickness: dims.ringThickness,
      helixAngle: helixOf(item, layout, dims.helixAngle),
      scaleXY: item.r / rp,
      position,
    },
  ];
  if (item.kind !== 'sun') return solids;

  // A sun coupled to a ring carries that coupling's wide shaft, so the connector meets the sun.
  const z = position.z;
  const backLen = scene.backLength.get(item.stageId) ?? sunShaftLength;
  const back = tube(0, 0, z - backLen, backLen, shafts.backRadii.get(item.stageId) ?? own);
  if (back) solids.push(back);
  const frontLen = scene.frontLength.get(item.stageId) ?? 0;
  if (frontLen > alignEps) {
    const front = tube(0, 0, z + w, frontLen, shafts.frontRadii.get(item.stageId) ?? own);
    if (front) solids.push(front);
  }
  return solids;
}

function carrierSolid(layout: ExportStageLayout, index: number, scene: Scene): ExportSolid[] {
  const stage = scene.request.stages[index];
  let paths = scene.phased.find((c) => c.stageId === layout.stageId)?.paths ?? [];
  const wanted = Math.max(1, typeof stage.planetCopies === 'number' && Number.isFinite(stage.planetCopies) ? Math.round(stage.planetCopies) : 1);
  const first = paths[0];
  if (paths.length < wanted && first && first.length > 1) {
    const c0 = first[0];
    paths = Array.from({ length: wanted }, (_, c) => {
      const a = (2 * Math.PI * c) / wanted;
      const cos = Math.cos(a);
      const sin = Math.sin(a);
      return first.map((p) => ({
        x: c0.x + (p.x - c0.x) * cos - (p.y - c0.y) * sin,
        y: c0.y + (p.x - c0.x) * sin + (p.y - c0.y) * cos,
        z: p.z,
      }));
    });
  }
  const { shafts } = scene;
  const id = layout.stageId;
  const hasSun = layout.items.some((i) => i.kind === 'sun');
  const shaftOuter = hasSun ? (shafts.shaftRadii.get(id)?.outer ?? shaftOuterRadius) : shaftOuterRadius;
  const candidates = [shaftBaseRadius, shaftOuter + shaftClearance];
  const back = shafts.backRadii.get(id);
  if (back) candidates.push(back.outer + shaftClearance);
  const passing = shafts.passingRadius.get(id);
  if (passing !== undefined) candidates.push(passing + shaftClearance);
  const hole = Math.max(...candidates);
  const bridges = scene.pinsOnly.get(id);
  const plan = planExportCarrier({
    paths,
    extrudeDepth: scene.dims.width,
    holeRadius: hole,
    coreOuterRadius: Math.max(minCarrierRadius, hole + 1.8),
    pinsOnly: bridges !== undefined,
    frontBridgePairs: bridges ?? [],
  });
  return [{ kind: 'carrier', plan }];
}

function buildScene(request: ExportRequest): Scene | null {
  const stages = request.stages;
  const couplings: readonly Coupling[] = Array.isArray(request.couplings) ? request.couplings : [];
  const dims = exportDimensions(request.gear);
  const w = dims.width;
  const t = dims.ringThickness;
  const zs = stages.map((_, i) => i * (w + dims.spacing));
  const unturned = stages.map((stage, i) => layoutExportStage(stage, zs[i]));
  const angles = coupledStageRotations({ couplings, carrierPaths: phasedCarrierPaths(stages, unturned, zs) });
  const layouts = unturned.map((layout) => rotateExportStage(layout, angles.get(layout.stageId) ?? 0));
  const phased = phasedCarrierPaths(stages, layouts, zs);
  const even = evenCarrierPaths(stages, layouts, zs).map((c) => ({ ...c, paths: c.paths.slice(0, 1) }));

  const ringPaths: RingPath[] = [];
  const sunPaths: SunPath[] = [];
  const sunPitchRadius = new Map<number, number>();
  const stageZ = new Map<number, number>();
  layouts.forEach((layout, i) => {
    stageZ.set(layout.stageId, zs[i]);
    for (const item of layout.items) {
      if (item.kind === 'ring') ringPaths.push({ stageId: layout.stageId, pitchRadius: item.r, annulusZ: item.teeth, z: zs[i] });
      if (item.kind === 'sun') {
        sunPaths.push({ stageId: layout.stageId, z: zs[i] });
        sunPitchRadius.set(layout.stageId, item.r);
      }
    }
  });

  const shafts = sizeSunShafts({ couplings, stageZ, sunPaths, sunPitchRadius, gearThickness: w });
  const detourClearance = Math.max(3.84, 0.6 * t);
  const connectors: Scene['connectors'] = [];

  const planetTubes = buildPlanetPlanetConnectors({ couplings, carrierPaths: even, gearThickness: w }).filter((c) => c.copy === 0);
  const ringTubes = buildRingRingConnectors({ couplings, ringPaths, gearThickness: w, ringThickness: t, detourClearance });

  const sunRing = buildSunRingConnectors({
    couplings,
    carrierPaths: even,
    ringPaths,
    sunPaths,
    gearThickness: w,
    ringThickness: t,
    sunShaftFrontLength: frontRingShaftLength,
    sunShaftBackLength: backRingShaftLength,
    sunShaftRadiiByStage: shafts.shaftRadii,
    sunShaftFrontRadiiByStage: shafts.frontRadii,
    sunShaftBackRadiiByStage: shafts.backRadii,
    minCarrierRadius,
    detourClearance,
  });
  const ringInFront = new Set<number>();
  const ringBehind = new Set<number>();
  for (const c of sunRing) {
    const zSun = stageZ.get(c.sunStage) as number;
    const zRing = stageZ.get(c.ringStage) as number;
    if (zRing > zSun + alignEps) ringInFront.add(c.sunStage);
    else if (zRing < zSun - alignEps) ringBehind.add(c.sunStage);
  }

  // A pins-only carrier is held by the rods that reach its coupled pins; the bridges run along the
  // whole chain so that no other pin floats free of them.
  const pinsOnly = new Map<number, [number, number][]>();
  for (const c of planetTubes) {
    if (pinsOnly.has(c.stageB)) continue;
    const layout = layouts.find((l) => l.stageId === c.stageB);
    const planets = layout ? layout.positions.length : 0;
    pinsOnly.set(c.stageB, Array.from({ length: Math.max(0, planets - 1) }, (_, k): [number, number] => [k + 1, k + 2]));
  }

  const gearOuterByStage = new Map<number, number>();
  for (const layout of layouts) {
    let reach = 0;
    for (const item of layout.items) reach = Math.max(reach, Math.hypot(item.pos[0], item.pos[1]) + item.r);
    if (reach > 0) gearOuterByStage.set(layout.stageId, reach);
  }

  const rodDims = { plateThickness: exportPlateThickness, gearThickness: w, carrierZOffset: exportCarrierZOffset };
  for (const c of buildCarrierCarrierConnectors({ couplings, carrierPaths: phased, ...rodDims, minTargetRadius: minCarrierRadius })) {
    connectors.push({ ends: [carrierVariableId(c.stageA), carrierVariableId(c.stageB)], solids: rodSolids(c, pegRadius) });
  }
  const ringRodInput = {
    couplings,
    carrierPaths: even,
    ringPaths,
    ...rodDims,
    ringThickness: t,
    pegRadius,
    minCarrierRadius,
    detourClearance: 2.2 * pegRadius,
  };
  for (const c of buildCarrierRingConnectors(ringRodInput)) {
    connectors.push({ ends: [carrierVariableId(c.armStage), ringVariableId(c.ringStage)], solids: rodSolids(c, padRadius) });
  }
  const carrierSun = buildCarrierSunConnectors({
    ...ringRodInput,
    sunPaths,
    sunShaftBackLength: sunShaftLength,
    sunShaftBackLengthByStage: shafts.backLengths,
    sunShaftFrontLength: sunFrontShaftLength,
    sunShaftFrontLengthByStage: shafts.frontLengths,
    sunShaftOuterRadius: shaftOuterRadius,
    sunShaftRadiiByStage: shafts.shaftRadii,
    sunGearThickness: w,
    gearOuterByStage,
  });
  for (const c of carrierSun) {
    connectors.push({ ends: [carrierVariableId(c.armStage), sunVariableId(c.sunStage)], solids: rodSolids(c, null) });
  }
  for (const c of planetTubes) {
    const e = Math.min(0.48, 0.2 * (c.zEnd - c.zStart));
    const solid = tube(c.x, c.y, c.zStart - e, c.zEnd - c.zStart + 2 * e, { inner: shaftBaseRadius, outer: shaftOuterRadius });
    if (c.zEnd - c.zStart > 1e-4 && solid) {
      connectors.push({ ends: [planetVariableId(c.stageA, c.planetA), planetVariableId(c.stageB, c.planetB)], solids: [solid] });
    }
  }
  for (const c of ringTubes) {
    connectors.push({ ends: [ringVariableId(c.stageA), ringVariableId(c.stageB)], solids: [{ kind: 'lathe', connector: c }] });
  }
  for (const c of sunRing) {
    connectors.push({ ends: [sunVariableId(c.sunStage), ringVariableId(c.ringStage)], solids: [{ kind: 'lathe', connector: c }] });
  }
  for (const comp of shafts.components) {
    for (let i = 0; i + 1 < comp.stages.length; i++) {
      const zStart = comp.zs[i] - sunShaftLength;
      const zEnd = comp.zs[i + 1] - sunShaftLength;
      const inner = Math.max(shaftBaseRadius, comp.inner);
      const solid = tube(0, 0, zStart, zEnd - zStart, { inner, outer: Math.max(inner + 1e-4, comp.outer) });
      if (solid) connectors.push({ ends: [sunVariableId(comp.stages[i]), sunVariableId(comp.stages[i + 1])], solids: [solid] });
    }
  }

  // Shaft lengths: what carriers ask for, and at least the short shaft a ring connector starts from.
  const frontLength = new Map<number, number>();
  const backLength = new Map<number, number>();
  for (const sun of sunPaths) {
    const id = sun.stageId;
    const f = Math.max(shafts.frontLengths.get(id) ?? 0, ringInFront.has(id) ? frontRingShaftLength : 0);
    if (f > alignEps) frontLength.set(id, f);
    const asked = shafts.backLengths.get(id) ?? 0;
    const b = Math.max(asked > alignEps ? asked : 0, ringBehind.has(id) ? backRingShaftLength : 0);
    if (b > alignEps) backLength.set(id, b);
  }

  return { request, dims, layouts, phased, shafts, frontLength, backLength, pinsOnly, connectors };
}

/** Null when the train has no stage or no part is left to export. */
export function planExportBodies(request: ExportRequest): ExportPlan | null {
  if (!request || !Array.isArray(request.stages) || request.stages.length === 0) return null;
  const scene = buildScene(request);
  if (!scene) return null;
  const visible = Array.isArray(request.visibleOmegaIds) ? new Set(request.visibleOmegaIds) : null;
  const shown = (id: VariableId) => visible === null || visible.has(id);

  const parts: ExportPartPlan[] = [];
  for (const layout of scene.layouts) {
    for (const item of layout.items) {
      if (!(typeof item.teeth === 'number' && Number.isFinite(item.teeth) && item.teeth > 0) || !shown(item.id)) continue;
      parts.push({
        id: item.id,
        name: exportPartName(item.id) as string,
        kind: item.kind,
        stageId: item.stageId,
        solids: gearSolid(item, layout, scene),
      });
    }
  }
  scene.layouts.forEach((layout, index) => {
    const id = carrierVariableId(layout.stageId);
    if (!shown(id)) return;
    parts.push({ id, name: exportPartName(id) as string, kind: 'arm', stageId: layout.stageId, solids: carrierSolid(layout, index, scene) });
  });
  if (parts.length === 0) return null;

  const couplings = Array.isArray(request.couplings) ? request.couplings : [];
  const groups = rigidGroups(
    parts.map((p) => p.id),
    couplings,
  );
  const byId = new Map(parts.map((p) => [p.id, p]));
  const groupOf = new Map<VariableId, number>();
  groups.forEach((ids, g) => ids.forEach((id) => groupOf.set(id, g)));
  const bodies: ExportBodyPlan[] = groups.map((ids) => {
    const members = ids.map((id) => byId.get(id) as ExportPartPlan);
    return { name: exportBodyName(members.map((p) => p.name)), parts: members, connectors: [] };
  });
  for (const c of scene.connectors) {
    const [a, b] = c.ends;
    const g = groupOf.get(a);
    if (g === undefined || !groupOf.has(b)) continue;
    bodies[g].connectors.push(...c.solids);
  }
  return { scale: scene.dims.k, dims: scene.dims, layouts: scene.layouts, bodies };
}
