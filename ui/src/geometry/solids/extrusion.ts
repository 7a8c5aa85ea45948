// Straight and helical extrusions of a flat outline, written straight into typed arrays.
//
// The triangles, their order and their vertex positions are those three.js's ExtrudeGeometry
// (without bevel) gives, followed by a move along z, a twist about z and the flat normals
// computed afresh, float for float; only the texture coordinates are left out, which no
// material of the view reads. The outline's cap is triangulated once per outline and reused.
import { BufferAttribute, BufferGeometry, ShapeUtils, type Shape } from 'three';

/** A cap: its points (outer contour first, clockwise, then the holes), their rings and triangles. */
export interface ExtrusionCap {
  /** x, y of every point. */
  xy: Float64Array;
  /** Points in each ring, outer contour first. */
  rings: number[];
  /** Three point indices per triangle. */
  faces: Uint32Array;
}

/** The triangulated cap of `shape`, its curves cut as the extrusion of `curveSegments` cuts them. */
export function capOfShape(shape: Shape, curveSegments: number): ExtrusionCap {
  const points = shape.extractPoints(curveSegments);
  let contour = points.shape;
  const holes = points.holes;
  if (!ShapeUtils.isClockWise(contour)) {
    contour = contour.reverse();
    for (let h = 0; h < holes.length; h++) if (ShapeUtils.isClockWise(holes[h])) holes[h] = holes[h].reverse();
  }
  // Also drops each ring's repeated end point.
  const faces = ShapeUtils.triangulateShape(contour, holes);
  const rings = [contour.length, ...holes.map((h) => h.length)];
  const all = contour.concat(...holes);
  const xy = new Float64Array(all.length * 2);
  all.forEach((p, i) => {
    xy[2 * i] = p.x;
    xy[2 * i + 1] = p.y;
  });
  const flat = new Uint32Array(faces.length * 3);
  faces.forEach((f, i) => flat.set(f, 3 * i));
  return { xy, rings, faces: flat };
}

// Kept for the last few distinct inputs: the copies of a planet, equal gears of other stages and a
// count typed back and forth reuse them.
const keptLimit = 64;
export function keeper<T>(): (key: string, make: () => T) => T {
  const kept = new Map<string, T>();
  return (key, make) => {
    const found = kept.get(key);
    if (found !== undefined) {
      kept.delete(key);
      kept.set(key, found);
      return found;
    }
    const value = make();
    kept.set(key, value);
    if (kept.size > keptLimit) kept.delete(kept.keys().next().value as string);
    return value;
  };
}

/** Triangulated caps by a key naming every input of their shape. */
export const keptCaps = keeper<ExtrusionCap>();

/** The cap's triangles, walls and flat normals as plain arrays, ready to hand between threads. */
export interface SolidArrays {
  position: Float32Array;
  normal: Float32Array;
  /** Start, count and material index of each group: the caps, then the walls. */
  groups: number[];
}

export interface ExtrusionOptions {
  depth: number;
  steps: number;
  /** Moves the solid along z after extruding. */
  zOffset?: number;
  /** Turns each cross-section about z by (z − centreZ) · rate, after the move. */
  twist?: { rate: number; centreZ: number };
}

export const emptySolidArrays = (): SolidArrays => ({ position: new Float32Array(0), normal: new Float32Array(0), groups: [] });

/** Vertices the extrusion of `cap` over `steps` steps holds: what building it costs. */
export const extrusionVertexCount = (cap: ExtrusionCap, steps: number): number =>
  cap.faces.length * 2 + cap.rings.reduce((a, n) => a + n, 0) * steps * 6;

