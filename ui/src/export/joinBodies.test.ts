import { BoxGeometry, BufferAttribute, BufferGeometry, Group, Mesh } from 'three';
import { describe, expect, it, vi } from 'vitest';
import { boundsGrid, enclosedVolume, unionRayVolume } from '../../tests/export/rayVolume';
import { buildExportBodies } from './bodies';
import { joinExportBodies, worldPieces } from './joinBodies';
import { joinPieces, loadManifold, type JoinedSurface } from './joinPieces';
import { collapseShortEdges } from './surfaceMending';
import { sampleTrains } from './sampleTrains';

/** A box from its lower corner, as a group's mesh would hold it. */
function box(x: number, y: number, z: number, sx: number, sy: number, sz: number): Mesh {
  const mesh = new Mesh(new BoxGeometry(sx, sy, sz));
  mesh.position.set(x + sx / 2, y + sy / 2, z + sz / 2);
  return mesh;
}

function body(name: string, ...meshes: Mesh[]): { name: string; group: Group } {
  const group = new Group();
  for (const m of meshes) group.add(m);
  group.updateMatrixWorld(true);
  return { name, group };
}

/** Corners of the surface's triangles, nine numbers each. */
function corners(s: JoinedSurface): Float64Array {
  const out = new Float64Array(3 * s.triangles.length);
  s.triangles.forEach((v, k) => out.set(s.positions.subarray(3 * v, 3 * v + 3), 3 * k));
  return out;
}

/** Edge-connected shells, and edges not used once each way, over the surface's own vertices. */
function topology(s: JoinedSurface): { shells: number; badEdges: number } {
  const t = s.triangles;
  const count = s.positions.length / 3;
  const directed = new Map<number, number>();
  const faceOf = new Map<number, number[]>();
  for (let k = 0; k < t.length; k++) {
    const a = t[k];
    const b = t[k % 3 === 2 ? k - 2 : k + 1];
    directed.set(a * count + b, (directed.get(a * count + b) ?? 0) + 1);
    const key = Math.min(a, b) * count + Math.max(a, b);
    faceOf.set(key, [...(faceOf.get(key) ?? []), Math.floor(k / 3)]);
  }
  let badEdges = 0;
  for (const [e, n] of directed) if (n !== 1 || directed.get((e % count) * count + Math.floor(e / count)) !== 1) badEdges++;
  const parent = Array.from({ length: t.length / 3 }, (_, i) => i);
  const root = (i: number): number => (parent[i] === i ? i : (parent[i] = root(parent[i])));
  for (const faces of faceOf.values()) for (const f of faces.slice(1)) parent[root(f)] = root(faces[0]);
  return { shells: new Set(parent.map((_, i) => root(i))).size, badEdges };
}

/** The smallest distance between two different vertices the triangles use. */
function closestVertices(s: JoinedSurface): number {
  const used = [...new Set(s.triangles)];
  const p = s.positions;
  const cell = 1e-4;
  const grid = new Map<string, number[]>();
  const keyOf = (v: number, d = [0, 0, 0]) => [0, 1, 2].map((c) => Math.floor(p[3 * v + c] / cell) + d[c]).join();
  for (const v of used) grid.set(keyOf(v), [...(grid.get(keyOf(v)) ?? []), v]);
  let best = Infinity;
  const steps = [-1, 0, 1];
  for (const v of used) {
    for (const dx of steps) for (const dy of steps) for (const dz of steps) {
      for (const w of grid.get(keyOf(v, [dx, dy, dz])) ?? []) {
        if (w <= v) continue;
        best = Math.min(best, Math.hypot(p[3 * v] - p[3 * w], p[3 * v + 1] - p[3 * w + 1], p[3 * v + 2] - p[3 * w + 2]));
      }
    }
  }
  return best;
}

