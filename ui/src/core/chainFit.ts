// Whether a chain of two planets or more can stand between a sun and a ring, and a way to lay it out.
//
// Planet 1 meshes the sun, each planet meshes the next, the last meshes the ring (inside it). The
// angles are free, so what decides is each planet's distance from the centre: planet k may stand
// anywhere in the round band between the sun and the ring that its size leaves (its window), its
// tooth tips clear of every gear it does not mesh. When every window is open the chain always
// closes: from planet 1 outwards the distances the chain can reach are an interval that always
// meets the next window, and the last planet's distance is the top of its own window, which the
// chain reaches once the ring is not beyond the straight chain (Nr at most Ns + 2×∑Np).

/** A point of the stage plane, in view units. */
export type ChainPoint = [number, number];

export interface ChainBetween {
  /** Pitch radii of the sun and the ring. */
  Rs: number;
  Ra: number;
  /** Pitch radii of the planets in chain order (two or more). */
  radii: readonly number[];
  /** How far a gear's tooth tips reach past its pitch circle: two gears that do not mesh keep twice this apart. */
  addendum: number;
}

export interface PlanetWindow {
  /** Least and greatest distance of the planet's centre from the centre of the stage. */
  lo: number;
  hi: number;
  /** The ring's pitch radius at which the window just opens. */
  ringNeeded: number;
  /** Planets in the chain. */
  count: number;
}

export type ChainProblem =
  | { kind: 'planetDoesNotFit'; planet: number; ringNeeded: number }
  | { kind: 'planetsCollide'; planets: [number, number] }
  | { kind: 'doesNotMesh' };

// Relative to the size of the stage: positions come from square roots and cosines.
const tolerance = (chain: ChainBetween) => 1e-7 * Math.max(1, chain.Ra);

/** The band planet k (from 0) may stand in: touching the sun and ring it meshes, clear of the others. */
export function planetWindow(chain: ChainBetween, k: number): PlanetWindow {
  const { Rs, Ra, radii, addendum } = chain;
  const p = radii[k];
  const clear = 2 * addendum;
  const meshesSun = k === 0;
  const meshesRing = k === radii.length - 1;
  const lo = Rs + p + (meshesSun ? 0 : clear);
  const hi = Ra - p - (meshesRing ? 0 : clear);
  return { lo, hi, ringNeeded: lo + p + (meshesRing ? 0 : clear), count: radii.length };
}

/** The planet whose window is shut and needs the biggest ring (the first of equals), or null. */
export function tightestShutWindow(chain: ChainBetween): { planet: number; ringNeeded: number } | null {
  let worst: { planet: number; ringNeeded: number } | null = null;
  const tol = tolerance(chain);
  for (let k = 0; k < chain.radii.length; k++) {
    const w = planetWindow(chain, k);
    // Written so that a size that is not a number shuts the window.
    if (w.lo <= w.hi + tol) continue;
    if (!worst || !(w.ringNeeded <= worst.ringNeeded)) worst = { planet: k, ringNeeded: w.ringNeeded };
  }
  return worst;
}

interface Span {
  lo: number;
  hi: number;
}

/** Distances from the centre a point can take one link of `length` away from a point at a distance in `from`. */
function reachOneLink(from: Span, length: number): Span {
  const lo = length < from.lo ? from.lo - length : length > from.hi ? length - from.hi : 0;
  return { lo, hi: from.hi + length };
}

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

/** Where a layout would have planet k (from 0) stand, before the links have their say. */
type DistanceWish = (k: number, first: number, last: number, window: PlanetWindow) => number;

/** The distances from planet 1's to the last planet's in even steps: links turn about the centre rather than run out from it. */
const evenSteps: DistanceWish = (k, first, last, window) => first + (k * (last - first)) / (window.count - 1);

/** A part of the way across each planet's window, from the sun's side (0) to the ring's (1). */
const partWayAcross =
  (t: number): DistanceWish =>
  (_k, _first, _last, window) =>
    window.lo + t * (window.hi - window.lo);

// The middle first, then both edges, then ever finer between: a small planet between two big ones
// may need to stand near the sun to open the angle between them, or near the ring.
const WINDOW_PARTS = [0.5, 0, 1, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875];

/**
 * The chain laid out with every window open: the distances are chosen from the ring inwards, each
 * as near its wish as the links allow, and the chain turns around the centre from planet 1 on +x,
 * counter-clockwise at each link unless `turns` holds -1 for it. Every planet meshes its
 * neighbours, the sun and the ring; only planets two or more links apart may still come too close,
 * which `chainProblem` tells.
 */
