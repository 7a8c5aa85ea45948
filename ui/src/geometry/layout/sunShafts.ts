// Sizes of the sun shafts that couplings change: nested tubes of suns coupled in groups, shafts
// widened where a group's tube passes another sun, the wide shafts of suns coupled to rings, and the
// shaft lengths that coupled carriers need.

import type { Coupling } from '../../core/train';
import {
  buildSunSunConnectors,
  pegFrontZ,
  readCouplingPairs,
  type CarrierPaths,
  type SunPath,
  type TubeRadii,
} from '../connectors';
import {
  carrierZOffset,
  coupledShaftFactor,
  defaultSunShaftRadii,
  externalRootRadius,
  limitBoreToRoot,
  pegRadius,
  plateThickness,
  shaftBaseRadius,
  shaftClearance,
  shaftOuterRadius,
  shaftWall,
  sunFrontShaftLength,
  sunShaftLength,
} from '../viewDimensions';

const alignEps = 0.001;

export interface SunShaftSun {
  stageId: number;
  z: number;
  teeth: number | null;
  /** View pitch radius. */
  pitchRadius: number;
  /** View gear thickness of its stage. */
  thickness: number;
  /** Tooth depth factor of its stage. */
  K: number;
}

export interface SunShaftGroup {
  id: number;
  /** Sun stages ordered by z. */
  stages: number[];
  minZ: number;
  maxZ: number;
  baseInner: number;
  baseOuter: number;
  level: number;
  inner: number;
  outer: number;
}

export interface SunShaftInput {
  couplings: readonly Coupling[];
  suns: readonly SunShaftSun[];
  carrierPaths: readonly CarrierPaths[];
  /** z of every laid-out stage. */
  stageZ: ReadonlyMap<number, number>;
  /** View gear thickness by stage, for the carriers' peg ends. */
  thicknessByStage: ReadonlyMap<number, number>;
  defaultThickness: number;
}

export interface SunShaftSizing {
  groups: SunShaftGroup[];
  groupOf: Map<number, SunShaftGroup>;
  /** The sun's bore (inner) and shaft (outer). */
  sunShaftRadii: Map<number, TubeRadii>;
  passingTubeRadius: Map<number, number>;
  frontRadii: Map<number, TubeRadii>;
  backRadii: Map<number, TubeRadii>;
  /** Lengths asked for by coupled carriers, handed to the carrier-sun builder. */
  carrierFrontLength: Map<number, number>;
  carrierBackLength: Map<number, number>;
  /** Drawn shaft lengths; a sun without an entry in `frontLength` has no front shaft. */
  frontLength: Map<number, number>;
  backLength: Map<number, number>;
}

/** Stage 14.16 behind the sun: the carrier's plate and pegs must stay clear of the shaft's tail. */
export const minCarrierBackLength = -carrierZOffset + plateThickness / 2 + 2.6 * pegRadius;

function unionFind(ids: readonly number[]) {
  const parent = new Map(ids.map((id) => [id, id]));
  const find = (x: number): number => {
    let r = x;
    while (parent.get(r) !== r) r = parent.get(r) as number;
    parent.set(x, r);
    return r;
  };
  return {
    find,
    join: (a: number, b: number) => parent.set(find(a), find(b)),
  };
}

