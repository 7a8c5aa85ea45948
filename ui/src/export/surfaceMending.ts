// What the union leaves that a reader of the file would stumble on, mended on the joined surface:
// edges far shorter than a reader's point merging, and facets so thin that a CAD program takes them
// for lines. And the count of separate shells, which no mending joins.

/** A closed surface: x, y, z per vertex, three vertex indices per triangle. */
export interface IndexedSurface {
  positions: Float64Array;
  triangles: Uint32Array;
}

/** Closed and consistently wound: every edge once each way. */
function isClosed(triangles: ArrayLike<number>, count: number): boolean {
  const edges = new Map<number, number>();
  const key = (u: number, v: number) => u * count + v;
  for (let k = 0; k < triangles.length; k++) {
    const e = key(triangles[k], triangles[k % 3 === 2 ? k - 2 : k + 1]);
    edges.set(e, (edges.get(e) ?? 0) + 1);
  }
  for (const [e, n] of edges) {
    const u = Math.floor(e / count);
    if (n !== 1 || edges.get(key(e - u * count, u)) !== 1) return false;
  }
  return true;
}

/** Each listed edge collapsed onto one of its ends, an end the pieces had where there is one. */
function collapseEdges(surface: IndexedSurface, edges: readonly (readonly [number, number])[], keep?: Uint8Array): IndexedSurface | null {
  const { positions: p, triangles: t } = surface;
  const count = p.length / 3;
  const parent = new Int32Array(count).map((_, i) => i);
  const root = (i: number): number => {
    while (parent[i] !== i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (const [a, b] of edges) {
    const ra = root(a);
    const rb = root(b);
    if (ra === rb) continue;
    const aStays = keep ? keep[ra] > keep[rb] || (keep[ra] === keep[rb] && ra < rb) : ra < rb;
    if (aStays) parent[rb] = ra;
    else parent[ra] = rb;
  }
  const kept: number[] = [];
  for (let k = 0; k + 2 < t.length; k += 3) {
    const a = root(t[k]);
    const b = root(t[k + 1]);
    const c = root(t[k + 2]);
    if (a !== b && b !== c && c !== a) kept.push(a, b, c);
  }
  return isClosed(kept, count) ? { positions: p, triangles: new Uint32Array(kept) } : null;
}

/**
 * Where pieces meet at rounding distance the union keeps edges far shorter than any reader's point
 * merging (the library holds on to edges between faces that are not coplanar), and a reader would
 * fold their triangles flat. Each such edge is collapsed onto one of its ends, an end the pieces
 * had where there is one. Null when that would leave the surface open or folded.
 */
export function collapseShortEdges(surface: IndexedSurface, distance: number, keep?: Uint8Array): IndexedSurface | null {
  const { positions: p, triangles: t } = surface;
  const limit = distance * distance;
  const short: [number, number][] = [];
  for (let k = 0; k < t.length; k++) {
    const a = t[k];
    const b = t[k % 3 === 2 ? k - 2 : k + 1];
    if (a < b && squaredDistance(p, a, b) < limit) short.push([a, b]);
  }
  return short.length === 0 ? surface : collapseEdges(surface, short, keep);
}

function squaredDistance(p: Float64Array, u: number, v: number): number {
  return (p[3 * v] - p[3 * u]) ** 2 + (p[3 * v + 1] - p[3 * u + 1]) ** 2 + (p[3 * v + 2] - p[3 * u + 2]) ** 2;
}

/**
 * The longest edge of triangle f (0, 1 or 2: from corner i to the next), the distance of the
 * opposite corner from that edge's line (the facet's thickness) and its shortest edge.
 */
function facetSpan(p: Float64Array, t: Uint32Array, f: number): { edge: number; height: number; shortest: number } {
  let edge = 0;
  let longest = -1;
  let shortest = Infinity;
  for (let i = 0; i < 3; i++) {
    const d = squaredDistance(p, t[3 * f + i], t[3 * f + ((i + 1) % 3)]);
    if (d > longest) {
      longest = d;
      edge = i;
    }
    shortest = Math.min(shortest, d);
  }
  const a = t[3 * f + edge];
  const b = t[3 * f + ((edge + 1) % 3)];
  const c = t[3 * f + ((edge + 2) % 3)];
  const ux = p[3 * b] - p[3 * a];
  const uy = p[3 * b + 1] - p[3 * a + 1];
  const uz = p[3 * b + 2] - p[3 * a + 2];
  const vx = p[3 * c] - p[3 * a];
  const vy = p[3 * c + 1] - p[3 * a + 1];
  const vz = p[3 * c + 2] - p[3 * a + 2];
  const cross = Math.hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
  return { edge, height: longest > 0 ? cross / Math.sqrt(longest) : 0, shortest: Math.sqrt(shortest) };
}

/** The triangles thinner than `thickness` (see facetSpan). */
export function thinFacets(surface: IndexedSurface, thickness: number): number[] {
  const out: number[] = [];
  for (let f = 0; f < surface.triangles.length / 3; f++) {
    if (facetSpan(surface.positions, surface.triangles, f).height < thickness) out.push(f);
  }
  return out;
}

/** Thickness of the triangle (a, b, c) alone. */
function heightOf(p: Float64Array, a: number, b: number, c: number): number {
  return facetSpan(p, Uint32Array.of(a, b, c), 0).height;
}

/**
 * A thin facet whose third corner lies inside its longest edge has that edge flipped with the
 * facet beyond it, which then splits that neighbour at the corner instead. A flip is made only when
 * it leaves the pair thicker than it found it, so no two facets trade thinness back and forth.
 */
function flipThinFacets(surface: IndexedSurface, thickness: number): IndexedSurface {
  const p = surface.positions;
  const count = p.length / 3;
  const queue = thinFacets(surface, thickness);
  if (queue.length === 0) return surface;
  const t = Uint32Array.from(surface.triangles);
  const key = (u: number, v: number) => u * count + v;
  // The corner slot each directed edge starts from.
  const slotOf = new Map<number, number>();
  const setFace = (f: number, a: number, b: number, c: number) => {
    t[3 * f] = a;
    t[3 * f + 1] = b;
    t[3 * f + 2] = c;
    slotOf.set(key(a, b), 3 * f);
    slotOf.set(key(b, c), 3 * f + 1);
    slotOf.set(key(c, a), 3 * f + 2);
  };
  for (let f = 0; f < t.length / 3; f++) setFace(f, t[3 * f], t[3 * f + 1], t[3 * f + 2]);

  while (queue.length > 0) {
    const f = queue.pop() as number;
    const { edge, height } = facetSpan(p, t, f);
    if (height >= thickness) continue;
    const a = t[3 * f + edge];
    const b = t[3 * f + ((edge + 1) % 3)];
    const c = t[3 * f + ((edge + 2) % 3)];
    const across = slotOf.get(key(b, a));
    if (across === undefined) continue;
    const g = Math.floor(across / 3);
    const d = t[3 * g + ((across + 2) % 3)];
    if (d === c || slotOf.has(key(c, d)) || slotOf.has(key(d, c))) continue;
    const before = Math.min(height, heightOf(p, b, a, d));
    if (!(Math.min(heightOf(p, a, d, c), heightOf(p, d, b, c)) > before)) continue;
    for (const [u, v] of [[a, b], [b, c], [c, a], [b, a], [a, d], [d, b]]) slotOf.delete(key(u, v));
    setFace(f, a, d, c);
    setFace(g, d, b, c);
    queue.push(f, g);
  }
  return { positions: p, triangles: t };
}

/**
 * Where the union cuts a facet along a line that nearly passes through a corner, it leaves a facet
 * so thin that a CAD program reads it as a self-intersecting wire of no area. Such facets are
 * flipped away where their neighbour allows, and otherwise lose their shortest edge, an end of
 * the pieces kept where there is one; no point moves by more than `longestCollapse`. Null when
 * a thin facet remains, or the surface would no longer be closed.
 */
export function mendThinFacets(surface: IndexedSurface, thickness: number, longestCollapse: number, keep?: Uint8Array): IndexedSurface | null {
  let current = surface;
  // Each round leaves fewer thin facets; a few are all that real unions need.
  for (let round = 0; round < 8; round++) {
    current = flipThinFacets(current, thickness);
    const thin = thinFacets(current, thickness);
    if (thin.length === 0) return current;
    const needles: [number, number][] = [];
    for (const f of thin) {
      const t = current.triangles;
      let best: [number, number] = [t[3 * f], t[3 * f + 1]];
      for (let i = 1; i < 3; i++) {
        const edge: [number, number] = [t[3 * f + i], t[3 * f + ((i + 1) % 3)]];
        if (squaredDistance(current.positions, ...edge) < squaredDistance(current.positions, ...best)) best = edge;
      }
      if (Math.sqrt(squaredDistance(current.positions, ...best)) > longestCollapse) return null;
      needles.push(best);
    }
    const collapsed = collapseEdges(current, needles, keep);
    if (!collapsed) return null;
    current = collapsed;
  }
  return null;
}

/** Separate closed shells of the surface: triangles joined through shared vertices. */
export function countShells(surface: IndexedSurface): number {
  const t = surface.triangles;
  const parent = new Int32Array(surface.positions.length / 3).map((_, i) => i);
  const root = (i: number): number => {
    while (parent[i] !== i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const used = new Uint8Array(parent.length);
  for (let k = 0; k + 2 < t.length; k += 3) {
    const a = root(t[k]);
    used[t[k]] = used[t[k + 1]] = used[t[k + 2]] = 1;
    for (const v of [t[k + 1], t[k + 2]]) {
      const r = root(v);
      if (r !== a) parent[r] = a;
    }
  }
  let shells = 0;
  for (let v = 0; v < parent.length; v++) if (used[v] && root(v) === v) shells++;
  return shells;
}
