// The carriers' and connector rods' pieces written straight into one indexed list per material,
// each piece with its place baked in: flat rings with faceted walls, as the extrusion draws them,
// and pins, bosses, rods, elbows and sheaths round-shaded, with the vertices and triangles of
// three.js's cylinders and spheres. No curve is triangulated: a ring's cap is a strip between its
// two circles.
import { BufferAttribute, BufferGeometry, Matrix4, Quaternion, Vector3 } from 'three';
import type { Point3 } from '../connectors';
import { sheathSegments } from './sheath';

/** Solids as plain indexed arrays, ready for a geometry or another thread. */
export interface IndexedSolidArrays {
  position: Float32Array;
  normal: Float32Array;
  index: Uint32Array;
}

export type SolidPiece =
  /** A disc with a hole about z, centred on `z`, its circles cut into `2 · curveSegments`. */
  | { kind: 'flatRing'; x: number; y: number; z: number; outer: number; inner: number; depth: number; curveSegments: number }
  /** A closed round pin about z, centred on `z`. */
  | { kind: 'pin'; x: number; y: number; z: number; radius: number; height: number }
  /** A closed round rod from one point to another. */
  | { kind: 'rod'; from: Point3; to: Point3; radius: number }
  | { kind: 'ball'; at: Point3; radius: number }
  /** A square bar of side `section` lying in the xy plane at `angle`, centred on its middle. */
  | { kind: 'bar'; x: number; y: number; z: number; length: number; section: number; angle: number }
  /** The smooth open skin of the metallic look over a round wall about z, centred on `z`. */
  | { kind: 'sheath'; x: number; y: number; z: number; radius: number; height: number }
  /** An open round wall about z of `segments` facets, centred on `z`: the lining of a bore or recess. */
  | { kind: 'wall'; x: number; y: number; z: number; radius: number; height: number; segments: number };

const pinSegments = 32;
const rodSegments = 24;
const ballWidthSegments = 24;
const ballHeightSegments = 16;

/** Arrays sized for every piece beforehand, filled in order. */
interface Writer {
  position: Float32Array;
  normal: Float32Array;
  index: Uint32Array;
  vertices: number;
  indices: number;
}

function vertex(w: Writer, x: number, y: number, z: number, nx: number, ny: number, nz: number): number {
  const at = 3 * w.vertices;
  w.position[at] = x;
  w.position[at + 1] = y;
  w.position[at + 2] = z;
  w.normal[at] = nx;
  w.normal[at + 1] = ny;
  w.normal[at + 2] = nz;
  return w.vertices++;
}

function triangle(w: Writer, a: number, b: number, c: number): void {
  w.index[w.indices] = a;
  w.index[w.indices + 1] = b;
  w.index[w.indices + 2] = c;
  w.indices += 3;
}

// Cosines and sines by count, kept: only a few counts occur.
const tables = new Map<string, { cos: Float64Array; sin: Float64Array }>();

/** `n` steps round the circle from angle 0; with `closed`, the first point once more at the end. */
function circleTable(n: number, closed: boolean): { cos: Float64Array; sin: Float64Array } {
  const key = `${n}|${closed}`;
  let t = tables.get(key);
  if (!t) {
    const count = closed ? n + 1 : n;
    t = { cos: new Float64Array(count), sin: new Float64Array(count) };
    for (let i = 0; i < count; i++) {
      const a = (i / n) * 2 * Math.PI;
      t.cos[i] = Math.cos(a);
      t.sin[i] = Math.sin(a);
    }
    tables.set(key, t);
  }
  return t;
}

type FlatRing = Extract<SolidPiece, { kind: 'flatRing' }>;

const hasHole = (p: FlatRing) => p.inner > 0 && p.inner < p.outer;