function groupSuns(input: SunShaftInput, suns: Map<number, SunShaftSun>): SunShaftGroup[] {
  const sunPaths: SunPath[] = [...suns.values()].map((s) => ({ stageId: s.stageId, z: s.z }));
  const pairs = buildSunSunConnectors({ couplings: input.couplings, sunPaths, shaftLength: sunShaftLength, alignEps });
  if (pairs.length === 0) return [];
  const members = [...new Set(pairs.flatMap((p) => [p.stageA, p.stageB]))];
  const uf = unionFind(members);
  for (const p of pairs) uf.join(p.stageA, p.stageB);
  const byRoot = new Map<number, number[]>();
  for (const id of members) {
    const root = uf.find(id);
    byRoot.set(root, [...(byRoot.get(root) ?? []), id]);
  }
  const groups: SunShaftGroup[] = [];
  for (const ids of byRoot.values()) {
    const stages = ids.sort((a, b) => (suns.get(a) as SunShaftSun).z - (suns.get(b) as SunShaftSun).z || a - b);
    const zs = stages.map((id) => (suns.get(id) as SunShaftSun).z);
    let baseInner = 0;
    let baseOuter = 0;
    for (const id of stages) {
      const d = defaultSunShaftRadii((suns.get(id) as SunShaftSun).teeth);
      baseInner = Math.max(baseInner, d.inner);
      baseOuter = Math.max(baseOuter, d.outer);
    }
    groups.push({
      id: groups.length,
      stages,
      minZ: zs[0],
      maxZ: zs[zs.length - 1],
      baseInner: baseInner > 0 ? baseInner : shaftBaseRadius,
      baseOuter: baseOuter > 0 ? baseOuter : shaftOuterRadius,
      level: 0,
      inner: 0,
      outer: 0,
    });
  }
  return groups;
}

const overlaps = (a: SunShaftGroup, b: SunShaftGroup) => Math.max(a.minZ, b.minZ) < Math.min(a.maxZ, b.maxZ) - alignEps;

/** Groups that run through each other get concentric tubes, the one that starts first innermost. */
function levelGroups(groups: SunShaftGroup[]): void {
  const seen = new Set<number>();
  for (const start of groups) {
    if (seen.has(start.id)) continue;
    const component: SunShaftGroup[] = [];
    const queue = [start];
    seen.add(start.id);
    while (queue.length > 0) {
      const g = queue.pop() as SunShaftGroup;
      component.push(g);
      for (const other of groups) {
        if (!seen.has(other.id) && overlaps(g, other)) {
          seen.add(other.id);
          queue.push(other);
        }
      }
    }
    component.sort((a, b) => a.minZ - b.minZ || a.id - b.id);
    component.forEach((g, level) => {
      g.level = level;
      g.outer = g.baseOuter + level * (shaftClearance + shaftWall);
      g.inner = Math.max(g.baseInner, g.outer - shaftWall);
    });
  }
}

