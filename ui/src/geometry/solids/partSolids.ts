// The solids of one gear or ring of the view, from inputs that can cross to a worker and back:
// plain numbers in, typed arrays out.
import { rimRecess } from '../viewDimensions';
import type { SolidArrays } from './extrusion';
import { annulusArrays, extrudeSteps, gearSolidArrays, helicalTwistOf, isTwisted, ringSolidArrays } from './gearSolids';

export interface GearSolidsRequest {
  kind: 'gear';
  teeth: number;
  moduleMm: number;
  pressureAngleRad: number;
  extrudeDepth: number;
  boreMm: number;
  helixAngleRad: number;
  backlash: number;
  undercut: boolean;
  K: number;
  /** The rim recess's cap depth and edges in millimetres, or none. */
  recess: { capDepthMm: number; innerEdgeMm: number; outerEdgeMm: number } | null;
}

export interface RingSolidsRequest {
  kind: 'ring';
  teeth: number;
  moduleMm: number;
  pressureAngleRad: number;
  extrudeDepth: number;
  backlash: number;
  ringThickness: number;
  wideTipFillets: boolean;
  K: number;
  helixAngleRad: number;
}

export type PartSolidsRequest = GearSolidsRequest | RingSolidsRequest;

export interface PartSolids {
  solids: SolidArrays[];
  /** A ring's outer radius in millimetres; 0 for a gear. */
  outerRadius: number;
}

/** Names every input of the request: equal keys give equal solids. */
export function partSolidsKey(r: PartSolidsRequest): string {
  if (r.kind === 'ring') {
    return ['ring', r.teeth, r.moduleMm, r.pressureAngleRad, r.extrudeDepth, r.backlash, r.ringThickness, r.wideTipFillets, r.K, r.helixAngleRad]
      .map(String)
      .join('|');
  }
  const recess = r.recess ? [r.recess.capDepthMm, r.recess.innerEdgeMm, r.recess.outerEdgeMm] : [0, 0, 0];
  return ['gear', r.teeth, r.moduleMm, r.pressureAngleRad, r.extrudeDepth, r.boreMm, r.helixAngleRad, r.backlash, r.undercut, r.K, ...recess]
    .map(String)
    .join('|');
}

export function buildPartSolids(r: PartSolidsRequest): PartSolids {
  const twisted = isTwisted(r.helixAngleRad);
  const twistAbout = (rp: number) => helicalTwistOf(r.helixAngleRad, r.extrudeDepth, rp, r.extrudeDepth / 2);
  if (r.kind === 'ring') {
    const ring = ringSolidArrays(r.teeth, r.moduleMm, r.pressureAngleRad, r.extrudeDepth, r.backlash, r.ringThickness, r.wideTipFillets, r.K, twisted, (rp) => ({
      twist: twistAbout(rp),
    }));
    return { solids: [ring.arrays], outerRadius: ring.outerRadius };
  }
  // The twist follows the nominal pitch radius, as the gear's mates do.
  const twist = twistAbout((r.teeth * r.moduleMm) / 2);
  const gear = (depth: number, bore: number, curve: number, zOffset = 0) =>
    gearSolidArrays(r.teeth, r.moduleMm, r.pressureAngleRad, depth, bore, r.backlash, curve, r.undercut, r.K, twisted, { zOffset, twist }).arrays;
  if (!r.recess) return { solids: [gear(r.extrudeDepth, r.boreMm, 10)], outerRadius: 0 };
  const { capDepthMm: kappa, innerEdgeMm, outerEdgeMm } = r.recess;
  const capZ = r.extrudeDepth - kappa;
  return {
    solids: [
      gear(capZ, r.boreMm, 10),
      annulusArrays(r.boreMm, innerEdgeMm, kappa, { zOffset: capZ }),
      gear(kappa, outerEdgeMm, rimRecess.outerCapCurveSegments, capZ),
    ],
    outerRadius: 0,
  };
}

/**
 * About how many triangle corners the request's solids hold, known before building them: enough to
 * tell a build that takes a moment from one that would hold the page up.
 */
export function partSolidsCost(r: PartSolidsRequest): number {
  const teeth = Number.isFinite(r.teeth) ? Math.min(Math.abs(r.teeth), 1e5) : 0;
  // A tooth's outline has a few dozen points; the caps count about as much as one step's walls.
  const contour = teeth * 48 + (r.kind === 'ring' ? 768 : 128);
  const twisted = isTwisted(r.helixAngleRad);
  const walls = (depth: number) => contour * (extrudeSteps(depth, contour, twisted) + 1) * 6;
  if (r.kind === 'gear' && r.recess) return walls(r.extrudeDepth - r.recess.capDepthMm) + walls(r.recess.capDepthMm);
  return walls(r.extrudeDepth);
}

/** A build asked of a worker, and its answer with the arrays to hand over. */
export interface SolidsMessage {
  id: number;
  request: PartSolidsRequest;
}

export interface SolidsAnswer {
  id: number;
  result: PartSolids | null;
  error?: string;
}

export function answerSolidsMessage(message: SolidsMessage): { answer: SolidsAnswer; transfer: ArrayBuffer[] } {
  try {
    const result = buildPartSolids(message.request);
    const transfer = result.solids.flatMap((s) => [s.position.buffer as ArrayBuffer, s.index.buffer as ArrayBuffer]);
    return { answer: { id: message.id, result }, transfer: [...new Set(transfer)] };
  } catch (e) {
    return { answer: { id: message.id, result: null, error: String(e) }, transfer: [] };
  }
}
