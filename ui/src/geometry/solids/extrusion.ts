// Straight and helical extrusions of a flat outline, written straight into typed arrays.
//
// The triangles, their order and their vertex positions are those three.js's ExtrudeGeometry
// (without bevel) gives, followed by a move along z and a twist about z, float for float. The
// triangles share their points through an index, about six times fewer vertices than the
// extrusion's loose triangles; there are no normals or texture coordinates, as the materials of
// these solids shade each face flat from its triangle. The outline's cap is triangulated once per
// outline and reused.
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
