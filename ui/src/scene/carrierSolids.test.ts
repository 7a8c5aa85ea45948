import { BufferGeometry } from 'three';
import { describe, expect, it } from 'vitest';
import { carrierPieces, carrierShape, type CarrierShape } from '../geometry/solids/carrierShape';
import { solidOfPieces, type IndexedSolidArrays, type SolidPiece } from '../geometry/solids/roundSolids';
import {
  buildSheathGeometry,
  carrierGeometriesBefore,
  elbowBefore,
  openCylinderBefore,
  padBefore,
  rodBefore,
  type CarrierGeometriesBefore,
} from '../geometry/solids/testFixtures/carrierSolidsBefore';
import { connectorRodPieces } from '../sceneLogic/sceneConnectors';
import { padRadius, pegRadius, plateThickness } from '../geometry/viewDimensions';
import { trainScene } from './testFixtures/trainScene';

/** Triangles as nine numbers each, positions and normals side by side. */
interface Soup {
  position: number[];
  normal: number[];
}

function soupOfGeometries(geos: readonly BufferGeometry[]): Soup {
  const out: Soup = { position: [], normal: [] };
  for (const g0 of geos) {
    const g = g0.index ? g0.toNonIndexed() : g0;
    out.position.push(...g.getAttribute('position').array);
    out.normal.push(...g.getAttribute('normal').array);
  }
  return out;
}

function soupOfArrays(a: IndexedSolidArrays): Soup {
  const out: Soup = { position: [], normal: [] };
  for (const i of a.index) {
    out.position.push(a.position[3 * i], a.position[3 * i + 1], a.position[3 * i + 2]);
    out.normal.push(a.normal[3 * i], a.normal[3 * i + 1], a.normal[3 * i + 2]);
  }
  return out;
}

const sub = (p: number[], i: number, j: number) => [p[3 * i] - p[3 * j], p[3 * i + 1] - p[3 * j + 1], p[3 * i + 2] - p[3 * j + 2]];
const cross = (u: number[], v: number[]) => [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];

/** Volume (closed pieces only), area, bounds, and whether every triangle faces the way its normals say. */
function measure(s: Soup) {
  const p = s.position;
  let volume = 0;
  let area = 0;
  let againstNormals = 0;
  const lo = [Infinity, Infinity, Infinity];
  const hi = [-Infinity, -Infinity, -Infinity];
  for (let t = 0; 9 * t < p.length; t++) {
    const [a, b, c] = [3 * t, 3 * t + 1, 3 * t + 2];
    const n = cross(sub(p, b, a), sub(p, c, a));
    const len = Math.hypot(...n);
    area += len / 2;
    volume += (p[3 * a] * n[0] + p[3 * a + 1] * n[1] + p[3 * a + 2] * n[2]) / 6;
    if (len > 1e-9) {
      let dot = 0;
      for (const v of [a, b, c]) for (let k = 0; k < 3; k++) dot += (n[k] / len) * s.normal[3 * v + k];
      if (dot < 0.5) againstNormals++;
    }
    for (const v of [a, b, c])
      for (let k = 0; k < 3; k++) {
        lo[k] = Math.min(lo[k], p[3 * v + k]);
        hi[k] = Math.max(hi[k], p[3 * v + k]);
      }
  }
  return { volume, area, lo, hi, againstNormals };
}

