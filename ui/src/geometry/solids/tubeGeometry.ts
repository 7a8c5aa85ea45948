// A straight tube about z: a disc with a hole, extruded from `zStart` over `length`.
import type { BufferGeometry } from 'three';
import { capOfRings, circleRing, extrudeCap, geometryOfArrays, keptCaps, type SolidArrays } from './extrusion';

/** A disc of `outerRadius` with a hole of `innerRadius` (none when 0 or past the outer), its circles cut into `2 · curveSegments`. */
export function flatRingArrays(innerRadius: number, outerRadius: number, depth: number, curveSegments: number, zOffset: number): SolidArrays {
  const hole = innerRadius > 0 && innerRadius < outerRadius;
  const cap = keptCaps(['flat ring', outerRadius, hole ? innerRadius : 0, curveSegments].map(String).join('|'), () =>
    capOfRings(circleRing(outerRadius, false, curveSegments), hole ? [circleRing(innerRadius, true, curveSegments)] : []),
  );
  return extrudeCap(cap, { depth, steps: 1, zOffset });
}

export function buildTubeGeometry(innerRadius: number, outerRadius: number, zStart: number, length: number): BufferGeometry | null {
  if (!(outerRadius > 0) || !(length > 1e-4) || !Number.isFinite(zStart)) return null;
  return geometryOfArrays(flatRingArrays(innerRadius, outerRadius, length, 48, zStart));
}
