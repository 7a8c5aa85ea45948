// A straight tube about z: a disc with a hole, extruded from `zStart` over `length`.
import { ExtrudeGeometry, Path, Shape } from 'three';

export function buildTubeGeometry(innerRadius: number, outerRadius: number, zStart: number, length: number): ExtrudeGeometry | null {
  if (!(outerRadius > 0) || !(length > 1e-4) || !Number.isFinite(zStart)) return null;
  const shape = new Shape();
  shape.absarc(0, 0, outerRadius, 0, 2 * Math.PI, false);
  if (innerRadius > 0 && innerRadius < outerRadius) {
    const hole = new Path();
    hole.absarc(0, 0, innerRadius, 0, 2 * Math.PI, true);
    shape.holes.push(hole);
  }
  const geo = new ExtrudeGeometry(shape, { depth: length, bevelEnabled: false, curveSegments: 48, steps: 1 });
  // The extrusion computed the normals; moving it along z leaves them as they are.
  geo.translate(0, 0, zStart);
  return geo;
}