export function layChainBetween(chain: ChainBetween, wish: DistanceWish = evenSteps, turns: readonly number[] = []): ChainPoint[] {
  const { radii } = chain;
  const n = radii.length;
  const links = radii.slice(1).map((p, k) => radii[k] + p);
  const windows = radii.map((_, k) => planetWindow(chain, k));
  const first = windows[0].lo;
  const last = windows[n - 1].hi;

  const reach: Span[] = [{ lo: first, hi: first }];
  for (let k = 1; k < n; k++) {
    const out = reachOneLink(reach[k - 1], links[k - 1]);
    reach.push({ lo: Math.max(windows[k].lo, out.lo), hi: Math.min(windows[k].hi, out.hi) });
  }

  const distance = new Array<number>(n);
  distance[n - 1] = last;
  distance[0] = first;
  for (let k = n - 2; k >= 1; k--) {
    const next = distance[k + 1];
    const lo = Math.max(reach[k].lo, Math.abs(next - links[k]));
    const hi = Math.min(reach[k].hi, next + links[k]);
    distance[k] = lo <= hi ? clamp(wish(k, first, last, windows[k]), lo, hi) : (lo + hi) / 2;
  }

  const points: ChainPoint[] = [[first, 0]];
  let angle = 0;
  for (let k = 1; k < n; k++) {
    const a = distance[k - 1];
    const b = distance[k];
    const cos = clamp((a * a + b * b - links[k - 1] * links[k - 1]) / (2 * a * b), -1, 1);
    angle += (turns[k - 1] ?? 1) * Math.acos(cos);
    points.push([b * Math.cos(angle), b * Math.sin(angle)]);
  }
  return points;
}

/**
 * What keeps a laid-out chain from standing between the sun and the ring, or null when it stands:
 * planet 1 on the sun, each planet on the next, the last in the ring, every planet inside its
 * window and clear of every planet it does not mesh.
 */
export function chainProblem(chain: ChainBetween, positions: readonly ChainPoint[]): ChainProblem | null {
  const shut = tightestShutWindow(chain);
  if (shut) return { kind: 'planetDoesNotFit', ...shut };
  const { radii, addendum } = chain;
  const n = radii.length;
  if (positions.length !== n) return { kind: 'doesNotMesh' };
  const tol = tolerance(chain);
  const distance = positions.map(([x, y]) => Math.hypot(x, y));
  const gap = (i: number, j: number) =>
    Math.hypot(positions[i][0] - positions[j][0], positions[i][1] - positions[j][1]);
  const near = (value: number, target: number) => Math.abs(value - target) <= tol;
  const windowsHeld = distance.every((d, k) => {
    const w = planetWindow(chain, k);
    return d >= w.lo - tol && d <= w.hi + tol;
  });
  if (!near(distance[0], planetWindow(chain, 0).lo) || !near(distance[n - 1], planetWindow(chain, n - 1).hi) || !windowsHeld) {
    return { kind: 'doesNotMesh' };
  }
  for (let k = 0; k + 1 < n; k++) if (!near(gap(k, k + 1), radii[k] + radii[k + 1])) return { kind: 'doesNotMesh' };
  for (let i = 0; i < n; i++) {
    for (let j = i + 2; j < n; j++) {
      if (gap(i, j) < radii[i] + radii[j] + 2 * addendum - tol) return { kind: 'planetsCollide', planets: [i, j] };
    }
  }
  return null;
}

// Turning back at some links can keep a small planet's neighbours apart; every way of doing so is
// tried on chains up to this long (two to the power of links less one ways).
const MAX_LINKS_TURNED_BACK = 5;

/** The signs of the turns to try: all counter-clockwise first, then, on short chains, every mix that starts so. */
function turnPatterns(links: number): number[][] {
  const forward = Array<number>(links).fill(1);
  if (links > MAX_LINKS_TURNED_BACK) return [forward];
  const patterns: number[][] = [];
  for (let bits = 0; bits < 1 << (links - 1); bits++) {
    patterns.push(forward.map((_, k) => (k > 0 && bits & (1 << (k - 1)) ? -1 : 1)));
  }
  return patterns;
}

/**
 * A layout of a chain whose windows are all open, tried with each way of wishing the distances and
 * of turning in turn: the first that stands, or else the first (which still meshes everything it must).
 */
export function layChainToStand(chain: ChainBetween): ChainPoint[] {
  const patterns = turnPatterns(chain.radii.length - 1);
  let first: ChainPoint[] | null = null;
  for (const wish of [evenSteps, ...WINDOW_PARTS.map(partWayAcross)]) {
    for (const turns of patterns) {
      const positions = layChainBetween(chain, wish, turns);
      if (chainProblem(chain, positions) === null) return positions;
      first ??= positions;
    }
  }
  return first ?? [];
}