describe('joinPieces', () => {
  it('joins pieces that meet face to face, overlap or miss by rounding into one closed shell of their union', async () => {
    const wasm = await loadManifold();
    const cases: [string, Mesh[], number][] = [
      // A shaft ending where the next begins: today's four-faced edges.
      ['end to end', [box(0, 0, 0, 2, 2, 2), box(0, 0, 2, 2, 2, 3)], 20],
      ['overlapping', [box(0, 0, 0, 2, 2, 2), box(1, 1, 1, 2, 2, 2)], 15],
      ['a pin 5e-15 mm off a rod', [box(0, 0, 0, 1, 1, 1), box(0, 0, 1 + 5e-15, 1, 1, 1)], 2],
      ['three in a row through one another', [box(0, 0, 0, 4, 1, 1), box(1, -1, 0, 1, 3, 1), box(2.5, 0, -1, 1, 1, 3)], 4 + 2 + 2],
    ];
    for (const [label, meshes, volume] of cases) {
      const b = body(label, ...meshes);
      const result = joinPieces(wasm, worldPieces(b.group));
      expect(result.ok, label).toBe(true);
      if (!result.ok) continue;
      expect(topology(result.surface), label).toEqual({ shells: 1, badEdges: 0 });
      expect(enclosedVolume(corners(result.surface)), label).toBeCloseTo(volume, 9);
      expect(closestVertices(result.surface), label).toBeGreaterThan(1e-5);
    }
  });

  it('gives back the corners the union leaves alone at full precision', async () => {
    const wasm = await loadManifold();
    // 0.1 and 0.3 are no single-precision numbers: the library alone would return them rounded.
    const b = body('shaft', box(0.1, 0.1, 0.1, 0.3, 0.3, 0.3), box(0.1, 0.1, 0.4, 0.3, 0.3, 0.7));
    const wanted = new Set(worldPieces(b.group).flatMap((c) => [...c]));
    const result = joinPieces(wasm, worldPieces(b.group));
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const used = new Set([...result.surface.triangles].flatMap((v) => [...result.surface.positions.subarray(3 * v, 3 * v + 3)]));
    for (const x of used) expect(wanted.has(x), `${x}`).toBe(true);
    expect([...used].some((x) => Math.fround(x) !== x)).toBe(true);
  });

  it('refuses a piece that is not a closed surface, naming it', async () => {
    const wasm = await loadManifold();
    // A box without its last face.
    const whole = new BoxGeometry(1, 1, 1).toNonIndexed().getAttribute('position').array as Float32Array;
    const torn = new BufferGeometry();
    torn.setAttribute('position', new BufferAttribute(whole.slice(0, whole.length - 18), 3));
    const result = joinPieces(wasm, worldPieces(body('torn', box(0, 0, -1, 1, 1, 1), new Mesh(torn)).group));
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.failure.piece).toBe(1);
  });
});

describe('collapseShortEdges', () => {
  // A tetrahedron 0-1-2-3 whose edge 0-1 is split at 4, 1e-7 from 0: a sliver edge 0-4.
  const positions = new Float64Array([0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1e-7, 0, 0]);
  const tetrahedron = new Uint32Array([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]);
  const splitAt4 = new Uint32Array([0, 2, 4, 4, 2, 1, 0, 4, 3, 4, 1, 3, 0, 3, 2, 1, 2, 3]);

  it("collapses the short edge onto the end the pieces had, dropping its triangles, and keeps the surface closed", () => {
    expect(topology({ positions, triangles: splitAt4 })).toEqual({ shells: 1, badEdges: 0 });
    // 0 was made by the union, 4 came from a piece: 4 stays.
    const out = collapseShortEdges({ positions, triangles: splitAt4 }, 1e-5, new Uint8Array([0, 1, 1, 1, 1]));
    expect(out && topology(out)).toEqual({ shells: 1, badEdges: 0 });
    expect([...new Set(out!.triangles)].sort()).toEqual([1, 2, 3, 4]);
    expect(out!.triangles).toHaveLength(12);
    const plain = { positions, triangles: tetrahedron };
    expect(collapseShortEdges(plain, 1e-5)).toBe(plain);
  });
});

