// One body's pieces (each a closed mesh) as one closed surface: the pieces are welded into indexed
// meshes and joined by manifold-3d's union. manifold-3d is WebAssembly and loads on the first join.

import type { Manifold, ManifoldToplevel } from 'manifold-3d';
import { collapseShortEdges, countShells, mendThinFacets, type IndexedSurface } from './surfaceMending';

/** Triangle corners in world coordinates, nine numbers per triangle. */
export type PieceTriangles = Float64Array;

/** Three vertex indices per triangle, counter-clockwise seen from outside. */
export type JoinedSurface = IndexedSurface;

/** Why a body's pieces could not be joined: a piece that is no closed surface, or a failed union. */
export interface JoinFailure {
  piece: number | null;
  reason: string;
}

/** A surface of several shells is still a good union: its pieces do not all touch. */
export type JoinResult = { ok: true; surface: JoinedSurface; shells: number } | { ok: false; failure: JoinFailure };

/** Millimetres: ten times the distance below which readers take two points for one (and the DXF's last digit). */
export const joinTolerance = 1e-5;

/** Millimetres: the longest edge that mending a thin facet may collapse. */
const needleLength = 100 * joinTolerance;

let loading: Promise<ManifoldToplevel> | null = null;

/** The library, fetched and compiled once per page; a failed load is tried again next time. */
export function loadManifold(): Promise<ManifoldToplevel> {
  loading ??= import('manifold-3d')
    .then(async ({ default: start }) => {
      const wasm = await start();
      wasm.setup();
      return wasm;
    })
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}

// Points of one body that round to the same single-precision point are one vertex: that is all the
// library sees, and it welds pieces whose faces meet to within rounding (pins 5e-15 mm off a rod).
const f32 = new Float32Array(3);
const f32Bits = new Uint32Array(f32.buffer);

/** Open addressing on the three single-precision bit patterns; far faster than string keys. */
class VertexTable {
  private slots = new Int32Array(1 << 12).fill(-1);
  private bits: Uint32Array = new Uint32Array(3 * 1024);
  /** The first full-precision position seen for each vertex. */
  exact: Float64Array = new Float64Array(3 * 1024);
  single: Float32Array = new Float32Array(3 * 1024);
  count = 0;

  private slotOf(b0: number, b1: number, b2: number): number {
    const mask = this.slots.length - 1;
    let h = Math.imul(b0, 0x9e3779b1) ^ Math.imul(b1 ^ (b1 >>> 15), 0x85ebca77) ^ Math.imul(b2 ^ (b2 >>> 13), 0xc2b2ae3d);
    h = (h ^ (h >>> 16)) & mask;
    for (;;) {
      const v = this.slots[h];
      if (v < 0 || (this.bits[3 * v] === b0 && this.bits[3 * v + 1] === b1 && this.bits[3 * v + 2] === b2)) return h;
      h = (h + 1) & mask;
    }
  }

  /** The vertex at this point's single-precision position, or -1. */
  find(x: number, y: number, z: number): number {
    f32[0] = x;
    f32[1] = y;
    f32[2] = z;
    return this.slots[this.slotOf(f32Bits[0], f32Bits[1], f32Bits[2])];
  }

  add(x: number, y: number, z: number): number {
    f32[0] = x;
    f32[1] = y;
    f32[2] = z;
    const slot = this.slotOf(f32Bits[0], f32Bits[1], f32Bits[2]);
    const known = this.slots[slot];
    if (known >= 0) return known;
    const i = this.count++;
    if (3 * this.count > this.bits.length) this.grow();
    this.bits.set(f32Bits, 3 * i);
    this.single.set(f32, 3 * i);
    this.exact[3 * i] = x;
    this.exact[3 * i + 1] = y;
    this.exact[3 * i + 2] = z;
    if (2 * this.count > this.slots.length) this.rehash();
    else this.slots[slot] = i;
    return i;
  }

  private grow(): void {
    const n = 2 * this.bits.length;
    const bits = new Uint32Array(n);
    bits.set(this.bits);
    this.bits = bits;
    const exact = new Float64Array(n);
    exact.set(this.exact);
    this.exact = exact;
    const single = new Float32Array(n);
    single.set(this.single);
    this.single = single;
  }

  private rehash(): void {
    this.slots = new Int32Array(2 * this.slots.length).fill(-1);
    for (let i = 0; i < this.count; i++) this.slots[this.slotOf(this.bits[3 * i], this.bits[3 * i + 1], this.bits[3 * i + 2])] = i;
  }
}

