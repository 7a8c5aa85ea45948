// The export's involute tooth outline: six points per flank, straight roots, no fillets.

import { effectiveTeeth } from '../geometry/viewDimensions';

export interface Point2 {
  x: number;
  y: number;
}

export interface ToothOutline {
  points: Point2[];
  pitchRadius: number;
}

const degToRad = (deg: number) => (deg * Math.PI) / 180;
export const defaultPressureAngle = degToRad(20);

/** Involute function at radius r (r >= rb). */
function involute(r: number, rb: number): number {
  if (!(rb > 0) || r <= rb) return 0;
  return Math.sqrt((r / rb) ** 2 - 1) - Math.acos(rb / r);
}

/** theta is measured clockwise from +y, so tooth 0 is centred on +y. */
const polar = (r: number, theta: number): Point2 => ({ x: r * Math.sin(theta), y: r * Math.cos(theta) });

/**
 * The closed outline of an external gear of `teeth` teeth, tooth by tooth clockwise; neighbouring
 * teeth share their boundary points. A count that is not whole is rounded (at least 1 tooth), since
 * the outline repeats one tooth for every k from 0 to Z - 1.
 */
export function exportToothOutline(
  teeth: number,
  module: number,
  pressureAngle = defaultPressureAngle,
  backlash = 0,
  undercut = true,
): ToothOutline {
  const Z = effectiveTeeth(teeth, 0, module, 1);
  const m = module;
  const p = Math.PI * m;
  const b = Math.min(p, Math.max(-p, Number.isFinite(backlash) ? backlash : 0));
  const rp = (m * Z) / 2;
  const rt = rp + Math.max(0, m - b);
  const rb = rp * Math.cos(pressureAngle);
  const rf = rp - m;
  const T = Math.max(0, p / 2 - b / 2);
  const S = -involute(rp, rb) - T / (2 * rp);
  const half = Math.PI / Z;

  let leftCorner: number;
  if (rf >= rb) leftCorner = -half;
  else if (undercut) leftCorner = S;
  else leftCorner = S - ((rb - rf) / rb) * Math.tan(pressureAngle);

  const tooth: [number, number][] = [
    [rf, -half],
    [rf, leftCorner],
  ];
  const r0 = Math.max(rb, rf);
  const flank: number[] = [];
  for (let i = 0; i <= 5; i++) flank.push(r0 + ((rt - r0) * i) / 5);
  for (const r of flank) tooth.push([r, involute(r, rb) + S]);
  for (const r of [...flank].reverse()) tooth.push([r, -(involute(r, rb) + S)]);
  tooth.push([rf, -leftCorner], [rf, half]);

  const points: Point2[] = [];
  for (let k = 0; k < Z; k++) {
    const turn = (k * 2 * Math.PI) / Z;
    for (const [r, theta] of tooth) points.push(polar(r, theta + turn));
  }
  return { points, pitchRadius: rp };
}

export function signedArea(points: readonly Point2[]): number {
  let sum = 0;
  for (let i = 0; i < points.length; i++) {
    const a = points[i];
    const c = points[(i + 1) % points.length];
    sum += a.x * c.y - c.x * a.y;
  }
  return sum / 2;
}

/**
 * Counter-clockwise, without the repeated points where teeth meet: a zero-length edge would become
 * a pair of degenerate triangles in the side wall of the extruded solid.
 */
export function cleanOutline(points: readonly Point2[]): Point2[] {
  const ccw = signedArea(points) < 0 ? [...points].reverse() : [...points];
  const out: Point2[] = [];
  const near = (a: Point2, c: Point2) => Math.abs(a.x - c.x) <= 1e-9 && Math.abs(a.y - c.y) <= 1e-9;
  for (const p of ccw) if (out.length === 0 || !near(out[out.length - 1], p)) out.push(p);
  while (out.length > 1 && near(out[0], out[out.length - 1])) out.pop();
  return out;
}