/** The circles cut as three.js cuts a full arc, into `2 · curveSegments`. */
function flatRing(w: Writer, p: FlatRing): void {
  const { x, y, outer } = p;
  const hole = hasHole(p);
  const inner = hole ? p.inner : 0;
  const { cos, sin } = circleTable(2 * p.curveSegments, false);
  const n = cos.length;
  const z0 = p.z - p.depth / 2;
  const z1 = p.z + p.depth / 2;
  const P = w.position;
  const N = w.normal;
  const I = w.index;
  let v = w.vertices;
  let k = w.indices;
  // The caps: a strip between the circles, or a fan about the middle.
  for (let side = 0; side < 2; side++) {
    const up = side === 0 ? 1 : -1;
    const z = side === 0 ? z1 : z0;
    const o = v;
    const inside = o + n;
    const rings = hole ? 2 : 1;
    for (let r = 0; r < rings; r++) {
      const radius = r === 0 ? outer : inner;
      for (let i = 0; i < n; i++, v++) {
        P[3 * v] = x + radius * cos[i];
        P[3 * v + 1] = y + radius * sin[i];
        P[3 * v + 2] = z;
        N[3 * v + 2] = up;
      }
    }
    if (!hole) {
      P[3 * v] = x;
      P[3 * v + 1] = y;
      P[3 * v + 2] = z;
      N[3 * v + 2] = up;
      v++;
    }
    for (let i = 0; i < n; i++) {
      const j = i + 1 === n ? 0 : i + 1;
      if (hole) {
        // o+i, o+j, inside+j and o+i, inside+j, inside+i seen from above.
        I[k] = o + i;
        I[k + 1] = up > 0 ? o + j : inside + j;
        I[k + 2] = up > 0 ? inside + j : o + j;
        I[k + 3] = o + i;
        I[k + 4] = up > 0 ? inside + j : inside + i;
        I[k + 5] = up > 0 ? inside + i : inside + j;
        k += 6;
      } else {
        I[k] = inside;
        I[k + 1] = up > 0 ? o + i : o + j;
        I[k + 2] = up > 0 ? o + j : o + i;
        k += 3;
      }
    }
  }
  // Faceted walls: each quad with its own flat normal, outwards on the outer wall, inwards in the hole.
  for (let wall = 0; wall < (hole ? 2 : 1); wall++) {
    const r = wall === 0 ? outer : inner;
    const out = wall === 0 ? 1 : -1;
    for (let i = 0; i < n; i++) {
      const j = i + 1 === n ? 0 : i + 1;
      const mx = cos[i] + cos[j];
      const my = sin[i] + sin[j];
      const s = out / Math.hypot(mx, my);
      const nx = mx * s;
      const ny = my * s;
      const xi = x + r * cos[i];
      const yi = y + r * sin[i];
      const xj = x + r * cos[j];
      const yj = y + r * sin[j];
      // a, b below and c, d above: a b c and a c d face out.
      const a = 3 * v;
      P[a] = xi;
      P[a + 1] = yi;
      P[a + 2] = z0;
      P[a + 3] = xj;
      P[a + 4] = yj;
      P[a + 5] = z0;
      P[a + 6] = xj;
      P[a + 7] = yj;
      P[a + 8] = z1;
      P[a + 9] = xi;
      P[a + 10] = yi;
      P[a + 11] = z1;
      for (let q = a; q < a + 12; q += 3) {
        N[q] = nx;
        N[q + 1] = ny;
      }
      I[k] = v;
      I[k + 1] = out > 0 ? v + 1 : v + 2;
      I[k + 2] = out > 0 ? v + 2 : v + 1;
      I[k + 3] = v;
      I[k + 4] = out > 0 ? v + 2 : v + 3;
      I[k + 5] = out > 0 ? v + 3 : v + 2;
      k += 6;
      v += 4;
    }
  }
  w.vertices = v;
  w.indices = k;
}

/** A rotation (three.js's column-major 4 × 4 elements) and a place. */
interface Frame {
  e: ArrayLike<number>;
  x: number;
  y: number;
  z: number;
}

// Laid from y onto z, as `rotateX(π / 2)` lays a three.js cylinder.
const upright = new Matrix4().makeRotationX(Math.PI / 2).elements;

function framedVertex(w: Writer, f: Frame, x: number, y: number, z: number, nx: number, ny: number, nz: number): number {
  const e = f.e;
  return vertex(
    w,
    f.x + e[0] * x + e[4] * y + e[8] * z,
    f.y + e[1] * x + e[5] * y + e[9] * z,
    f.z + e[2] * x + e[6] * y + e[10] * z,
    e[0] * nx + e[4] * ny + e[8] * nz,
    e[1] * nx + e[5] * ny + e[9] * nz,
    e[2] * nx + e[6] * ny + e[10] * nz,
  );
}

const cylinderVertices = (segments: number, open: boolean) => 2 * (segments + 1) + (open ? 0 : 2 * (2 * segments + 1));
const cylinderIndices = (segments: number, open: boolean) => (open ? 6 : 12) * segments;

