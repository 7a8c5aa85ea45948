// Straight and helical extrusions of a flat outline, written straight into typed arrays.
//
// The triangles, their order and their vertex positions are those three.js's ExtrudeGeometry
// (without bevel) gives, followed by a move along z, a twist about z and the flat normals
// computed afresh, float for float; only the texture coordinates are left out, which no
// material of the view reads. The outline's cap is triangulated once per outline and reused.
import { BufferAttribute, BufferGeometry, ShapeUtils, Vector2, type Shape } from 'three';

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
  return capOfRings(points.shape, points.holes);
}

/**
 * The points of a closed polygon as a shape of them gives them to the extrusion: without repeats of
 * the point before.
 */
export function polygonRing(points: readonly { x: number; y: number }[]): Vector2[] {
  const ring: Vector2[] = [];
  let last: Vector2 | undefined;
  for (const p of points) {
    if (last && last.x === p.x && last.y === p.y) continue;
    last = new Vector2(p.x, p.y);
    ring.push(last);
  }
  return ring;
}

/**
 * The points of a full circle about the origin as a path's `absarc` from angle 0 gives them to the
 * extrusion of `curveSegments`, counter-clockwise or clockwise, float for float.
 */
export function circleRing(radius: number, clockwise: boolean, curveSegments: number): Vector2[] {
  const divisions = curveSegments * 2;
  const turn = clockwise ? -Math.PI * 2 : Math.PI * 2;
  const ring: Vector2[] = [];
  let last: Vector2 | undefined;
  for (let d = 0; d <= divisions; d++) {
    const angle = 0 + (d / divisions) * turn;
    const x = 0 + radius * Math.cos(angle);
    const y = 0 + radius * Math.sin(angle);
    if (last && last.x === x && last.y === y) continue;
    last = new Vector2(x, y);
    ring.push(last);
  }
  return ring;
}

/** The triangulated cap of an outer contour and its holes, as `capOfShape` gives it for their shape. */
export function capOfRings(contour: Vector2[], holes: Vector2[][]): ExtrusionCap {
  if (!ShapeUtils.isClockWise(contour)) {
    contour = contour.reverse();
    for (let h = 0; h < holes.length; h++) if (ShapeUtils.isClockWise(holes[h])) holes[h] = holes[h].reverse();
  }
  // Also drops each ring's repeated end point.
  const faces = ShapeUtils.triangulateShape(contour, holes);
  const rings = [contour.length, ...holes.map((h) => h.length)];
  const xy = new Float64Array(rings.reduce((a, n) => a + n, 0) * 2);
  let at = 0;
  for (const ring of [contour, ...holes]) {
    for (const p of ring) {
      xy[at++] = p.x;
      xy[at++] = p.y;
    }
  }
  const flat = new Uint32Array(faces.length * 3);
  for (let i = 0; i < faces.length; i++) {
    const f = faces[i];
    flat[3 * i] = f[0];
    flat[3 * i + 1] = f[1];
    flat[3 * i + 2] = f[2];
  }
  return { xy, rings, faces: flat };
}

// Kept for the last few distinct inputs: the copies of a planet, equal gears of other stages and a
// count typed back and forth reuse them.
const keptLimit = 64;
const keepers: Map<string, unknown>[] = [];
export function keeper<T>(): (key: string, make: () => T) => T {
  const kept = new Map<string, T>();
  keepers.push(kept);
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

/** Forgets every kept outline and cap, so a benchmark can time builds from nothing. */
export const forgetKept = (): void => keepers.forEach((k) => k.clear());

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
  const normal = new Float32Array(total * 3);
  let at = 0;
  // One triangle from three layer points (indices into `layer`), with its flat normal computed as
  // three.js does for loose triangles: from the stored floats, stored, then normalized.
  const tri = (a: number, b: number, c: number) => {
    const ax = layer[a], ay = layer[a + 1], az = layer[a + 2];
    const bx = layer[b], by = layer[b + 1], bz = layer[b + 2];
    const cx = layer[c], cy = layer[c + 1], cz = layer[c + 2];
    const cbx = cx - bx, cby = cy - by, cbz = cz - bz;
    const abx = ax - bx, aby = ay - by, abz = az - bz;
    const x = f(cby * abz - cbz * aby);
    const y = f(cbz * abx - cbx * abz);
    const z = f(cbx * aby - cby * abx);
    const r = 1 / (Math.sqrt(x * x + y * y + z * z) || 1);
    const nx = x * r, ny = y * r, nz = z * r;
    position[at] = ax; position[at + 1] = ay; position[at + 2] = az;
    position[at + 3] = bx; position[at + 4] = by; position[at + 5] = bz;
    position[at + 6] = cx; position[at + 7] = cy; position[at + 8] = cz;
    for (let o = at; o < at + 9; o += 3) {
      normal[o] = nx;
      normal[o + 1] = ny;
      normal[o + 2] = nz;
    }
    at += 9;
  };
  const faces = cap.faces;
  const top = 3 * steps * vlen;
  for (let t = 0; t < flen; t++) tri(3 * faces[3 * t + 2], 3 * faces[3 * t + 1], 3 * faces[3 * t]);
  for (let t = 0; t < flen; t++) tri(top + 3 * faces[3 * t], top + 3 * faces[3 * t + 1], top + 3 * faces[3 * t + 2]);
  const capVertices = at / 3;
  let offset = 0;
  const layerStride = 3 * vlen;
  for (const len of cap.rings) {
    for (let i = len - 1; i >= 0; i--) {
      const j = 3 * (offset + i);
      const k = 3 * (offset + (i === 0 ? len - 1 : i - 1));
      for (let s = 0, base = 0; s < steps; s++, base += layerStride) {
        // Two triangles a b d and b c d of the quad between layer s and s + 1.
        const next = base + layerStride;
        tri(base + j, base + k, next + j);
        tri(base + k, next + k, next + j);
      }
    }
    offset += len;
  }

  if (zOffset !== 0 && !moveFirst) {
    // Moved after its normals were made: they are normalized once more, as a moved geometry's are.
    for (let i = 2; i < position.length; i += 3) position[i] = position[i] + zOffset;
    normalizeInPlace(normal);
  }
  return { position, normal, groups: [0, capVertices, 0, capVertices, total - capVertices, 1] };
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
