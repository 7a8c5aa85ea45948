// The two-dimensional outline of an involute gear in millimetres: flanks, tip, root, backlash,
// undercut notch and root fillets. Angles θ run from +y towards +x; tooth 0 is centred on θ = 0.
import {
  type OutlinePoint,
  involute,
  rootFilletRadius,
  roundCorner,
  undercutCurve,
  undercutFraction,
} from './outlineSteps';

export interface ToothOutline {
  /** Clockwise; the last point of one tooth's run and the first of the next coincide. */
  points: OutlinePoint[];
  pitchRadius: number;
  /** Root circle radius before any rounding; 0 for an empty outline. */
  rootRadius: number;
}

/** The same outline with its points as x, y pairs, for the solids: no object per point. */
export interface ToothOutlinePairs {
  xy: Float64Array;
  pitchRadius: number;
  rootRadius: number;
}

type OutlineArgs = Parameters<typeof toothRun>;

export const flankPoints = 20;
/**
 * Above this many teeth the teeth are far below what the view can show, and their points
 * would cost millions per gear: the outline becomes the plain pitch circle.
 */
export const maxOutlineTeeth = 1000;
const minOutlineTeeth = 3;
const minPressureAngle = 1e-3;
const maxPressureAngle = (80 * Math.PI) / 180;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));
const finiteOr = (v: number, fallback: number) => (Number.isFinite(v) ? v : fallback);
const polar = (rho: number, theta: number): OutlinePoint => ({ x: rho * Math.sin(theta), y: rho * Math.cos(theta) });
const inv = (phi: number) => Math.tan(phi) - phi;

/** The pressure angle φ in [lo, hi] at which inv φ reaches `target`, from below. */
function solveInvolute(target: number, lo: number, hi: number): number {
  let a = lo;
  let b = hi;
  for (let i = 0; i < 80; i++) {
    const mid = (a + b) / 2;
    if (inv(mid) <= target) a = mid;
    else b = mid;
  }
  return a;
}

/** Vertices of a round contour of radius `r`: about one per 0.8 mm, 256 to 768. */
export function roundContourVertices(r: number): number {
  const n = Math.ceil((2 * Math.PI * r) / 0.8 / 32) * 32;
  return Number.isFinite(n) ? clamp(n, 256, 768) : 768;
}

/** A clockwise polygon on a circle, starting on +y like a tooth outline. */
function circleOutline(r: number): OutlinePoint[] {
  const n = roundContourVertices(r);
  const out: OutlinePoint[] = [];
  for (let i = 0; i < n; i++) out.push(polar(r, (2 * Math.PI * i) / n));
  return out;
}

/**
 * One tooth's run of points, which the outline repeats turned by 2π/Z per tooth; or, for the
 * plain pitch circle, the whole outline as it stands (Z = 0).
 */
interface ToothRun {
  run: OutlinePoint[];
  Z: number;
  pitchRadius: number;
  rootRadius: number;
}