/** A piece's triangles on the body's vertices, triangles that lost a corner to welding left out. */
function weldPiece(table: VertexTable, corners: PieceTriangles): number[] {
  const tris: number[] = [];
  for (let t = 0; t + 8 < corners.length; t += 9) {
    const a = table.add(corners[t], corners[t + 1], corners[t + 2]);
    const b = table.add(corners[t + 3], corners[t + 4], corners[t + 5]);
    const c = table.add(corners[t + 6], corners[t + 7], corners[t + 8]);
    if (a !== b && b !== c && c !== a) tris.push(a, b, c);
  }
  return tris;
}

function pieceManifold(wasm: ManifoldToplevel, table: VertexTable, tris: number[]): Manifold {
  const local = new Int32Array(table.count).fill(-1);
  const single: number[] = [];
  const triVerts = new Uint32Array(tris.length);
  for (let k = 0; k < tris.length; k++) {
    const v = tris[k];
    if (local[v] < 0) {
      local[v] = single.length / 3;
      single.push(table.single[3 * v], table.single[3 * v + 1], table.single[3 * v + 2]);
    }
    triVerts[k] = local[v];
  }
  const mesh = new wasm.Mesh({ numProp: 3, vertProperties: new Float32Array(single), triVerts });
  return new wasm.Manifold(mesh);
}

/**
 * Joins closed pieces into one surface. Vertices the union leaves where they were come back at their
 * full precision; only the ones it makes where pieces cross are single-precision points.
 */
export function joinPieces(wasm: ManifoldToplevel, pieces: readonly PieceTriangles[]): JoinResult {
  const table = new VertexTable();
  const solids: Manifold[] = [];
  try {
    for (let p = 0; p < pieces.length; p++) {
      const tris = weldPiece(table, pieces[p]);
      if (tris.length === 0) continue;
      let solid: Manifold;
      try {
        // The constructor refuses a surface that is not closed and consistently wound.
        solid = pieceManifold(wasm, table, tris);
      } catch (error) {
        return { ok: false, failure: { piece: p, reason: error instanceof Error ? error.message : String(error) } };
      }
      solids.push(solid);
    }
    try {
      const union = wasm.Manifold.union(solids);
      solids.push(union);
      // Vertices in line or in plane to within the library's own tolerance (about 1e-5 mm, what the
      // union is exact to anyway) go: a straight tooth's many extrusion steps are two thirds of
      // its triangles. Every vertex kept is one the union made or kept.
      const clean = union.simplify();
      solids.push(clean);
      const mesh = clean.getMesh();
      if (clean.status() !== 'NoError' || clean.isEmpty()) return { ok: false, failure: { piece: null, reason: `union: ${clean.status()}` } };
      const { surface, restored } = restorePrecision(table, mesh.vertProperties, mesh.numProp, mesh.triVerts);
      const collapsed = collapseShortEdges(surface, joinTolerance, restored) ?? surface;
      // A facet thinner than the tolerance has no area to a CAD program; mending it moves no point
      // by more than a micrometre, far below any drawing's tolerance.
      const mended = mendThinFacets(collapsed, joinTolerance, needleLength, restored);
      if (!mended) return { ok: false, failure: { piece: null, reason: 'the union leaves facets of no area' } };
      return { ok: true, surface: mended, shells: countShells(mended) };
    } catch (error) {
      return { ok: false, failure: { piece: null, reason: `union: ${error instanceof Error ? error.message : String(error)}` } };
    }
  } finally {
    for (const s of solids) s.delete();
  }
}

function restorePrecision(table: VertexTable, props: Float32Array, numProp: number, triVerts: Uint32Array) {
  const count = props.length / numProp;
  const positions = new Float64Array(3 * count);
  const restored = new Uint8Array(count);
  for (let v = 0; v < count; v++) {
    const x = props[v * numProp];
    const y = props[v * numProp + 1];
    const z = props[v * numProp + 2];
    const known = table.find(x, y, z);
    if (known >= 0) {
      positions[3 * v] = table.exact[3 * known];
      positions[3 * v + 1] = table.exact[3 * known + 1];
      positions[3 * v + 2] = table.exact[3 * known + 2];
      restored[v] = 1;
    } else {
      positions[3 * v] = x;
      positions[3 * v + 1] = y;
      positions[3 * v + 2] = z;
    }
  }
  return { surface: { positions, triangles: new Uint32Array(triVerts) }, restored };
}