/** Vertices (position and normal) of `a` that `b` lacks, within float rounding. */
function missingVertices(a: Soup, b: Soup): number {
  const cell = 0.01;
  const keyOf = (x: number, y: number, z: number) => `${Math.round(x / cell)},${Math.round(y / cell)},${Math.round(z / cell)}`;
  const grid = new Map<string, number[]>();
  for (let v = 0; 3 * v < b.position.length; v++) {
    const k = keyOf(b.position[3 * v], b.position[3 * v + 1], b.position[3 * v + 2]);
    const list = grid.get(k) ?? [];
    list.push(v);
    grid.set(k, list);
  }
  let missing = 0;
  for (let v = 0; 3 * v < a.position.length; v++) {
    const [x, y, z] = [a.position[3 * v], a.position[3 * v + 1], a.position[3 * v + 2]];
    const i0 = [Math.round(x / cell), Math.round(y / cell), Math.round(z / cell)];
    let found = false;
    for (let dx = -1; dx <= 1 && !found; dx++)
      for (let dy = -1; dy <= 1 && !found; dy++)
        for (let dz = -1; dz <= 1 && !found; dz++) {
          for (const w of grid.get(`${i0[0] + dx},${i0[1] + dy},${i0[2] + dz}`) ?? []) {
            const dp = Math.hypot(b.position[3 * w] - x, b.position[3 * w + 1] - y, b.position[3 * w + 2] - z);
            const dn = Math.hypot(b.normal[3 * w] - a.normal[3 * v], b.normal[3 * w + 1] - a.normal[3 * v + 1], b.normal[3 * w + 2] - a.normal[3 * v + 2]);
            if (dp <= 2e-5 && dn <= 1e-5) {
              found = true;
              break;
            }
          }
        }
    if (!found) missing++;
  }
  return missing;
}

/** Without the triangles of no area (the old rings closed each circle with one), whose normals say nothing. */
function withArea(s: Soup): Soup {
  const out: Soup = { position: [], normal: [] };
  const p = s.position;
  for (let t = 0; 9 * t < p.length; t++) {
    if (Math.hypot(...cross(sub(p, 3 * t + 1, 3 * t), sub(p, 3 * t + 2, 3 * t))) < 1e-9) continue;
    out.position.push(...p.slice(9 * t, 9 * t + 9));
    out.normal.push(...s.normal.slice(9 * t, 9 * t + 9));
  }
  return out;
}

function expectSameSurface(now: IndexedSolidArrays, then: readonly BufferGeometry[], closed = true) {
  const a = withArea(soupOfArrays(now));
  const b = withArea(soupOfGeometries(then));
  const ma = measure(a);
  const mb = measure(b);
  expect(ma.againstNormals).toBe(0);
  expect(mb.againstNormals).toBe(0);
  expect(ma.area).toBeCloseTo(mb.area, 3);
  if (closed) expect(ma.volume).toBeCloseTo(mb.volume, 3);
  for (let k = 0; k < 3; k++) {
    expect(ma.lo[k]).toBeCloseTo(mb.lo[k], 4);
    expect(ma.hi[k]).toBeCloseTo(mb.hi[k], 4);
  }
  expect(missingVertices(a, b)).toBe(0);
  expect(missingVertices(b, a)).toBe(0);
}

const trains = ['default', 'EX1', 'EX2', 'EX3', 'EX4'];

function exampleShapes(): { name: string; shape: CarrierShape }[] {
  const out: { name: string; shape: CarrierShape }[] = [];
  for (const train of trains) {
    const { geometry, plans } = trainScene(train);
    for (const plan of plans) {
      const thickness = geometry.settingsById.get(plan.stageId)!.gearVisualThickness;
      plan.carriers.forEach((c, i) => {
        const shape = carrierShape({ ...c, gearThickness: thickness });
        if (shape) out.push({ name: `${train} stage ${plan.stageId} path ${i}`, shape });
      });
    }
  }
  return out;
}

const pt = (x: number, y: number, z = 0) => ({ x, y, z });

