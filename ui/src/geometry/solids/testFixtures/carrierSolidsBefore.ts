// The carrier and connector rod solids as the view built them from three.js's own geometries, one
// per piece, placed by translation or by the mesh's frame; kept frozen so the tests can hold the
// straight builder to the same surfaces. Test use only.
import { BoxGeometry, BufferGeometry, CylinderGeometry, Matrix4, Quaternion, SphereGeometry, Vector3 } from 'three';
import type { Point3 } from '../../connectors';
import type { CarrierShape } from '../carrierShape';
import { sheathSegments } from '../sheath';
import { flatRingBefore } from './extrudedSolidsBefore';

const flatRing = (outer: number, inner: number, depth: number, curveSegments: number): BufferGeometry =>
  flatRingBefore(inner, outer, depth, curveSegments, -depth / 2);

/** The metallic look's sheath as a three.js open cylinder, a hair outside the wall. */
export function buildSheathGeometry(radius: number, height: number): CylinderGeometry | null {
  if (!Number.isFinite(radius) || radius <= 0) return null;
  if (!Number.isFinite(height) || height <= 1e-4) return null;
  const r = radius + Math.max(0.008, 0.00035 * radius);
  const geo = new CylinderGeometry(r, r, height, sheathSegments(radius), 1, true);
  geo.rotateX(Math.PI / 2);
  return geo;
}

/** A bore's or recess's lining as the gear part drew it. */
export function openCylinderBefore(radius: number, height: number, segments: number, centreZ: number): BufferGeometry {
  const geo = new CylinderGeometry(radius, radius, height, segments, 1, true);
  geo.rotateX(Math.PI / 2);
  geo.translate(0, 0, centreZ);
  return geo;
}

const zCylinder = (radius: number, height: number) => {
  const g = new CylinderGeometry(radius, radius, height, 32);
  g.rotateX(Math.PI / 2);
  return g;
};

export interface CarrierGeometriesBefore {
  plate: BufferGeometry[];
  orbit: BufferGeometry[];
  peg: BufferGeometry[];
  sheath: BufferGeometry[];
}

/** A rod as the old component drew it: a cylinder along y, turned onto the rod and moved to its middle. */
export function rodBefore(from: Point3, to: Point3, radius: number): BufferGeometry | null {
  const length = Math.hypot(to.x - from.x, to.y - from.y, to.z - from.z);
  if (!(length >= 1e-4 && radius > 0)) return null;
  const g = new CylinderGeometry(radius, radius, length, 24);
  const dir = new Vector3(to.x - from.x, to.y - from.y, to.z - from.z).normalize();
  const frame = new Matrix4().compose(
    new Vector3((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2),
    new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), dir),
    new Vector3(1, 1, 1),
  );
  return g.applyMatrix4(frame);
}

export const elbowBefore = (at: Point3, radius: number): BufferGeometry | null =>
  radius > 0 ? new SphereGeometry(radius, 24, 16).translate(at.x, at.y, at.z) : null;

export function padBefore(at: Point3, radius: number, thickness: number): BufferGeometry | null {
  if (!(radius > 0) || !(thickness > 0)) return null;
  return zCylinder(radius, thickness).translate(at.x, at.y, at.z);
}

export function carrierGeometriesBefore(shape: CarrierShape): CarrierGeometriesBefore {
  const out: CarrierGeometriesBefore = { plate: [], orbit: [], peg: [], sheath: [] };
  if (shape.hub) {
    const hub = flatRing(shape.hub.outer, shape.hub.hole, shape.plate, 48);
    hub.translate(shape.hub.x, shape.hub.y, shape.hub.z);
    out.plate.push(hub);
    const sheath = buildSheathGeometry(shape.hub.outer, shape.plate);
    if (sheath) out.sheath.push(sheath.translate(shape.hub.x, shape.hub.y, shape.hub.z));
  }
  for (const bar of shape.bars) {
    const g = new BoxGeometry(bar.length, shape.section, shape.section);
    g.rotateZ(bar.angle);
    g.translate(bar.x, bar.y, bar.z);
    out.plate.push(g);
  }
  for (const pad of shape.pads) {
    const g = zCylinder(pad.radius, shape.plate);
    g.translate(pad.x, pad.y, pad.z);
    out.plate.push(g);
  }
  for (const r of shape.orbitRings) {
    const g = flatRing(r.radius, r.inner, shape.section, 96);
    g.translate(0, 0, r.z);
    out.orbit.push(g);
    const sheath = buildSheathGeometry(r.radius, shape.section);
    if (sheath) out.sheath.push(sheath.translate(0, 0, r.z));
  }
  for (const p of shape.pegs) {
    const g = zCylinder(p.radius, p.length);
    g.translate(p.x, p.y, p.zStart + p.length / 2);
    out.peg.push(g);
  }
  for (const b of shape.bridges) {
    for (const rod of b.rods) {
      const g = rodBefore(rod.from, rod.to, b.radius);
      if (g) out.peg.push(g);
    }
    for (const at of b.elbows) {
      const g = elbowBefore(at, b.radius);
      if (g) out.peg.push(g);
    }
  }
  return out;
}
