// Sizes of the sun shafts that couplings change: nested tubes of coupled suns, shafts widened where
// such a tube passes another sun, the wide shaft of a sun coupled to a ring, and the lengths a
// coupled carrier needs. Export units throughout.

import type { Coupling } from '../core/train';
import {
  buildSunSunConnectors,
  readCouplingPairs,
  type SunPath,
  type TubeRadii,
} from '../geometry/connectors';
import {
  alignEps,
  exportCarrierZOffset,
  exportPlateThickness,
  pegRadius,
  shaftBaseRadius,
  shaftClearance,
  shaftOuterRadius,
  shaftWall,
  sunFrontShaftLength,
  sunShaftLength,
} from './constants';

export interface SunShaftComponent {
  /** Sun stages in order of their z. */
  stages: number[];
  zs: number[];
  minZ: number;
  maxZ: number;
  level: number;
  inner: number;
  outer: number;
}

export interface SunShaftSizing {
  components: SunShaftComponent[];
  /** Bore and shaft of every sun. */
  shaftRadii: Map<number, TubeRadii>;
  /** Wide shafts of suns coupled to a ring in front of them or behind them. */
  frontRadii: Map<number, TubeRadii>;
  backRadii: Map<number, TubeRadii>;
  frontSet: Set<number>;
  backSet: Set<number>;
  /** The widest coaxial tube that passes each sun's z. */
  passingRadius: Map<number, number>;
  /** Lengths that carrier-sun couplings ask for. */
  frontLengths: Map<number, number>;
  backLengths: Map<number, number>;
}

export interface SunShaftInput {
  couplings: readonly Coupling[];
  /** z of every laid-out stage. */
  stageZ: ReadonlyMap<number, number>;
  sunPaths: readonly SunPath[];
  sunPitchRadius: ReadonlyMap<number, number>;
  gearThickness: number;
}

/** The largest tail the back shaft needs so a carrier behind the sun clears it. */
const backShaftFloor = -exportCarrierZOffset + shaftBaseRadius + 2.6 * pegRadius;

function keepLargest(map: Map<number, number>, key: number, value: number): void {
  if (!Number.isFinite(value)) return;
  const current = map.get(key);
  if (current === undefined || value > current) map.set(key, value);
}

function components(input: SunShaftInput): SunShaftComponent[] {
  const connectors = buildSunSunConnectors({ couplings: input.couplings, sunPaths: input.sunPaths, shaftLength: sunShaftLength });
  const parent = new Map<number, number>();
  const find = (x: number): number => {
    let root = x;
    while (parent.get(root) !== root) root = parent.get(root) as number;
    while (parent.get(x) !== root) {
      const next = parent.get(x) as number;
      parent.set(x, root);
      x = next;
    }
    return root;
  };
  const add = (x: number) => {
    if (!parent.has(x)) parent.set(x, x);
  };
  for (const c of connectors) {
    add(c.stageA);
    add(c.stageB);
    const a = find(c.stageA);
    const b = find(c.stageB);
    if (a !== b) parent.set(b, a);
  }
  const zOf = new Map(input.sunPaths.map((s) => [s.stageId, s.z]));
  const byRoot = new Map<number, number[]>();
  for (const stage of parent.keys()) {
    const root = find(stage);
    byRoot.set(root, [...(byRoot.get(root) ?? []), stage]);
  }
  const out: SunShaftComponent[] = [];
  for (const stages of byRoot.values()) {
    stages.sort((a, b) => (zOf.get(a) as number) - (zOf.get(b) as number) || a - b);
    const zs = stages.map((s) => zOf.get(s) as number);
    out.push({ stages, zs, minZ: zs[0], maxZ: zs[zs.length - 1], level: 0, inner: shaftBaseRadius, outer: shaftOuterRadius });
  }

  // Components whose spans overlap run through each other: each gets the next tube outwards.
  out.sort((a, b) => a.minZ - b.minZ || a.stages[0] - b.stages[0]);
  const overlaps = (a: SunShaftComponent, b: SunShaftComponent) =>
    Math.max(a.minZ, b.minZ) < Math.min(a.maxZ, b.maxZ) - alignEps;
  const cluster = out.map((_, i) => i);
  const root = (i: number): number => (cluster[i] === i ? i : (cluster[i] = root(cluster[i])));
  for (let i = 0; i < out.length; i++) {
    for (let j = i + 1; j < out.length; j++) if (overlaps(out[i], out[j])) cluster[root(j)] = root(i);
  }
  const levels = new Map<number, number>();
  out.forEach((component, i) => {
    const r = root(i);
    const level = levels.get(r) ?? 0;
    levels.set(r, level + 1);
    component.level = level;
    component.outer = shaftOuterRadius + (shaftClearance + shaftWall) * level;
    component.inner = Math.max(shaftBaseRadius, component.outer - shaftWall);
  });
  return out;
}