/** three.js's `CylinderGeometry(radius, radius, height, segments, 1, open)`, placed by `f`. */
function cylinder(w: Writer, f: Frame, radius: number, height: number, segments: number, open: boolean): void {
  const half = height / 2;
  const ring = segments + 1;
  // three.js measures its angle from z towards x.
  const { cos, sin } = circleTable(segments, true);
  const top = w.vertices;
  for (let i = 0; i < ring; i++) framedVertex(w, f, radius * sin[i], half, radius * cos[i], sin[i], 0, cos[i]);
  for (let i = 0; i < ring; i++) framedVertex(w, f, radius * sin[i], -half, radius * cos[i], sin[i], 0, cos[i]);
  const bottom = top + ring;
  for (let i = 0; i < segments; i++) {
    triangle(w, top + i, bottom + i, top + i + 1);
    triangle(w, bottom + i, bottom + i + 1, top + i + 1);
  }
  if (open) return;
  for (let side = 0; side < 2; side++) {
    const sign = side === 0 ? 1 : -1;
    const centre = w.vertices;
    for (let i = 0; i < segments; i++) framedVertex(w, f, 0, half * sign, 0, 0, sign, 0);
    const rim = w.vertices;
    for (let i = 0; i < ring; i++) framedVertex(w, f, radius * sin[i], half * sign, radius * cos[i], 0, sign, 0);
    for (let i = 0; i < segments; i++) {
      if (sign > 0) triangle(w, rim + i, rim + i + 1, centre + i);
      else triangle(w, rim + i + 1, rim + i, centre + i);
    }
  }
}

const yAxis = new Vector3(0, 1, 0);

const rodLength = ({ from, to }: Extract<SolidPiece, { kind: 'rod' }>) => Math.hypot(to.x - from.x, to.y - from.y, to.z - from.z);

function rod(w: Writer, p: Extract<SolidPiece, { kind: 'rod' }>): void {
  const { from, to, radius } = p;
  const dir = new Vector3(to.x - from.x, to.y - from.y, to.z - from.z).normalize();
  const e = new Matrix4().makeRotationFromQuaternion(new Quaternion().setFromUnitVectors(yAxis, dir)).elements;
  cylinder(w, { e, x: (from.x + to.x) / 2, y: (from.y + to.y) / 2, z: (from.z + to.z) / 2 }, radius, rodLength(p), rodSegments, false);
}

const ballColumns = ballWidthSegments + 1;
const ballVertices = ballColumns * (ballHeightSegments + 1);
const ballIndices = 6 * ballWidthSegments * (ballHeightSegments - 1);
let unitBall: Float64Array | null = null;

/** three.js's `SphereGeometry(radius, 24, 16)` about `at`. */
function ball(w: Writer, { at, radius }: Extract<SolidPiece, { kind: 'ball' }>): void {
  if (!unitBall) {
    unitBall = new Float64Array(3 * ballVertices);
    for (let iy = 0, k = 0; iy <= ballHeightSegments; iy++) {
      const theta = (iy / ballHeightSegments) * Math.PI;
      for (let ix = 0; ix <= ballWidthSegments; ix++, k += 3) {
        const phi = (ix / ballWidthSegments) * 2 * Math.PI;
        unitBall[k] = -Math.cos(phi) * Math.sin(theta);
        unitBall[k + 1] = Math.cos(theta);
        unitBall[k + 2] = Math.sin(phi) * Math.sin(theta);
      }
    }
  }
  const u = unitBall;
  const first = w.vertices;
  for (let k = 0; k < u.length; k += 3) vertex(w, at.x + radius * u[k], at.y + radius * u[k + 1], at.z + radius * u[k + 2], u[k], u[k + 1], u[k + 2]);
  for (let iy = 0; iy < ballHeightSegments; iy++) {
    for (let ix = 0; ix < ballWidthSegments; ix++) {
      const a = first + iy * ballColumns + ix + 1;
      const b = first + iy * ballColumns + ix;
      const c = first + (iy + 1) * ballColumns + ix;
      const d = first + (iy + 1) * ballColumns + ix + 1;
      if (iy !== 0) triangle(w, a, b, d);
      if (iy !== ballHeightSegments - 1) triangle(w, b, c, d);
    }
  }
}

/** A box of `length` along its angle and `section` across and up, as three.js's box turned about z. */
function bar(w: Writer, p: Extract<SolidPiece, { kind: 'bar' }>): void {
  const c = Math.cos(p.angle);
  const s = Math.sin(p.angle);
  const half = [p.length / 2, p.section / 2, p.section / 2];
  // The box's own axes in the world.
  const axes = [
    [c, s, 0],
    [-s, c, 0],
    [0, 0, 1],
  ];
  for (let k = 0; k < 3; k++) {
    // The face across axis k, seen from outside: u × v points along the face's normal.
    const u = axes[(k + 1) % 3];
    const v = axes[(k + 2) % 3];
    const hu = half[(k + 1) % 3];
    const hv = half[(k + 2) % 3];
    for (let side = 1; side >= -1; side -= 2) {
      const nx = axes[k][0] * side;
      const ny = axes[k][1] * side;
      const nz = axes[k][2] * side;
      const cx = p.x + nx * half[k];
      const cy = p.y + ny * half[k];
      const cz = p.z + nz * half[k];
      const first = w.vertices;
      for (const [su, sv] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
        vertex(w, cx + su * hu * u[0] + sv * hv * v[0], cy + su * hu * u[1] + sv * hv * v[1], cz + su * hu * u[2] + sv * hv * v[2], nx, ny, nz);
      }
      if (side > 0) {
        triangle(w, first, first + 1, first + 2);
        triangle(w, first, first + 2, first + 3);
      } else {
        triangle(w, first, first + 2, first + 1);
        triangle(w, first, first + 3, first + 2);
      }
    }
  }
}

