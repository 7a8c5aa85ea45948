// Straight and helical extrusions of a flat outline, written straight into typed arrays.
//
// The triangles, their order and their vertex positions are those three.js's ExtrudeGeometry
// (without bevel) gives, followed by a move along z and a twist about z, float for float. The
// triangles share their points through an index, about six times fewer vertices than the
// extrusion's loose triangles; there are no normals or texture coordinates, as the materials of
// these solids shade each face flat from its triangle. The outline's cap is triangulated once per
// outline and reused.
import { BufferAttribute, BufferGeometry, ShapeUtils, Vector2 } from 'three';
import { capTriangles } from './capTriangles';

/** A cap: its points (outer contour first, clockwise, then the holes), their rings and triangles. */
export interface ExtrusionCap {
  /** x, y of every point. */
  xy: Float64Array;
  /** Points in each ring, outer contour first. */
  rings: number[];
  /** Three point indices per triangle. */
  faces: Uint32Array;
}

/**
 * The points of a closed polygon (x, y pairs) as a shape of them gives them to the extrusion:
 * without repeats of the point before. `backwards` takes the points in reverse order.
 */
export function pairRing(xy: Float64Array, backwards = false): Float64Array {
  const ring = new Float64Array(xy.length);
  const n = xy.length / 2;
  let at = 0;
  for (let k = 0; k < n; k++) {
    const i = 2 * (backwards ? n - 1 - k : k);
    const x = xy[i];
    const y = xy[i + 1];
    if (at > 0 && ring[at - 2] === x && ring[at - 1] === y) continue;
    ring[at++] = x;
    ring[at++] = y;
  }
  return at === ring.length ? ring : ring.slice(0, at);
}

/**
 * The points of a full circle about the origin as a path's `absarc` from angle 0 gives them to the
 * extrusion of `curveSegments`, counter-clockwise or clockwise, float for float, as x, y pairs.
 */
export function circleRing(radius: number, clockwise: boolean, curveSegments: number): Float64Array {
  const divisions = curveSegments * 2;
  const turn = clockwise ? -Math.PI * 2 : Math.PI * 2;
  const ring = new Float64Array((divisions + 1) * 2);
  let at = 0;
  for (let d = 0; d <= divisions; d++) {
    const angle = 0 + (d / divisions) * turn;
    const x = 0 + radius * Math.cos(angle);
    const y = 0 + radius * Math.sin(angle);
    if (at > 0 && ring[at - 2] === x && ring[at - 1] === y) continue;
    ring[at++] = x;
    ring[at++] = y;
  }
  return at === ring.length ? ring : ring.slice(0, at);
}

// ShapeUtils.isClockWise of the ring's points, summed in the same order.
function isClockWise(ring: Float64Array): boolean {
  const n = ring.length / 2;
  let a = 0;
  for (let p = n - 1, q = 0; q < n; p = q++) a += ring[2 * p] * ring[2 * q + 1] - ring[2 * q] * ring[2 * p + 1];
  return a * 0.5 < 0;
}

function reversed(ring: Float64Array): Float64Array {
  const out = new Float64Array(ring.length);
  for (let i = 0, j = ring.length - 2; j >= 0; i += 2, j -= 2) {
    out[i] = ring[j];
    out[i + 1] = ring[j + 1];
  }
  return out;
}

const vectors = (ring: Float64Array) => Array.from({ length: ring.length / 2 }, (_, i) => new Vector2(ring[2 * i], ring[2 * i + 1]));

const withoutRepeatedEnd = (r: Float64Array) => {
  const l = r.length;
  return l > 4 && r[l - 2] === r[0] && r[l - 1] === r[1] ? r.subarray(0, l - 2) : r;
};

// The cap of rings already turned and without repeated end points, given their triangles.
function capOf(all: Float64Array[], faces: Uint32Array): ExtrusionCap {
  const rings = all.map((r) => r.length / 2);
  const xy = new Float64Array(rings.reduce((a, n) => a + n, 0) * 2);
  for (let r = 0, at = 0; r < all.length; at += all[r++].length) xy.set(all[r], at);
  return { xy, rings, faces };
}

// The fast way's cap, or null where it cannot prove one. It only tiles a clockwise contour: one
// that the turning below leaves as it is.
function fastCap(contour: Float64Array, holes: Float64Array[]): ExtrusionCap | null {
  if (holes.length > 1) return null;
  const all = [contour, ...holes].map(withoutRepeatedEnd);
  const faces = capTriangles(all[0], all[1] ?? null);
  return faces && capOf(all, faces);
}

/**
 * The triangulated cap of an outer contour and its holes (x, y pairs), as the extrusion of their
 * shape lays it: the contour turned clockwise (and then the holes counter-clockwise), without
 * repeated end points. A contour and at most one hole take the fast way of `capTriangles` where
 * it can prove its answer, the others three.js's triangulation.
 */