export function sizeSunShafts(input: SunShaftInput): SunShaftSizing {
  const comps = components(input);
  const componentOf = new Map<number, SunShaftComponent>();
  for (const c of comps) for (const s of c.stages) componentOf.set(s, c);

  // A tube that passes an uncoupled sun needs a wider shaft (and bore) around it.
  const passThrough = new Map<number, number>();
  for (const sun of input.sunPaths) {
    if (componentOf.has(sun.stageId)) continue;
    for (const c of comps) {
      for (let i = 0; i + 1 < c.zs.length; i++) {
        if (sun.z > c.zs[i] + alignEps && sun.z < c.zs[i + 1] - alignEps) {
          keepLargest(passThrough, sun.stageId, c.outer + shaftClearance + shaftWall);
        }
      }
    }
  }

  const shaftRadii = new Map<number, TubeRadii>();
  for (const sun of input.sunPaths) {
    const outer = Math.max(componentOf.get(sun.stageId)?.outer ?? shaftOuterRadius, passThrough.get(sun.stageId) ?? -Infinity);
    shaftRadii.set(sun.stageId, { inner: Math.max(shaftBaseRadius, outer - shaftWall), outer });
  }

  const pairs = readCouplingPairs(input.couplings);
  const frontSet = new Set<number>();
  const backSet = new Set<number>();
  for (const { sun, ring } of pairs.sunRing) {
    const zs = input.stageZ.get(sun);
    const zr = input.stageZ.get(ring);
    if (zs === undefined || zr === undefined) continue;
    if (zr > zs + alignEps) frontSet.add(sun);
    else if (zr < zs - alignEps) backSet.add(sun);
  }

  const wideShaft = (stageId: number): TubeRadii | null => {
    const r = input.sunPitchRadius.get(stageId);
    if (r === undefined || !(r > 0)) return null;
    const own = shaftRadii.get(stageId);
    const wall = own ? own.outer - own.inner : shaftWall;
    return { inner: Math.max(0, r / 2 - wall), outer: r / 2 };
  };
  const frontRadii = new Map<number, TubeRadii>();
  const backRadii = new Map<number, TubeRadii>();
  for (const s of frontSet) {
    const r = wideShaft(s);
    if (r) frontRadii.set(s, r);
  }
  for (const s of backSet) {
    const r = wideShaft(s);
    if (r) backRadii.set(s, r);
  }

  const passingRadius = new Map<number, number>();
  for (const sun of input.sunPaths) {
    for (const c of comps) {
      if (sun.z >= c.minZ - alignEps && sun.z <= c.maxZ + alignEps) keepLargest(passingRadius, sun.stageId, c.outer);
    }
  }

  const w = input.gearThickness;
  const frontLengths = new Map<number, number>();
  const backLengths = new Map<number, number>();
  for (const { arm, sun } of pairs.carrierSun) {
    const zc = input.stageZ.get(arm);
    const zs = input.stageZ.get(sun);
    if (zc === undefined || zs === undefined || !input.sunPitchRadius.has(sun)) continue;
    if (zc > zs + alignEps) {
      const face = zs + w;
      keepLargest(frontLengths, sun, Math.max(sunFrontShaftLength, (face + zc) / 2 - face));
    } else if (zc < zs - alignEps) {
      const pegFront = zc + exportCarrierZOffset + exportPlateThickness + w;
      keepLargest(backLengths, sun, Math.max(sunShaftLength, zs - (pegFront + zs) / 2, backShaftFloor));
    }
  }

  return { components: comps, shaftRadii, frontRadii, backRadii, frontSet, backSet, passingRadius, frontLengths, backLengths };
}