describe('carrier solids written straight', () => {
  const shapes = [
    ...exampleShapes(),
    // A stepped chain with two orbit rings and a hub without a hole of its own.
    { name: 'stepped chain', shape: carrierShape({ anchors: [pt(0, 0, 5), pt(18, 0, 5), pt(24, 10, 5)], gearThickness: 12, holeRadius: 0.05, coreOuterRadius: 0.04 })! },
    {
      name: 'pins with bridges',
      shape: carrierShape({ anchors: [pt(0, 0, 36), pt(18, 3, 36), pt(30, -4, 36)], gearThickness: 12, pinsOnly: true, frontBridgePairs: [[1, 2]] })!,
    },
  ];

  it('cover the examples, a stepped chain and pins with bridges', () => {
    expect(shapes.filter((s) => s.shape.hub).length).toBeGreaterThan(10);
    expect(shapes.some((s) => s.shape.bridges.length > 0)).toBe(true);
    expect(shapes.some((s) => s.shape.orbitRings.length > 1)).toBe(true);
  });

  it.each(shapes.map((s) => [s.name, s.shape] as const))('of %s have the surfaces three.js built', (_name, shape) => {
    const pieces = carrierPieces([shape]);
    const before: CarrierGeometriesBefore = carrierGeometriesBefore(shape);
    for (const material of ['plate', 'orbit', 'peg'] as const) expectSameSurface(solidOfPieces(pieces[material]), before[material]);
    expectSameSurface(solidOfPieces(pieces.sheath), before.sheath, false);
  });

  it('write a piece repeated by several arm paths once', () => {
    const { geometry, plans } = trainScene('EX3');
    const plan = plans[0];
    const thickness = geometry.settingsById.get(plan.stageId)!.gearVisualThickness;
    const stage = plan.carriers.map((c) => carrierShape({ ...c, gearThickness: thickness })!);
    expect(stage.length).toBe(3);
    const one = solidOfPieces(carrierPieces(stage.slice(0, 1)).orbit);
    const all = solidOfPieces(carrierPieces(stage).orbit);
    expect(all.position).toEqual(one.position);
    // The pegs stand at each path's own planet.
    expect(solidOfPieces(carrierPieces(stage).peg).position.length).toBe(3 * solidOfPieces(carrierPieces(stage.slice(0, 1)).peg).position.length);
  });
});

describe('connector rods written straight', () => {
  it('have the surfaces of the rods, elbows and pads three.js built, on the examples', () => {
    let rods = 0;
    for (const train of trains) {
      for (const rod of trainScene(train).connectors.rods) {
        rods++;
        const pieces = connectorRodPieces(rod);
        const rodsBefore = [
          ...rod.segments.map((s) => rodBefore(s.from, s.to, pegRadius)),
          ...rod.elbows.map((at) => elbowBefore(at, pegRadius)),
        ].filter((g): g is BufferGeometry => g !== null);
        expectSameSurface(solidOfPieces(pieces.rod), rodsBefore);
        const padsBefore = rod.pads.map((at) => padBefore(at, padRadius, plateThickness)).filter((g): g is BufferGeometry => g !== null);
        expectSameSurface(solidOfPieces(pieces.pad), padsBefore);
      }
    }
    expect(rods).toBeGreaterThan(3);
  });

  it('leave out rods too short to draw and pieces without a size, as before', () => {
    const pieces: SolidPiece[] = [
      { kind: 'rod', from: pt(1, 2, 3), to: pt(1, 2, 3 + 5e-5), radius: 2 },
      { kind: 'rod', from: pt(0, 0, 0), to: pt(0, 0, 4), radius: 0 },
      { kind: 'ball', at: pt(0, 0, 0), radius: 0 },
      { kind: 'sheath', x: 0, y: 0, z: 0, radius: 3, height: 0 },
      { kind: 'wall', x: 0, y: 0, z: 0, radius: 0, height: 4, segments: 48 },
      { kind: 'wall', x: 0, y: 0, z: 0, radius: 3, height: 4, segments: 2 },
    ];
    expect(solidOfPieces(pieces).index.length).toBe(0);
  });
});

describe('bore linings, recess walls and the metallic sheath written straight', () => {
  it('have the surfaces of the open cylinders three.js built', () => {
    for (const [radius, height, segments, z] of [
      [3, 12, 48, 6],
      [17.5, 1.2, 96, 11.4],
      [0.4, 0.5, 3, -2],
    ]) {
      expectSameSurface(solidOfPieces([{ kind: 'wall', x: 0, y: 0, z, radius, height, segments }]), [openCylinderBefore(radius, height, segments, z)], false);
    }
    for (const [radius, height] of [[56.25, 14.4], [1, 3], [400, 2]]) {
      expectSameSurface(solidOfPieces([{ kind: 'sheath', x: 0, y: 0, z: 0, radius, height }]), [buildSheathGeometry(radius, height)!], false);
    }
  });
});
