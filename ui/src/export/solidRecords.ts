// The solids of the export as plain data, so that what is built, where and how big can be read
// and tested without three.js. Lengths are export units; z runs along the stages.

import type { CoaxialTubeGeometry, Point3 } from '../geometry/connectors';

/** A disc of `outer` with a hole of `inner` (none when 0), from z0 to z0 + depth, centred on (x, y). */
export interface AnnulusSolid {
  kind: 'annulus';
  x: number;
  y: number;
  z0: number;
  depth: number;
  outer: number;
  inner: number;
  curveSegments: number;
}

/** A bar of square-ish section lying in the stage plane, its length along `angle`. */
export interface BoxSolid {
  kind: 'box';
  centre: Point3;
  length: number;
  width: number;
  height: number;
  angle: number;
}

export interface AxialCylinderSolid {
  kind: 'axialCylinder';
  centre: Point3;
  radius: number;
  height: number;
}

export interface RodSolid {
  kind: 'rod';
  from: Point3;
  to: Point3;
  radius: number;
}

export interface SphereSolid {
  kind: 'sphere';
  centre: Point3;
  radius: number;
}

/** An extruded external gear (sun or planet) or ring, twisted, scaled to its layout radius and placed. */
export interface GearSolid {
  kind: 'gear' | 'ring';
  teeth: number;
  module: number;
  pressureAngle: number;
  depth: number;
  /** Bore of a gear; unused for a ring. */
  bore: number;
  backlash: number;
  undercut: boolean;
  /** Wall outside the tooth tips of a ring; unused for a gear. */
  ringThickness: number;
  helixAngle: number;
  /** Layout pitch radius over the outline's pitch radius, applied in x and y. */
  scaleXY: number;
  position: Point3;
}

/** A revolved ring-ring or sun-ring connector, its profile starting at zStart. */
export interface LatheSolid {
  kind: 'lathe';
  connector: CoaxialTubeGeometry;
}

export interface CarrierPlan {
  /** Every carrier stands this far along z from its stage. */
  zOffset: number;
  solids: (AnnulusSolid | BoxSolid | AxialCylinderSolid | RodSolid | SphereSolid)[];
}

export interface CarrierSolid {
  kind: 'carrier';
  plan: CarrierPlan | null;
}

export type ExportSolid =
  | AnnulusSolid
  | BoxSolid
  | AxialCylinderSolid
  | RodSolid
  | SphereSolid
  | GearSolid
  | LatheSolid
  | CarrierSolid;