function toothRun(
  teeth: number,
  module: number,
  pressureAngle: number,
  addendumCoefficient: number,
  dedendumCoefficient: number,
  backlash: number,
  undercut: boolean,
  filletFactor: number,
  filletCap: number,
  K: number,
): ToothRun | null {
  if (!Number.isFinite(teeth) || !Number.isFinite(module) || module <= 0) return null;
  const Z = Math.round(Math.abs(teeth));
  if (Z < minOutlineTeeth) return null;
  const m = module;
  const alpha = clamp(finiteOr(pressureAngle, (20 * Math.PI) / 180), minPressureAngle, maxPressureAngle);
  const k = Math.max(0, finiteOr(K, 1));
  const r = (Z * m) / 2;
  const p = Math.PI * m;
  const b = clamp(finiteOr(backlash, 0), -p, p);
  const ha = Math.max(0, finiteOr(addendumCoefficient, 1)) * k * m;
  const hf = Math.max(0, finiteOr(dedendumCoefficient, 1.25)) * k * m;
  const ra = r + Math.max(0, ha - b);
  const rb = r * Math.cos(alpha);
  const rf = Math.max(0, r - hf);
  if (![r, ra, rb, rf].every(Number.isFinite)) return null;
  if (Z > maxOutlineTeeth) return { run: circleOutline(r), Z: 0, pitchRadius: r, rootRadius: rf };

  const s = Math.max(0, p / 2 - b / 2);
  const delta = involute(rb, r) + s / (2 * r);
  const halfSpace = Math.PI / Z;

  // Flank range. Where neighbouring flanks meet above the root (crowded teeth at high pressure
  // angles) the space closes there; where a tooth's own flanks meet below the tip circle the
  // tooth ends in a point. Running the flanks past either point would cross the outline.
  let rhoS = Math.max(rb, rf);
  let phiS = Math.acos(Math.min(1, rb / rhoS));
  const closed = inv(phiS) < delta - halfSpace - 1e-12;
  if (closed) {
    phiS = solveInvolute(delta - halfSpace, phiS, Math.PI / 2 - 1e-9);
    rhoS = rb / Math.cos(phiS);
  }
  let phiE = Math.acos(Math.min(1, rb / Math.max(rhoS, ra)));
  if (inv(phiE) > delta) phiE = Math.max(phiS, solveInvolute(delta, phiS, phiE));

  const left: OutlinePoint[] = [];
  const right: OutlinePoint[] = [];
  for (let i = 0; i < flankPoints; i++) {
    const phi = phiS + ((phiE - phiS) * i) / (flankPoints - 1);
    const rho = rb / Math.cos(phi);
    // Held to the tooth's own sector, so rounding can never push a flank across.
    const theta = clamp(inv(phi) - delta, -halfSpace, 0);
    left.push(polar(rho, theta));
    right.push(polar(rho, -theta));
  }

  const run: OutlinePoint[] = [];
  if (closed) {
    run.push(...left, ...right.slice().reverse());
  } else {
    const W = polar(rf, -halfSpace);
    const J = polar(rf, halfSpace);
    const feet = rf < rb;
    const V = feet ? polar(rf, -delta) : W;
    const G = feet ? polar(rf, delta) : J;
    let leftFlank = left;
    let rightFlank = right;
    let leftNotch: OutlinePoint[] = [];
    let rightNotch: OutlinePoint[] = [];
    if (undercut && feet) {
      const j = Math.floor((flankPoints - 1) * undercutFraction(Z, alpha) + 0.5);
      leftFlank = left.slice(j);
      rightFlank = right.slice(j);
      leftNotch = undercutCurve(V, leftFlank[0], 'left', m, alpha);
      rightNotch = undercutCurve(rightFlank[0], G, 'right', m, alpha);
    }
    const rho = rootFilletRadius(m, alpha) * Math.max(0, finiteOr(filletFactor, 1));
    const cap = finiteOr(filletCap, 0.45);
    const rightDown = rightFlank.slice().reverse();
    const afterV = leftNotch[0] ?? leftFlank[0];
    const beforeG = rightNotch[rightNotch.length - 1] ?? rightDown[rightDown.length - 1];
    const filletV = feet ? roundCorner(W, V, afterV, rho, 6, cap) : null;
    const filletG = feet ? roundCorner(beforeG, G, J, rho, 6, cap) : null;
    run.push(W);
    if (feet) run.push(...(filletV ?? [V]));
    run.push(...leftNotch, ...leftFlank, ...rightDown, ...rightNotch);
    if (feet) run.push(...(filletG ?? [G]));
    run.push(J);
  }

  return { run, Z, pitchRadius: r, rootRadius: rf };
}

/** The outline's points as x, y pairs: each tooth's run turned clockwise by t·2π/Z. */
export function buildToothOutlinePairs(...args: OutlineArgs): ToothOutlinePairs {
  const tooth = toothRun(...args);
  if (!tooth) return { xy: new Float64Array(0), pitchRadius: 0, rootRadius: 0 };
  const { run, Z } = tooth;
  const xy = new Float64Array(run.length * Math.max(1, Z) * 2);
  let at = 0;
  if (Z === 0) {
    for (const q of run) {
      xy[at++] = q.x;
      xy[at++] = q.y;
    }
  }
  for (let t = 0; t < Z; t++) {
    const turn = (t * 2 * Math.PI) / Z;
    const c = Math.cos(turn);
    const sn = Math.sin(turn);
    // θ grows by the turn.
    for (const q of run) {
      xy[at++] = q.x * c + q.y * sn;
      xy[at++] = -q.x * sn + q.y * c;
    }
  }
  return { xy, pitchRadius: tooth.pitchRadius, rootRadius: tooth.rootRadius };
}

/** The same outline with a point object per point. */
export function buildToothOutline(...args: OutlineArgs): ToothOutline {
  const { xy, pitchRadius, rootRadius } = buildToothOutlinePairs(...args);
  const points: OutlinePoint[] = [];
  for (let i = 0; i < xy.length; i += 2) points.push({ x: xy[i], y: xy[i + 1] });
  return { points, pitchRadius, rootRadius };
}
