// Angles of the planet sets on the carrier and the starting turn of every gear, so that in every
// mesh of every set a tooth of one gear lies in a gap of the other.

import { pitchRadius, planetSetsThatFit, type Point } from './layout';
import { planetVariableId, ringVariableId, sunVariableId } from './train';

export interface MeshPhasesInput {
  stageId: number;
  solarZ?: number | null;
  /** The ring's teeth only when the layout calls the ring usable, else null. */
  annulusZ?: number | null;
  planetsZ?: readonly number[] | null;
  copies?: number | null;
  /** Chain centres of the first set, one per planet. */
  positions?: readonly Point[] | null;
}

export interface MeshPhases {
  /** Angle of each planet set about the centre, in [0, 2pi); set 0 at 0. */
  copyAngles: number[];
  /** `omega_p<n>_<k>#copy<c>`, `omega_s<n>` and `omega_a<n>` to a phase in [0, 2pi). */
  gearPhaseMap: Record<string, number>;
  sunPhase?: number;
  ringPhase?: number;
}

const TAU = 2 * Math.PI;

/** An angle brought into [0, 2pi); a value that is not finite has no meaningful turn and reads as 0. */
export function wrapAngle(x: number): number {
  if (!Number.isFinite(x)) return 0;
  const t = x - TAU * Math.floor(x / TAU);
  return t >= TAU || t < 0 ? 0 : t;
}

const roundHalfUp = (x: number) => Math.floor(x + 0.5);

export const copyPhaseKey = (stageId: number, planet: number, copy: number): string =>
  `${planetVariableId(stageId, planet)}#copy${copy}`;

const finiteOrNull = (z: number | null | undefined): number | null =>
  typeof z === 'number' && Number.isFinite(z) ? z : null;

const isEven = (x: number) => x % 2 === 0;

function setAngles(n: number, sun: number | null, ring: number | null, chainLength: number): number[] {
  if (n === 1) return [0];
  const even = Array.from({ length: n }, (_, c) => (TAU * c) / n);
  if (sun === null || ring === null) return even;
  const s = Math.max(1, chainLength) % 2 === 1 ? 1 : -1;
  const a = Math.abs(sun + s * Math.abs(ring));
  if (a === 0 || !Number.isFinite(a)) return even;
  const step = TAU / a;
  return even.map((angle) => wrapAngle(roundHalfUp(angle / step) * step));
}

/**
 * Planet-set angles and gear phases of one stage. The sets asked for are held to those that fit the
 * given chain without running into each other, so a stray count cannot make the answer grow without
 * bound; the editor already caps its counts the same way.
 */
export function computeMeshPhases(input: MeshPhasesInput): MeshPhases {
  const stageId = input.stageId;
  const sun = finiteOrNull(input.solarZ);
  const ring = finiteOrNull(input.annulusZ);
  const planets = (Array.isArray(input.planetsZ) ? input.planetsZ : []).map((z) =>
    typeof z === 'number' && Number.isFinite(z) ? z : 0,
  );
  const L = planets.length;
  const given = Array.isArray(input.positions) ? input.positions : [];
  const positions: Point[] = planets.map((_, k) => {
    const p = given[k];
    const x = Array.isArray(p) && Number.isFinite(p[0]) ? p[0] : 0;
    const y = Array.isArray(p) && Number.isFinite(p[1]) ? p[1] : 0;
    return [x, y];
  });

  const asked = typeof input.copies === 'number' && Number.isFinite(input.copies) ? Math.max(1, roundHalfUp(input.copies)) : 1;
  const fit = L === 0 ? 1 : planetSetsThatFit(positions, planets.map(pitchRadius));
  const n = Math.min(asked, fit);
  const copyAngles = setAngles(n, sun, ring, L);

  // Turn the chain so that planet 0 lies on +x.
  const turn = L > 0 ? -Math.atan2(positions[0][1], positions[0][0]) : 0;
  const c = Math.cos(turn);
  const s = Math.sin(turn);
  const turned: Point[] = positions.map(([x, y]) => [x * c - y * s, x * s + y * c]);
  const polar = turned.map(([x, y]) => Math.atan2(y, x));
  const direction = (from: Point, to: Point) => Math.atan2(to[1] - from[1], to[0] - from[0]);
  const teeth = planets.map((z) => Math.max(1, Math.abs(z)));

  const P = sun ?? 0;
  // phases[k][c]: unwrapped phase of planet k in set c.
  const phases: number[][] = [];
  for (let k = 0; k < L; k++) {
    const H = teeth[k];
    const B = k === 0 ? P / H : teeth[k - 1] / H;
    const alpha = direction(k === 0 ? [0, 0] : turned[k - 1], turned[k]);
    const e = isEven(H) ? Math.PI / H : 0;
    phases.push(
      copyAngles.map((Q, set) => {
        const previous = k === 0 ? 0 : phases[k - 1][set];
        return -previous * B + (Q + alpha) * (1 + B) + e;
      }),
    );
  }

  let ringPhase: number | undefined;
  if (ring !== null && L > 0 && Math.abs(ring) > 0) {
    const O = Math.abs(planets[L - 1]);
    const Zr = Math.abs(ring);
    ringPhase = wrapAngle(phases[L - 1][0] * (O / Zr) + polar[L - 1] * (1 - O / Zr));
  }

  if (sun === null && ringPhase !== undefined) {
    // With no sun every set must mesh with the one ring, so phase the chain from the ring inward.
    const Zr = Math.abs(ring as number);
    const U = teeth[L - 1];
    phases[L - 1] = copyAngles.map((Q) => (ringPhase as number) * (Zr / U) + wrapAngle(polar[L - 1] + Q) * (1 - Zr / U));
    for (let k = L - 2; k >= 0; k--) {
      const H = teeth[k];
      const D = teeth[k + 1];
      const B = H / D;
      const alpha = direction(turned[k], turned[k + 1]);
      const e = isEven(D) ? Math.PI / D : 0;
      phases[k] = copyAngles.map((Q, set) => ((Q + alpha) * (1 + B) + e - phases[k + 1][set]) / B);
    }
  }

  const gearPhaseMap: Record<string, number> = {};
  for (let k = 0; k < L; k++) {
    for (let set = 0; set < copyAngles.length; set++) {
      gearPhaseMap[copyPhaseKey(stageId, k + 1, set)] = wrapAngle(phases[k][set]);
    }
  }
  const result: MeshPhases = { copyAngles, gearPhaseMap };
  if (sun !== null) {
    gearPhaseMap[sunVariableId(stageId)] = 0;
    result.sunPhase = 0;
  }
  if (ringPhase !== undefined) {
    gearPhaseMap[ringVariableId(stageId)] = ringPhase;
    result.ringPhase = ringPhase;
  }
  return result;
}
