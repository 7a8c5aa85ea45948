import { describe, expect, it } from 'vitest';
import { buildExportBodies } from './bodies';
import { exportStlZip } from './exportZip';
import { joinExportBodies, worldPieces } from './joinBodies';
import type { ExportRequest } from './request';
import { sampleTrains } from './sampleTrains';
import { countShells, thinFacets } from './surfaceMending';
import type { Mesh } from 'three';

/** The joined body's own surface, as the writers read it. */
function surfaceOf(group: { children: unknown[] }) {
  const mesh = group.children[0] as Mesh;
  return { positions: mesh.geometry.getAttribute('position').array as Float64Array, triangles: mesh.geometry.index!.array as Uint32Array };
}

describe('joined bodies of a pins-only carrier over a chain of three planets', () => {
  it.each(['pin-chain', 'pin-chain-ring'])('%s: every body is one solid without facets of no area, and none is listed', async (train) => {
    const built = buildExportBodies(sampleTrains[train])!;
    const { bodies, unjoined, separate } = await joinExportBodies(built);
    expect([unjoined, separate]).toEqual([[], []]);
    for (const [i, b] of bodies.entries()) {
      if (worldPieces(built[i].group).length === 1) continue;
      const surface = surfaceOf(b.group);
      expect([countShells(surface), thinFacets(surface, 1e-5).length], b.name).toEqual([1, 0]);
    }
  }, 60_000);
});

describe('the export of a body whose pieces do not all touch', () => {
  // Planets coupled across carriers that turn apart get no sleeve: the body is two gears apart.
  const apart: ExportRequest = {
    stages: [
      { id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 3 },
      { id: 2, solarZ: 40, planetsZ: [20, 20, 20], annulusZ: 120, planetCopies: 3 },
    ],
    couplings: [{ a: 'omega_p1_1', b: 'omega_p2_1' }],
    gear: {},
  };

  it.each([
    ['en', 'These bodies are made of separate solids that do not touch: coupled_planet1_1_planet2_1 (2 solids).'],
    ['pt', 'Estes corpos são feitos de sólidos separados que não se tocam: coupled_planet1_1_planet2_1 (2 sólidos).'],
  ] as const)('writes it and names it in the alert (%s)', async (language, text) => {
    const alerts: string[] = [];
    let bytes = 0;
    await exportStlZip(apart, { download: (b) => (bytes = b.length), alert: (t) => alerts.push(t), language });
    expect(bytes).toBeGreaterThan(0);
    expect(alerts).toEqual([text]);
  }, 60_000);
});
