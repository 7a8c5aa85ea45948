// The gear and ring solids the parts draw, held to those three.js's ExtrudeGeometry built before:
// the same walls triangle for triangle (positions and flat normals), and caps that tile the same
// region from the same points, facing the same way, closing the solid with the walls; the same
// bounds and volume. The solids share their points through an index and carry no normals (their
// materials shade them flat), so they are compared as loose triangles with the normals three.js
// gives those.
import { ShapeUtils } from 'three';
import { describe, expect, it, vi } from 'vitest';
import { exampleIds } from '../editor/examples';
import { forgetKept } from '../geometry/solids/extrusion';
import { buildPartSolids, partSolidsKey, type PartSolidsRequest } from '../geometry/solids/partSolids';
import { flatRingBefore, partSolidsBefore as before } from '../geometry/solids/testFixtures/extrudedSolidsBefore';
import { surfaceFaults } from '../geometry/solids/testFixtures/surfaceFaults';
import { flatRingArrays } from '../geometry/solids/tubeGeometry';
import { trainRequests } from './testFixtures/trainSolids';

/** How the new solids differ from the old ones: nothing when they show the same surfaces. */
function differences(r: PartSolidsRequest): string[] {
  const now = buildPartSolids(r);
  const then = before(r);
  if (now.solids.length !== then.solids.length) return [`${now.solids.length} solids against ${then.solids.length} before`];
  const faults = now.solids.flatMap((s, i) => surfaceFaults(s, then.solids[i], r.moduleMm).map((f) => `solid ${i}: ${f}`));
  if (now.outerRadius !== then.outerRadius) faults.push(`outer radius ${now.outerRadius} against ${then.outerRadius} before`);
  return faults;
}

function expectSame(requests: PartSolidsRequest[]) {
  const seen = new Set<string>();
  const failures: string[] = [];
  for (const r of requests) {
    const key = partSolidsKey(r);
    if (seen.has(key)) continue;
    seen.add(key);
    const d = differences(r);
    if (d.length > 0) failures.push(`${key}: ${d.join('; ')}`);
  }
  expect(failures).toEqual([]);
  return seen.size;
}

const deg = (d: number) => (d * Math.PI) / 180;

// Pressure angle, helix angle and backlash: both helix signs, with and without backlash.
const profiles = [
  [14.5, -20, 0],
  [20, 0, 0.15],
  [25, 15, 0],
  [25, -8, 0.15],
] as const;

const grid = (teeth: number): PartSolidsRequest[] =>
  profiles.flatMap(([pressure, helix, backlash]): PartSolidsRequest[] => [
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

  // The builds of the extrusion are slow on a busy machine; this is no timing.
  it.each([12, 31, 64])(
    'are those the extrusion built before for %i teeth over pressure angles, helices of both signs and backlash',
    (teeth) => {
      const requests = grid(teeth);
      expect(expectSame(requests)).toBe(requests.length);
    },
    120_000,
  );

  // Where the fast triangulation of the caps is at its edges, or leaves a cap to three.js's.
  it('are those the extrusion built before for bores just under the root, undercut, few and many teeth and thin rings', () => {
    const gear = (teeth: number, boreMm: number, undercut = false): PartSolidsRequest => ({
      kind: 'gear',
      teeth,
      moduleMm: 2,
      pressureAngleRad: deg(20),
      extrudeDepth: 6,
      boreMm,
      helixAngleRad: deg(12),
      backlash: 0,
      undercut,
      K: 1,
      recess: teeth >= 12 ? { capDepthMm: 1, innerEdgeMm: teeth / 4, outerEdgeMm: teeth * 2 } : null,
    });
    const ring = (teeth: number, ringThickness: number): PartSolidsRequest => ({
      kind: 'ring',
      teeth,
      moduleMm: 1,
      pressureAngleRad: deg(20),
      extrudeDepth: 5,
      backlash: 0,
      ringThickness,
      wideTipFillets: false,
      K: 1,
      helixAngleRad: 0,
    });
    const requests = [gear(12, 100), gear(6, 100), gear(3, 100), gear(3, 0), gear(9, 0.5, true), gear(300, 20), ring(60, 0.01), ring(3, 2), ring(400, 1)];
    expect(expectSame(requests)).toBe(requests.length);
  }, 120_000);

  it('take the fast triangulation for the caps of every example and the counts above', () => {
    const general = vi.spyOn(ShapeUtils, 'triangulateShape');
    forgetKept();
    for (const train of ['default', ...exampleIds]) for (const r of trainRequests(train)) buildPartSolids(r);
    for (const teeth of [12, 31, 64]) for (const r of grid(teeth)) buildPartSolids(r);
    expect(general).not.toHaveBeenCalled();
    general.mockRestore();
  });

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
      expect(surfaceFaults(flatRingArrays(inner, outer, depth, curve, z), flatRingBefore(inner, outer, depth, curve, z), 1)).toEqual([]);
    }
  });
});
