// The gear and ring solids the parts draw, held to those three.js's ExtrudeGeometry built before:
// the same triangles in the same order, the same vertex positions, the same flat normals. The
// solids now share their points through an index and carry no normals (their materials shade
// them flat), so they are compared as loose triangles with the normals three.js gives those.
import { BufferAttribute, BufferGeometry } from 'three';
import { describe, expect, it } from 'vitest';
import { exampleIds } from '../editor/examples';
import { buildPartSolids, partSolidsKey, type PartSolidsRequest } from '../geometry/solids/partSolids';
import type { SolidArrays } from '../geometry/solids/extrusion';
import { flatRingBefore, partSolidsBefore as before } from '../geometry/solids/testFixtures/extrudedSolidsBefore';
import { flatRingArrays } from '../geometry/solids/tubeGeometry';
import { trainRequests } from './testFixtures/trainSolids';

const worstGap = (a: ArrayLike<number>, b: ArrayLike<number>) => {
  let worst = 0;
  for (let i = 0; i < a.length; i++) worst = Math.max(worst, Math.abs(a[i] - b[i]));
  return worst;
};

/** The solid's triangles one by one, and the flat normal of each at its corners. */
function looseTriangles(s: SolidArrays): { position: ArrayLike<number>; normal: ArrayLike<number> } {
  const indexed = new BufferGeometry();
  indexed.setAttribute('position', new BufferAttribute(s.position, 3));
  indexed.setIndex(new BufferAttribute(s.index, 1));
  const loose = indexed.toNonIndexed();
  loose.computeVertexNormals();
  return { position: loose.getAttribute('position').array, normal: loose.getAttribute('normal').array };
}

/** How the new solids differ from the old ones; all zero or within float noise when they agree. */
function differences(r: PartSolidsRequest) {
  const now = buildPartSolids(r);
  const then = before(r);
  return {
    solids: now.solids.length - then.solids.length,
    outerRadius: now.outerRadius - then.outerRadius,
    parts: now.solids.map((indexed: SolidArrays, i) => {
      const s = looseTriangles(indexed);
      const old = then.solids[i];
      const oldPos = old.getAttribute('position').array;
      const oldNormal = old.getAttribute('normal')?.array ?? new Float32Array(0);
      return {
        vertices: s.position.length - oldPos.length,
        groups: JSON.stringify(indexed.groups) === JSON.stringify(old.groups.flatMap((g) => [g.start, g.count, g.materialIndex])),
        // Relative to a tooth's size, the module.
        position: s.position.length === oldPos.length ? worstGap(s.position, oldPos) / r.moduleMm : Infinity,
        normal: s.normal.length === oldNormal.length ? worstGap(s.normal, oldNormal) : Infinity,
      };
    }),
  };
}

function expectSame(requests: PartSolidsRequest[]) {
  const seen = new Set<string>();
  const failures: string[] = [];
  for (const r of requests) {
    const key = partSolidsKey(r);
    if (seen.has(key)) continue;
    seen.add(key);
    const d = differences(r);
    const bad =
      d.solids !== 0 ||
      d.outerRadius !== 0 ||
      d.parts.some((p) => p.vertices !== 0 || !p.groups || !(p.position <= 1e-9) || !(p.normal <= 1e-6));
    if (bad) failures.push(`${key}: ${JSON.stringify(d)}`);
  }
  expect(failures).toEqual([]);
  return seen.size;
}


const deg = (d: number) => (d * Math.PI) / 180;

describe('gear and ring solids', () => {
  it.each(['default', ...exampleIds])(
    'of %s are those the extrusion built before',
    (train) => {
      const requests = trainRequests(train);
      expect(requests.length).toBeGreaterThan(1);
      expectSame(requests);
    },
    120_000,
  );

  // Pressure angle, helix angle and backlash: both helix signs, with and without backlash.
  const profiles = [
    [14.5, -20, 0],
    [20, 0, 0.15],
    [25, 15, 0],
    [25, -8, 0.15],
  ] as const;
  // The builds of the extrusion are slow on a busy machine; this is no timing.
  it.each([12, 31, 64])(
    'are those the extrusion built before for %i teeth over pressure angles, helices of both signs and backlash',
    (teeth) => {
      const requests: PartSolidsRequest[] = profiles.flatMap(([pressure, helix, backlash]): PartSolidsRequest[] => [
        {
          kind: 'gear',
          teeth,
          moduleMm: 1.5,
          pressureAngleRad: deg(pressure),
          extrudeDepth: 10,
          boreMm: teeth > 20 ? 4 : 0,
          helixAngleRad: deg(helix),
          backlash,
          undercut: teeth < 20,
          K: 1,
          recess: teeth > 20 ? { capDepthMm: 1.2, innerEdgeMm: 6, outerEdgeMm: teeth * 0.55 } : null,
        },
        {
          kind: 'ring',
          teeth: teeth * 2,
          moduleMm: 1.5,
          pressureAngleRad: deg(pressure),
          extrudeDepth: 8,
          backlash,
          ringThickness: 4,
          wideTipFillets: teeth === 31,
          K: 1,
          helixAngleRad: deg(-helix),
        },
      ]);
      expect(expectSame(requests)).toBe(requests.length);
    },
    120_000,
  );

  it('are empty for inputs that give no outline, as before', () => {
    const bad: PartSolidsRequest[] = [
      { kind: 'gear', teeth: Number.NaN, moduleMm: 1, pressureAngleRad: deg(20), extrudeDepth: 10, boreMm: 0, helixAngleRad: 0, backlash: 0, undercut: false, K: 1, recess: null },
      { kind: 'ring', teeth: 48, moduleMm: 1, pressureAngleRad: deg(20), extrudeDepth: 0, backlash: 0, ringThickness: 5, wideTipFillets: false, K: 1, helixAngleRad: 0.2 },
    ];
    for (const r of bad) expect(buildPartSolids(r).solids.map((s) => s.position.length)).toEqual([0]);
    expectSame(bad);
  });

  it('of tubes and carrier rings are those the extrusion built before', () => {
    for (const [inner, outer, depth, curve, z] of [
      [2, 3.5, 12, 48, -4],
      [0, 3, 0.8, 96, 0.4],
      [5, 4, 2, 48, 1],
      [10.25, 11.5, 1.6, 96, -0.8],
    ]) {
      const now = looseTriangles(flatRingArrays(inner, outer, depth, curve, z));
      const then = flatRingBefore(inner, outer, depth, curve, z);
      const pos = then.getAttribute('position').array;
      const normal = then.getAttribute('normal').array;
      expect([now.position.length, now.normal.length]).toEqual([pos.length, normal.length]);
      expect(worstGap(now.position, pos)).toBe(0);
      expect(worstGap(now.normal, normal)).toBeLessThanOrEqual(1e-6);
    }
  });
});
