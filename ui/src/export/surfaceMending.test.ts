import { describe, expect, it } from 'vitest';
import { enclosedVolume } from '../../tests/export/rayVolume';
import { countShells, mendThinFacets, thinFacets, type IndexedSurface } from './surfaceMending';

// A tetrahedron 0-1-2-3 whose face 1-2-3 is split at 4, a point 1e-9 outside the middle of edge 1-2:
// the facet 1-2-4 has no area to a reader, as the union's cut leaves them.
const tetrahedron = [0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1];
const capped: IndexedSurface = {
  positions: new Float64Array([...tetrahedron, 0.5, 0.5, 1e-9]),
  triangles: new Uint32Array([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 4, 3, 4, 2, 3, 1, 2, 4]),
};

/** Edges not used exactly once each way. */
function openEdges(s: IndexedSurface): number {
  const directed = new Map<string, number>();
  const t = s.triangles;
  for (let k = 0; k < t.length; k++) {
    const e = `${t[k]},${t[k % 3 === 2 ? k - 2 : k + 1]}`;
    directed.set(e, (directed.get(e) ?? 0) + 1);
  }
  let bad = 0;
  for (const [e, n] of directed) {
    const [u, v] = e.split(',');
    if (n !== 1 || directed.get(`${v},${u}`) !== 1) bad++;
  }
  return bad;
}

const corners = (s: IndexedSurface) => Float64Array.from([...s.triangles].flatMap((v) => [...s.positions.subarray(3 * v, 3 * v + 3)]));

describe('mendThinFacets', () => {
  it('flips a facet whose corner lies on its longest edge into its neighbour, keeping the surface closed and its volume', () => {
    expect(thinFacets(capped, 1e-5)).toEqual([5]);
    const mended = mendThinFacets(capped, 1e-5, 1e-3)!;
    expect(mended).not.toBeNull();
    expect(thinFacets(mended, 1e-5)).toEqual([]);
    expect(openEdges(mended)).toBe(0);
    expect(mended.triangles).toHaveLength(capped.triangles.length);
    // The surface moves by the facet's thickness at most.
    expect(enclosedVolume(corners(mended))).toBeCloseTo(enclosedVolume(corners(capped)), 8);
  });

  it('leaves a surface without thin facets as it is', () => {
    const plain = { positions: new Float64Array(tetrahedron), triangles: new Uint32Array([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]) };
    expect(mendThinFacets(plain, 1e-5, 1e-3)).toBe(plain);
  });

  it('gives up rather than move a point further than it may', () => {
    // Corner 4 lies 1e-9 from edge 1-2 but far from both ends, and no flip can lose the facet
    // when the neighbour across that edge is missing from a surface torn open there.
    const torn = { ...capped, triangles: capped.triangles.slice(3) };
    expect(mendThinFacets(torn, 1e-5, 1e-3)).toBeNull();
  });
});

describe('countShells', () => {
  it('counts the separate closed surfaces of a body', () => {
    const one = { positions: new Float64Array(tetrahedron), triangles: new Uint32Array([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]) };
    const moved = tetrahedron.map((x, i) => (i % 3 === 0 ? x + 5 : x));
    const two = {
      positions: new Float64Array([...tetrahedron, ...moved]),
      triangles: new Uint32Array([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3, 4, 6, 5, 4, 5, 7, 4, 7, 6, 5, 6, 7]),
    };
    expect([countShells(one), countShells(two)]).toEqual([1, 2]);
  });
});