export function sizeSunShafts(input: SunShaftInput): SunShaftSizing {
  const suns = new Map<number, SunShaftSun>();
  for (const s of input.suns) if (Number.isFinite(s.z) && !suns.has(s.stageId)) suns.set(s.stageId, s);

  const groups = groupSuns(input, suns);
  levelGroups(groups);
  const groupOf = new Map<number, SunShaftGroup>();
  for (const g of groups) for (const id of g.stages) groupOf.set(id, g);

  // A lone sun between two grouped suns must let their tube through.
  const raisedOuter = new Map<number, number>();
  for (const g of groups) {
    for (let i = 0; i + 1 < g.stages.length; i++) {
      const z1 = (suns.get(g.stages[i]) as SunShaftSun).z;
      const z2 = (suns.get(g.stages[i + 1]) as SunShaftSun).z;
      for (const s of suns.values()) {
        if (groupOf.has(s.stageId)) continue;
        if (s.z > z1 + alignEps && s.z < z2 - alignEps) {
          raisedOuter.set(s.stageId, Math.max(raisedOuter.get(s.stageId) ?? 0, g.outer + shaftClearance + shaftWall));
        }
      }
    }
  }

  const sunShaftRadii = new Map<number, TubeRadii>();
  const passingTubeRadius = new Map<number, number>();
  for (const s of suns.values()) {
    const d = defaultSunShaftRadii(s.teeth);
    const group = groupOf.get(s.stageId);
    const outer = Math.max(group ? group.outer : d.outer, raisedOuter.get(s.stageId) ?? 0);
    // The bore may not eat into the tooth spaces, however wide the tube it carries.
    const root = externalRootRadius(s.teeth, s.pitchRadius, 1.25 * s.K);
    const wanted = Math.max(d.inner, outer - shaftWall);
    const inner = root > 0 ? limitBoreToRoot(wanted, root) : wanted;
    sunShaftRadii.set(s.stageId, { inner, outer });
    let passing = 0;
    for (const g of groups) {
      if (s.z >= g.minZ - alignEps && s.z <= g.maxZ + alignEps) passing = Math.max(passing, g.outer);
    }
    if (passing > 0) passingTubeRadius.set(s.stageId, passing);
  }

  const pairs = readCouplingPairs(input.couplings);
  const frontSet = new Set<number>();
  const backSet = new Set<number>();
  for (const pair of pairs.sunRing) {
    const sun = suns.get(pair.sun);
    const zr = input.stageZ.get(pair.ring);
    if (!sun || zr === undefined) continue;
    if (zr > sun.z + alignEps) frontSet.add(sun.stageId);
    else if (zr < sun.z - alignEps) backSet.add(sun.stageId);
  }
  const wideShaft = (s: SunShaftSun): TubeRadii | null => {
    if (!(s.pitchRadius > 0)) return null;
    const own = sunShaftRadii.get(s.stageId) as TubeRadii;
    const outer = s.pitchRadius / 2;
    return { inner: Math.max(0, outer - (own.outer - own.inner)), outer };
  };
  const frontRadii = new Map<number, TubeRadii>();
  const backRadii = new Map<number, TubeRadii>();
  for (const id of frontSet) {
    const r = wideShaft(suns.get(id) as SunShaftSun);
    if (r) frontRadii.set(id, r);
  }
  for (const id of backSet) {
    const r = wideShaft(suns.get(id) as SunShaftSun);
    if (r) backRadii.set(id, r);
  }

  const carriers = new Map(input.carrierPaths.map((c) => [c.stageId, c]));
  const carrierFrontLength = new Map<number, number>();
  const carrierBackLength = new Map<number, number>();
  const keepMax = (map: Map<number, number>, id: number, v: number) => map.set(id, Math.max(map.get(id) ?? 0, v));
  for (const pair of pairs.carrierSun) {
    const sun = suns.get(pair.sun);
    const carrier = carriers.get(pair.arm);
    if (!sun || !carrier) continue;
    if (carrier.z > sun.z + alignEps) {
      keepMax(carrierFrontLength, sun.stageId, Math.max(sunFrontShaftLength, (carrier.z - (sun.z + sun.thickness)) / 2));
    } else if (carrier.z < sun.z - alignEps) {
      const thickness = input.thicknessByStage.get(carrier.stageId) ?? input.defaultThickness;
      const pegEnd = pegFrontZ(carrier.z, carrierZOffset, plateThickness, thickness);
      const m = sun.z / 2 + pegEnd / 2;
      keepMax(carrierBackLength, sun.stageId, Math.max(sunShaftLength, sun.z - m, minCarrierBackLength));
    }
  }

  const frontLength = new Map<number, number>();
  const backLength = new Map<number, number>();
  for (const s of suns.values()) {
    const asked = carrierFrontLength.get(s.stageId) ?? 0;
    const inFront = frontSet.has(s.stageId);
    if (asked > alignEps || inFront) {
      frontLength.set(s.stageId, Math.max(asked > alignEps ? asked : 0, inFront ? sunFrontShaftLength * coupledShaftFactor : 0));
    }
    const back = carrierBackLength.get(s.stageId) ?? 0;
    const inBack = backSet.has(s.stageId);
    if (back > alignEps || inBack) {
      backLength.set(s.stageId, Math.max(back > alignEps ? back : 0, inBack ? sunShaftLength * coupledShaftFactor : 0));
    } else {
      backLength.set(s.stageId, sunShaftLength);
    }
  }

  return {
    groups,
    groupOf,
    sunShaftRadii,
    passingTubeRadius,
    frontRadii,
    backRadii,
    carrierFrontLength,
    carrierBackLength,
    frontLength,
    backLength,
  };
}
