// Tiny train fixtures for the connector tests, in view units: a tooth adds 0.6 to a pitch radius, a
// gear is 12 thick and stages stand 36 apart (width 10 and spacing 20 at 1.2 units per millimetre).

import type { Coupling } from '../../core/train';
import type { CarrierPaths, Point3, RingPath, SunPath } from './stageGeometry';

export const GEAR = 12;
export const stageZ = (index: number) => index * 36;

export const couple = (a: string, b: string): Coupling => ({ a, b });

const turn = (p: Point3, angle: number): Point3 => ({
  x: p.x * Math.cos(angle) - p.y * Math.sin(angle),
  y: p.x * Math.sin(angle) + p.y * Math.cos(angle),
  z: p.z,
});

/**
 * A carrier whose planet chain is given as [radius, angle] per planet, copied into `sets` evenly
 * spaced planet sets.
 */
export function carrier(stageId: number, z: number, planets: [number, number][], sets = 1): CarrierPaths {
  const base: Point3[] = [{ x: 0, y: 0, z }, ...planets.map(([r, a]) => ({ x: r * Math.cos(a), y: r * Math.sin(a), z }))];
  const paths = Array.from({ length: sets }, (_, c) => base.map((p) => turn(p, (2 * Math.PI * c) / sets)));
  return { stageId, z, paths };
}

export function turnCarrier(paths: CarrierPaths, angle: number): CarrierPaths {
  return { ...paths, paths: paths.paths.map((path) => path.map((p) => turn(p, angle))) };
}

export const ring = (stageId: number, z: number, teeth: number): RingPath => ({
  stageId,
  z,
  pitchRadius: 0.6 * teeth,
  annulusZ: teeth,
});

export const sun = (stageId: number, z: number): SunPath => ({ stageId, z });

export const pt = (x: number, y: number, z: number): Point3 => ({ x, y, z });
