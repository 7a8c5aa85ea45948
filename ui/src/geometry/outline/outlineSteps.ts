// The small geometric steps a tooth outline is made of. Lengths in millimetres, angles in radians.

export interface OutlinePoint {
  x: number;
  y: number;
}

export type ToothProfileName = 'standard' | 'lowered' | string;

/** Tooth depth factor K: lowered (stub) teeth are 0.8 as deep. */
export const toothDepthFactor = (toothProfile: ToothProfileName | null | undefined): number =>
  toothProfile === 'lowered' ? 0.8 : 1;

/** inv φ = tan φ − φ at the given radius, with cos φ = baseRadius / radius. */
export function involute(baseRadius: number, radius: number): number {
  const phi = Math.acos(Math.min(1, Math.max(-1, baseRadius / radius)));
  return Math.tan(phi) - phi;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Share of the flank that the undercut notch replaces: more for few teeth and low pressure angles. */
export function undercutFraction(teeth: number, pressureAngle: number): number {
  let u = 0;
  if (Number.isFinite(teeth) && teeth > 0) {
    u = teeth <= 6 ? 0.3 : teeth < 30 ? clamp((0.3 * (30 - teeth)) / 24, 0, 0.3) : 0;
  }
  const deg = (pressureAngle * 180) / Math.PI;
  let g = 0;
  if (!Number.isFinite(deg) || deg >= 20) g = 0;
  else if (deg >= 14.5) g = clamp((20 - deg) / 5.5, 0, 1);
  else if (deg > 1) g = clamp(1 + (0.6 * (14.5 - deg)) / 13.5, 1, 1.6);
  else g = 1.6;
  return clamp(clamp(u, 0, 0.9) * (1 + g), 0, 0.9);
}

/**
 * The eight inner points of the notch from `from` to `to`: a curtate cycloid along the chord,
 * bulging towards the gear centre and the tooth's middle.
 */
export function undercutCurve(
  from: OutlinePoint,
  to: OutlinePoint,
  side: 'left' | 'right',
  module: number,
  pressureAngle: number,
): OutlinePoint[] {
  const cx = to.x - from.x;
  const cy = to.y - from.y;
  const L = Math.hypot(cx, cy);
  if (!(L > 1e-9)) return [];
  const e = 0.65;
  const k = clamp(Math.tan((20 * Math.PI) / 180) / Math.tan(pressureAngle), 0.5, 1.5);
  const kk = Number.isFinite(k) ? k : 1;
  const d = Math.max(0, Math.min(0.22 * L, 0.12 * module)) * kk;
  const out: OutlinePoint[] = [];
  for (let v = 1; v <= 8; v++) {
    const A = (2 * Math.PI * v) / 9;
    const u = (A - e * Math.sin(A)) / (2 * Math.PI);
    const w = (1 - Math.cos(A)) / 2;
    const qx = from.x + u * cx;
    const qy = from.y + u * cy;
    const R = Math.hypot(qx, qy);
    const nx = R > 0 ? qx / R : 0;
    const ny = R > 0 ? qy / R : 0;
    const tx = side === 'left' ? ny : -ny;
    const ty = side === 'left' ? -nx : nx;
    const q = 0.55 * d * w;
    let s = (d * w * 0.65) / kk;
    if (R > 1e-9 && q > 1e-12) s = Math.min(s, 0.98 * Math.sqrt(Math.max(0, 2 * R * q - q * q)));
    out.push({ x: qx + s * tx - q * nx, y: qy + s * ty - q * ny });
  }
  return out;
}

/** Radius of the root fillet; 0 where the formula has no finite value. */
export function rootFilletRadius(module: number, pressureAngle: number): number {
  const den = 1 - Math.sin(pressureAngle);
  if (!(den > 1e-9)) return 0;
  const r = (0.2 * module + 0.05) / den;
  return Number.isFinite(r) ? r : 0;
}

/**
 * The arc that rounds corner `corner` between the legs from `previous` and to `next`
 * (n + 1 points, tangent to both legs); null where no rounding fits. The tangent length is at
 * most `cap` of the shorter leg, so the arc never runs past either leg.
 */
export function roundCorner(
  previous: OutlinePoint,
  corner: OutlinePoint,
  next: OutlinePoint,
  radius: number,
  segments = 6,
  cap = 0.45,
): OutlinePoint[] | null {
  const n = Math.floor(segments);
  if (!(radius > 1e-9) || !(n >= 2)) return null;
  const ax = corner.x - previous.x;
  const ay = corner.y - previous.y;
  const bx = next.x - corner.x;
  const by = next.y - corner.y;
  const la = Math.hypot(ax, ay);
  const lb = Math.hypot(bx, by);
  if (!(la >= 1e-9) || !(lb >= 1e-9)) return null;
  const uax = ax / la;
  const uay = ay / la;
  const ubx = bx / lb;
  const uby = by / lb;
  const beta = Math.acos(clamp(-uax * ubx - uay * uby, -1, 1));
  if (beta <= 1e-5 || Math.PI - beta <= 1e-5) return null;
  const half = Math.tan(beta / 2);
  const limit = clamp(Number.isFinite(cap) ? cap : 0.45, 0.01, 0.98) * Math.min(la, lb);
  if (limit <= 1e-6) return null;
  const t = Math.min(radius / half, limit);
  const rUsed = t * half;
  const bisX = -uax + ubx;
  const bisY = -uay + uby;
  const bisLen = Math.hypot(bisX, bisY);
  if (bisLen < 1e-9) return null;
  const dist = rUsed / Math.sin(beta / 2);
  const ox = corner.x + (bisX / bisLen) * dist;
  const oy = corner.y + (bisY / bisLen) * dist;
  const t1 = { x: corner.x - uax * t, y: corner.y - uay * t };
  const t2 = { x: corner.x + ubx * t, y: corner.y + uby * t };
  const cross = ax * by - ay * bx;
  if (Math.abs(cross) <= 1e-12) return null;
  const a1 = Math.atan2(t1.y - oy, t1.x - ox);
  const a2 = Math.atan2(t2.y - oy, t2.x - ox);
  let sweep = a2 - a1;
  while (sweep <= -Math.PI) sweep += 2 * Math.PI;
  while (sweep > Math.PI) sweep -= 2 * Math.PI;
  sweep = cross > 0 ? Math.abs(sweep) : -Math.abs(sweep);
  if (Math.abs(sweep) <= 1e-9) return null;
  const out: OutlinePoint[] = [t1];
  for (let i = 1; i < n; i++) {
    const a = a1 + (sweep * i) / n;
    out.push({ x: ox + rUsed * Math.cos(a), y: oy + rUsed * Math.sin(a) });
  }
  out.push(t2);
  return out;
}