type Sheath = Extract<SolidPiece, { kind: 'sheath' }>;

function sheath(w: Writer, p: Sheath): void {
  // A hair outside the wall, so it wins the depth test.
  const r = p.radius + Math.max(0.008, 0.00035 * p.radius);
  cylinder(w, { e: upright, x: p.x, y: p.y, z: p.z }, r, p.height, sheathSegments(p.radius), true);
}

const hasSize = (radius: number, height: number) => Number.isFinite(radius) && radius > 0 && Number.isFinite(height) && height > 1e-4;

/** Vertices and indices a piece takes; none for a piece with nothing to draw. */
function sizeOf(p: SolidPiece): [number, number] {
  switch (p.kind) {
    case 'flatRing': {
      const n = 2 * p.curveSegments;
      return hasHole(p) ? [12 * n, 24 * n] : [6 * n + 2, 12 * n];
    }
    case 'pin':
      return p.radius > 0 && p.height > 0 ? [cylinderVertices(pinSegments, false), cylinderIndices(pinSegments, false)] : [0, 0];
    case 'rod':
      return rodLength(p) >= 1e-4 && p.radius > 0 ? [cylinderVertices(rodSegments, false), cylinderIndices(rodSegments, false)] : [0, 0];
    case 'ball':
      return p.radius > 0 ? [ballVertices, ballIndices] : [0, 0];
    case 'bar':
      return [24, 36];
    case 'sheath': {
      if (!hasSize(p.radius, p.height)) return [0, 0];
      const n = sheathSegments(p.radius);
      return [cylinderVertices(n, true), cylinderIndices(n, true)];
    }
    case 'wall':
      return hasSize(p.radius, p.height) && Number.isInteger(p.segments) && p.segments >= 3 ? [cylinderVertices(p.segments, true), cylinderIndices(p.segments, true)] : [0, 0];
  }
}

function write(w: Writer, p: SolidPiece): void {
  switch (p.kind) {
    case 'flatRing':
      return flatRing(w, p);
    case 'pin':
      return cylinder(w, { e: upright, x: p.x, y: p.y, z: p.z }, p.radius, p.height, pinSegments, false);
    case 'rod':
      return rod(w, p);
    case 'ball':
      return ball(w, p);
    case 'bar':
      return bar(w, p);
    case 'sheath':
      return sheath(w, p);
    case 'wall':
      return cylinder(w, { e: upright, x: p.x, y: p.y, z: p.z }, p.radius, p.height, p.segments, true);
  }
}

/**
 * One indexed list holding every piece; a piece equal to one already written (the hub and orbit
 * rings every arm path of a carrier repeats) is written once.
 */
export function solidOfPieces(pieces: readonly SolidPiece[]): IndexedSolidArrays {
  const seen = new Set<string>();
  const drawn: SolidPiece[] = [];
  let vertices = 0;
  let indices = 0;
  for (const p of pieces) {
    const key = JSON.stringify(p);
    if (seen.has(key)) continue;
    seen.add(key);
    const [v, i] = sizeOf(p);
    if (v === 0) continue;
    drawn.push(p);
    vertices += v;
    indices += i;
  }
  const w: Writer = {
    position: new Float32Array(3 * vertices),
    normal: new Float32Array(3 * vertices),
    // One index type at every write keeps the writing code monomorphic.
    index: new Uint32Array(indices),
    vertices: 0,
    indices: 0,
  };
  for (const p of drawn) write(w, p);
  return { position: w.position, normal: w.normal, index: w.index };
}

/** A three.js geometry over the arrays (not copied). */
export function geometryOfIndexed(arrays: IndexedSolidArrays): BufferGeometry {
  const geo = new BufferGeometry();
  geo.setAttribute('position', new BufferAttribute(arrays.position, 3));
  geo.setAttribute('normal', new BufferAttribute(arrays.normal, 3));
  geo.setIndex(new BufferAttribute(arrays.index, 1));
  return geo;
}

/** The pieces as one geometry, or null when none of them has anything to draw. */
export function geometryOfPieces(pieces: readonly SolidPiece[]): BufferGeometry | null {
  const arrays = solidOfPieces(pieces);
  return arrays.index.length > 0 ? geometryOfIndexed(arrays) : null;
}
