// The small solids of the export (tubes, rods, spheres, pins, lathe connectors) and the one place
// that turns a solid's plain description into three.js meshes.

import {
  BoxGeometry,
  BufferGeometry,
  CylinderGeometry,
  ExtrudeGeometry,
  Group,
  LatheGeometry,
  Material,
  Mesh,
  MeshStandardMaterial,
  Path,
  Quaternion,
  Shape,
  SphereGeometry,
  Vector2,
  Vector3,
} from 'three';
import type { CoaxialTubeGeometry, Point3 } from '../geometry/connectors';
import { exportMaterialColour, latheSegments } from './constants';
import { applyExportTwist, buildExportGearGeometry, buildExportRingGeometry, circlePoints } from './gearGeometry';
import { latheConnectorProfile } from './latheProfile';
import type { CarrierPlan, ExportSolid } from './solidRecords';

/** The colour never reaches an STL or DXF file; the material only makes the meshes drawable. */
export const exportMaterial = (): Material => new MeshStandardMaterial({ color: exportMaterialColour });

/** Arcs of three.js shapes are divided into twice their curve segments; the polygons keep that. */
function annulusGeometry(outer: number, inner: number, depth: number, curveSegments: number): BufferGeometry {
  const sides = 2 * curveSegments;
  const shape = new Shape(circlePoints(outer, sides));
  if (inner > 0) shape.holes.push(new Path(circlePoints(inner, sides).reverse()));
  return new ExtrudeGeometry(shape, { depth, bevelEnabled: false, curveSegments });
}

/**
 * Revolved solids close their seam at 2π, where sin gives -2.4e-16 instead of 0: the seam's
 * vertices would then differ from their twins and the surface would not read as closed.
 */
function snapSeam<T extends BufferGeometry>(geo: T): T {
  const position = geo.getAttribute('position');
  const array = position.array as Float32Array;
  for (let i = 0; i < array.length; i++) if (Math.abs(array[i]) < 1e-9) array[i] = 0;
  position.needsUpdate = true;
  return geo;
}

export function buildTubeGeometry(length: number, innerRadius: number, outerRadius: number): BufferGeometry {
  return annulusGeometry(outerRadius, innerRadius, length, 48);
}

const zAxisTurn = (geo: BufferGeometry) => geo.rotateX(Math.PI / 2);

export function cylinderBetween(from: Point3, to: Point3, radius: number, material: Material): Mesh | null {
  const a = new Vector3(from.x, from.y, from.z);
  const b = new Vector3(to.x, to.y, to.z);
  const length = a.distanceTo(b);
  if (!(length >= 1e-4)) return null;
  const mesh = new Mesh(snapSeam(new CylinderGeometry(radius, radius, length, 24)), material);
  mesh.position.copy(a).add(b).multiplyScalar(0.5);
  mesh.quaternion.copy(new Quaternion().setFromUnitVectors(new Vector3(0, 1, 0), b.sub(a).normalize()));
  return mesh;
}

export function sphereAt(point: Point3, radius: number, material: Material): Mesh {
  const mesh = new Mesh(snapSeam(new SphereGeometry(radius, 24, 16)), material);
  mesh.position.set(point.x, point.y, point.z);
  return mesh;
}

export function axialCylinder(point: Point3, radius: number, height: number, material: Material): Mesh {
  const mesh = new Mesh(snapSeam(zAxisTurn(new CylinderGeometry(radius, radius, height, 32))), material);
  mesh.position.set(point.x, point.y, point.z);
  return mesh;
}

/** Revolved about z from z = 0; place it at (0, 0, zStart). Null when the connector has no wall. */
export function buildLatheConnectorGeometry(connector: CoaxialTubeGeometry): BufferGeometry | null {
  const profile = latheConnectorProfile(connector);
  if (profile.length < 3) return null;
  const geo = snapSeam(zAxisTurn(new LatheGeometry(profile.map((p) => new Vector2(p.x, p.y)), latheSegments)));
  geo.computeVertexNormals();
  return geo;
}

function carrierGroup(plan: CarrierPlan, material: Material): Group {
  const group = new Group();
  group.position.z = plan.zOffset;
  for (const solid of plan.solids) for (const mesh of buildSolidMeshes(solid, material)) group.add(mesh);
  return group;
}

/**
 * Meshes (or, for a carrier, one group) of a solid; empty when the solid has no volume. A piece to
 * be joined with others may be `toJoin`: a straight gear then has no steps along its depth, which
 * the union would only have to simplify away again.
 */
export function buildSolidMeshes(solid: ExportSolid, material: Material, toJoin = false): (Mesh | Group)[] {
  switch (solid.kind) {
    case 'annulus': {
      if (!(solid.depth > 1e-4) || !(solid.outer > solid.inner)) return [];
      const mesh = new Mesh(annulusGeometry(solid.outer, solid.inner, solid.depth, solid.curveSegments), material);
      mesh.position.set(solid.x, solid.y, solid.z0);
      return [mesh];
    }
    case 'box': {
      const mesh = new Mesh(new BoxGeometry(solid.length, solid.width, solid.height), material);
      mesh.position.set(solid.centre.x, solid.centre.y, solid.centre.z);
      mesh.rotation.z = solid.angle;
      return [mesh];
    }
    case 'axialCylinder':
      return [axialCylinder(solid.centre, solid.radius, solid.height, material)];
    case 'rod': {
      const mesh = cylinderBetween(solid.from, solid.to, solid.radius, material);
      return mesh ? [mesh] : [];
    }
    case 'sphere':
      return [sphereAt(solid.centre, solid.radius, material)];
    case 'gear':
    case 'ring': {
      const steps = toJoin && !(Math.abs(solid.helixAngle) >= 1e-6) ? 1 : undefined;
      const { geo, rp } =
        solid.kind === 'ring'
          ? buildExportRingGeometry(solid.teeth, solid.module, solid.pressureAngle, solid.depth, solid.backlash, solid.undercut, solid.ringThickness, steps)
          : buildExportGearGeometry(solid.teeth, solid.module, solid.pressureAngle, solid.depth, solid.bore, solid.backlash, solid.undercut, steps);
      applyExportTwist(geo, solid.helixAngle, solid.depth, rp);
      const mesh = new Mesh(geo, material);
      mesh.scale.set(solid.scaleXY, solid.scaleXY, 1);
      mesh.position.set(solid.position.x, solid.position.y, solid.position.z);
      return [mesh];
    }
    case 'lathe': {
      const geo = buildLatheConnectorGeometry(solid.connector);
      if (!geo) return [];
      const mesh = new Mesh(geo, material);
      mesh.position.set(0, 0, solid.connector.zStart);
      return [mesh];
    }
    case 'carrier':
      return solid.plan ? [carrierGroup(solid.plan, material)] : [];
  }
}