export function capOfRings(contour: Float64Array, holes: Float64Array[]): ExtrusionCap {
  const given = fastCap(contour, holes);
  if (given) return given;
  if (!isClockWise(contour)) {
    contour = reversed(contour);
    holes = holes.map((h) => (isClockWise(h) ? reversed(h) : h));
    const turned = fastCap(contour, holes);
    if (turned) return turned;
  }
  // Three.js drops the repeated end points itself.
  const faces = flatFaces(ShapeUtils.triangulateShape(vectors(contour), holes.map(vectors)));
  return capOf([contour, ...holes].map(withoutRepeatedEnd), faces);
}

function flatFaces(faces: number[][]): Uint32Array {
  const flat = new Uint32Array(faces.length * 3);
  for (let i = 0; i < faces.length; i++) {
    const f = faces[i];
    flat[3 * i] = f[0];
    flat[3 * i + 1] = f[1];
    flat[3 * i + 2] = f[2];
  }
  return flat;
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

/**
 * The cap's triangles and walls as plain arrays, ready to hand between threads: the outline's
 * points layer by layer, and three of them per triangle. There are no normals: every face is flat,
 * and the materials drawing these solids shade them flat from their triangles.
 */
export interface SolidArrays {
  position: Float32Array;
  index: Uint32Array;
  /** Start, count (in indices) and material index of each group: the caps, then the walls. */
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

export const emptySolidArrays = (): SolidArrays => ({ position: new Float32Array(0), index: new Uint32Array(0), groups: [] });

export function extrudeCap(cap: ExtrusionCap, { depth, steps, zOffset = 0, twist }: ExtrusionOptions): SolidArrays {
  const f = Math.fround;
  const xy = cap.xy;
  const vlen = xy.length / 2;
  const layers = steps + 1;
  // Each layer's points as the extrusion stores them (in floats), moved and twisted.
  const position = new Float32Array(layers * vlen * 3);
  const moveFirst = twist !== undefined && zOffset !== 0;
  for (let s = 0, at = 0; s < layers; s++) {
    let z = s === 0 ? 0 : f((depth / steps) * s);
    if (moveFirst) z = f(z + zOffset);
    if (twist) {
      const a = (z - twist.centreZ) * twist.rate;
      const cs = Math.cos(a);
      const sn = Math.sin(a);
      for (let i = 0; i < vlen; i++, at += 3) {
        const x = f(xy[2 * i]);
        const y = f(xy[2 * i + 1]);
        position[at] = x * cs - y * sn;
        position[at + 1] = x * sn + y * cs;
        position[at + 2] = z;
      }
    } else {
      for (let i = 0; i < vlen; i++, at += 3) {
        position[at] = xy[2 * i];
        position[at + 1] = xy[2 * i + 1];
        position[at + 2] = z;
      }
    }
  }
  if (zOffset !== 0 && !moveFirst) for (let i = 2; i < position.length; i += 3) position[i] = position[i] + zOffset;

  // The triangles in the order the extrusion lays them: the bottom cap (turned over), the top
  // cap, then each ring's walls, its points taken backwards, two triangles per quad and step.
  const faces = cap.faces;
  const capIndices = faces.length * 2;
  const index = new Uint32Array(capIndices + vlen * steps * 6);
  const top = steps * vlen;
  for (let t = 0; t < faces.length; t += 3) {
    index[t] = faces[t + 2];
    index[t + 1] = faces[t + 1];
    index[t + 2] = faces[t];
    index[faces.length + t] = top + faces[t];
    index[faces.length + t + 1] = top + faces[t + 1];
    index[faces.length + t + 2] = top + faces[t + 2];
  }
  let at = capIndices;
  let offset = 0;
  for (const len of cap.rings) {
    for (let i = len - 1; i >= 0; i--) {
      const j = offset + i;
      const k = offset + (i === 0 ? len - 1 : i - 1);
      for (let base = 0; base < top; base += vlen) {
        // Triangles a b d and b c d of the quad between this layer and the next.
        const next = base + vlen;
        index[at] = base + j;
        index[at + 1] = base + k;
        index[at + 2] = next + j;
        index[at + 3] = base + k;
        index[at + 4] = next + k;
        index[at + 5] = next + j;
        at += 6;
      }
    }
    offset += len;
  }
  return { position, index, groups: [0, capIndices, 0, capIndices, index.length - capIndices, 1] };
}

/** A three.js geometry over the arrays (not copied). */
export function geometryOfArrays(arrays: SolidArrays): BufferGeometry {
  const geo = new BufferGeometry();
  geo.setAttribute('position', new BufferAttribute(arrays.position, 3));
  geo.setIndex(new BufferAttribute(arrays.index, 1));
  for (let g = 0; g + 2 < arrays.groups.length; g += 3) geo.addGroup(arrays.groups[g], arrays.groups[g + 1], arrays.groups[g + 2]);
  return geo;
}