describe('joinExportBodies', () => {
  it('leaves a body of one piece as built and joins the others, in body order', async () => {
    const single = body('planet1_1', box(0, 0, 0, 1, 1, 1));
    const pair = body('coupled_sun1_sun2', box(0, 0, 0, 1, 1, 1), box(0, 0, 1, 1, 1, 1));
    const { bodies, unjoined } = await joinExportBodies([single, pair]);
    expect(bodies.map((b) => b.name)).toEqual(['planet1_1', 'coupled_sun1_sun2']);
    expect(bodies[0]).toBe(single);
    expect(worldPieces(bodies[1].group)).toHaveLength(1);
    expect(unjoined).toEqual([]);
  });

  it('keeps a sun\'s tip diameter and face width to the last digit when its shaft is joined to it', async () => {
    const built = buildExportBodies(sampleTrains['sun-to-carrier'])!;
    const sun = built.find((b) => b.name === 'sun2')!;
    const [gear, shaft] = worldPieces(sun.group);
    expect(shaft).toBeDefined();
    const extent = (c: ArrayLike<number>) => {
      let tip = 0;
      let zMin = Infinity;
      let zMax = -Infinity;
      for (let i = 0; i < c.length; i += 3) {
        tip = Math.max(tip, Math.hypot(c[i], c[i + 1]));
        zMin = Math.min(zMin, c[i + 2]);
        zMax = Math.max(zMax, c[i + 2]);
      }
      return { tip, zMin, zMax };
    };
    const { bodies } = await joinExportBodies([sun]);
    const [joined] = worldPieces(bodies[0].group);
    const before = extent(gear);
    const after = extent(joined);
    expect(after.tip).toBe(before.tip);
    // The gear's face away from the shaft, and the shaft's far end.
    expect(after.zMax).toBe(before.zMax);
    expect(after.zMin).toBe(extent(shaft).zMin);
  }, 30_000);

  it('joins every body of a four-stage train with every kind of coupling into one shell holding its pieces\' union', async () => {
    const built = buildExportBodies(sampleTrains['every-coupling'])!;
    const { bodies, unjoined } = await joinExportBodies(built);
    expect(unjoined).toEqual([]);
    for (const [i, b] of bodies.entries()) {
      const pieces = worldPieces(built[i].group);
      if (pieces.length === 1) continue;
      const [surface] = worldPieces(b.group);
      const mesh = b.group.children[0] as Mesh;
      const joined: JoinedSurface = {
        positions: mesh.geometry.getAttribute('position').array as Float64Array,
        triangles: mesh.geometry.index!.array as Uint32Array,
      };
      expect(topology(joined), b.name).toEqual({ shells: 1, badEdges: 0 });
      expect(closestVertices(joined), b.name).toBeGreaterThan(1e-6);
      const grid = boundsGrid(pieces, 300);
      expect(unionRayVolume([surface], grid) / unionRayVolume(pieces, grid), b.name).toBeCloseTo(1, 5);
    }
  }, 60_000);
});

describe('the export when the solid library is missing', () => {
  it('still writes every body, and names the ones left as pieces', async () => {
    vi.resetModules();
    vi.doMock('./joinPieces', async (original) => ({
      ...(await original<typeof import('./joinPieces')>()),
      loadManifold: () => Promise.reject(new Error('no WebAssembly')),
    }));
    const { exportStlZip } = await import('./exportZip');
    const alerts: string[] = [];
    let bytes = 0;
    await exportStlZip(
      { stages: [{ id: 1, solarZ: 40, planetsZ: [20], annulusZ: 80, planetCopies: 1 }], couplings: [], gear: {} },
      { download: (b) => (bytes = b.length), alert: (t) => alerts.push(t), language: 'en' },
    );
    vi.doUnmock('./joinPieces');
    expect(bytes).toBeGreaterThan(0);
    expect(alerts).toEqual(['These bodies could not be joined into one solid each and were written as their pieces side by side: sun1, arm1.']);
  }, 30_000);
});