export function extrudeCap(cap: ExtrusionCap, { depth, steps, zOffset = 0, twist }: ExtrusionOptions): SolidArrays {
  const f = Math.fround;
  const vlen = cap.xy.length / 2;
  const layers = steps + 1;
  // The layers' points as the extrusion stores them (in floats), then moved and twisted.
  const lx = new Float32Array(layers * vlen);
  const ly = new Float32Array(layers * vlen);
  const lz = new Float32Array(layers);
  for (let s = 0; s < layers; s++) lz[s] = s === 0 ? 0 : (depth / steps) * s;
  const moveFirst = twist !== undefined && zOffset !== 0;
  if (moveFirst) for (let s = 0; s < layers; s++) lz[s] = lz[s] + zOffset;
  for (let s = 0; s < layers; s++) {
    const base = s * vlen;
    if (twist) {
      const a = (lz[s] - twist.centreZ) * twist.rate;
      const cs = Math.cos(a);
      const sn = Math.sin(a);
      for (let i = 0; i < vlen; i++) {
        const x = f(cap.xy[2 * i]);
        const y = f(cap.xy[2 * i + 1]);
        lx[base + i] = x * cs - y * sn;
        ly[base + i] = x * sn + y * cs;
      }
    } else {
      for (let i = 0; i < vlen; i++) {
        lx[base + i] = cap.xy[2 * i];
        ly[base + i] = cap.xy[2 * i + 1];
      }
    }
  }

  const flen = cap.faces.length / 3;
  const total = extrusionVertexCount(cap, steps);
  const position = new Float32Array(total * 3);
  const layer = new Float32Array(layers * vlen * 3);
  for (let s = 0; s < layers; s++) {
    for (let i = 0, k = s * vlen; i < vlen; i++, k++) {
      layer[3 * k] = lx[k];
      layer[3 * k + 1] = ly[k];
      layer[3 * k + 2] = lz[s];
    }
  }
  let at = 0;
  const put = (s: number, i: number) => {
    const k = 3 * (s * vlen + i);
    position[at] = layer[k];
    position[at + 1] = layer[k + 1];
    position[at + 2] = layer[k + 2];
    at += 3;
  };
  const faces = cap.faces;
  for (let t = 0; t < flen; t++) {
    put(0, faces[3 * t + 2]);
    put(0, faces[3 * t + 1]);
    put(0, faces[3 * t]);
  }
  for (let t = 0; t < flen; t++) {
    put(steps, faces[3 * t]);
    put(steps, faces[3 * t + 1]);
    put(steps, faces[3 * t + 2]);
  }
  const capVertices = at / 3;
  let offset = 0;
  for (const len of cap.rings) {
    for (let i = len - 1; i >= 0; i--) {
      const j = offset + i;
      const k = offset + (i === 0 ? len - 1 : i - 1);
      for (let s = 0; s < steps; s++) {
        // Two triangles a b d and b c d of the quad between layer s and s + 1.
        put(s, j);
        put(s, k);
        put(s + 1, j);
        put(s, k);
        put(s + 1, k);
        put(s + 1, j);
      }
    }
    offset += len;
  }

  const normal = flatNormals(position);
  if (zOffset !== 0 && !moveFirst) {
    // Moved after its normals were made: they are normalized once more, as a moved geometry's are.
    for (let i = 2; i < position.length; i += 3) position[i] = position[i] + zOffset;
    normalizeInPlace(normal);
  }
  return { position, normal, groups: [0, capVertices, 0, capVertices, total - capVertices, 1] };
}

/** One normal per triangle, on each of its corners, as three.js computes them for loose triangles. */
function flatNormals(p: Float32Array): Float32Array {
  const f = Math.fround;
  const n = new Float32Array(p.length);
  for (let i = 0; i < p.length; i += 9) {
    const cbx = p[i + 6] - p[i + 3];
    const cby = p[i + 7] - p[i + 4];
    const cbz = p[i + 8] - p[i + 5];
    const abx = p[i] - p[i + 3];
    const aby = p[i + 1] - p[i + 4];
    const abz = p[i + 2] - p[i + 5];
    // Stored as floats, then normalized from the stored values.
    const x = f(cby * abz - cbz * aby);
    const y = f(cbz * abx - cbx * abz);
    const z = f(cbx * aby - cby * abx);
    const s = 1 / (Math.sqrt(x * x + y * y + z * z) || 1);
    const nx = x * s;
    const ny = y * s;
    const nz = z * s;
    n[i] = nx;
    n[i + 1] = ny;
    n[i + 2] = nz;
    n[i + 3] = nx;
    n[i + 4] = ny;
    n[i + 5] = nz;
    n[i + 6] = nx;
    n[i + 7] = ny;
    n[i + 8] = nz;
  }
  return n;
}

function normalizeInPlace(n: Float32Array): void {
  for (let i = 0; i < n.length; i += 3) {
    const x = n[i];
    const y = n[i + 1];
    const z = n[i + 2];
    const s = 1 / (Math.sqrt(x * x + y * y + z * z) || 1);
    n[i] = x * s;
    n[i + 1] = y * s;
    n[i + 2] = z * s;
  }
}

/** A three.js geometry over the arrays (not copied). */
export function geometryOfArrays(arrays: SolidArrays): BufferGeometry {
  const geo = new BufferGeometry();
  geo.setAttribute('position', new BufferAttribute(arrays.position, 3));
  if (arrays.normal.length > 0) geo.setAttribute('normal', new BufferAttribute(arrays.normal, 3));
  for (let g = 0; g + 2 < arrays.groups.length; g += 3) geo.addGroup(arrays.groups[g], arrays.groups[g + 1], arrays.groups[g + 2]);
  return geo;
}
