// Places the gears of one stage in its plane, and counts the planet sets that fit around the centre.

import { chainProblem, layChainToStand, tightestShutWindow, type ChainBetween } from './chainFit';

export type Point = [number, number];

/** Every tooth adds this much to a pitch radius, in view units (a module of 1.2). */
export const pitchRadiusPerTooth = 0.6;
export const MIN_PITCH_RADIUS = 2;
/** Added to a planet's pitch radius to keep neighbouring sets apart. */
export const COLLISION_CLEARANCE = 2 * pitchRadiusPerTooth;
const OVERLAP_TOLERANCE = 1e-6;

/** Tooth counts as they may come from a stage or from a loosely read record. */
export type ToothCountLike = number | string | null | undefined;

export interface PlanetLayoutInput {
  solarZ?: ToothCountLike;
  annulusZ?: ToothCountLike;
  lastSolarZ?: ToothCountLike;
  lastAnnulusZ?: ToothCountLike;
  planetsZ?: readonly unknown[] | null;
}

export interface PlanetLayout {
  solarZ: number | null;
  annulusZ: number | null;
  planetsZ: number[];
  hasSun: boolean;
  hasRing: boolean;
  Rs: number;
  Ra: number;
  planetsR: number[];
  ringUsable: boolean;
  /** Centres of the planets of the first set, in chain order. */
  positions: Point[];
}

/** Pitch radius of a gear of `z` teeth; a missing count gives the smallest radius. */
export function pitchRadius(z: number | null | undefined): number {
  const teeth = typeof z === 'number' && Number.isFinite(z) ? z : 0;
  return Math.max(MIN_PITCH_RADIUS, pitchRadiusPerTooth * teeth);
}

export const collisionRadius = (pitch: number): number => pitch + COLLISION_CLEARANCE;

/** A sun or ring count: null, empty text and anything not finite mean the gear is absent. */
export function readToothCount(value: ToothCountLike): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string') {
    if (value.trim() === '') return null;
    const n = Number(value);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

const planetTeeth = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

const BISECTION_ROUNDS = 32;
const MAX_TURN = 0.9 * Math.PI;

/** A chain that turns by the same angle at every planet, starting from (start, 0) along +x. */
function constantTurnChain(start: number, radii: readonly number[], theta: number): Point[] {
  const out: Point[] = [[start, 0]];
  let x = start;
  let y = 0;
  let dx = 1;
  let dy = 0;
  const c = Math.cos(theta);
  const s = Math.sin(theta);
  for (let k = 1; k < radii.length; k++) {
    const ndx = dx * c - dy * s;
    dy = dx * s + dy * c;
    dx = ndx;
    const step = radii[k - 1] + radii[k];
    x += dx * step;
    y += dy * step;
    out.push([x, y]);
  }
  return out;
}

function straightChain(start: number, radii: readonly number[]): Point[] {
  const out: Point[] = [[start, 0]];
  let x = start;
  for (let k = 1; k < radii.length; k++) {
    x += radii[k - 1] + radii[k];
    out.push([x, 0]);
  }
  return out;
}

export function computePlanetLayout(stage: PlanetLayoutInput): PlanetLayout {
  const solarZ = readToothCount(stage.solarZ);
  const annulusZ = readToothCount(stage.annulusZ);
  const planetsZ = Array.isArray(stage.planetsZ) ? stage.planetsZ.map(planetTeeth) : [];
  const hasSun = solarZ !== null;
  const hasRing = annulusZ !== null;
  const Rs = hasSun ? pitchRadius(solarZ) : 0;
  const Ra = hasRing ? pitchRadius(annulusZ) : 0;
  const planetsR = planetsZ.map(pitchRadius);
  const n = planetsR.length;
  const ringUsable = hasRing && n > 0 && Ra > 1.05 * planetsR[0];
  const layout: PlanetLayout = { solarZ, annulusZ, planetsZ, hasSun, hasRing, Rs, Ra, planetsR, ringUsable, positions: [] };
  if (n === 0) return layout;

  // Without a sun to hold it, the chain is kept at least this far from the centre.
  const S = Math.max(1, 0.1 * planetsR[0]);

  if (!hasSun && ringUsable && n >= 2) {
    const xs = new Array<number>(n);
    xs[n - 1] = Math.max(S, Ra - planetsR[n - 1]);
    for (let k = n - 2; k >= 0; k--) xs[k] = Math.max(S, xs[k + 1] - (planetsR[k] + planetsR[k + 1]));
    layout.positions = xs.map((x): Point => [x, 0]);
    return layout;
  }

  let U: number;
  if (hasSun) {
    U = Rs + planetsR[0];
  } else if (!hasRing) {
    const lastSun = readToothCount(stage.lastSolarZ);
    const lastRing = readToothCount(stage.lastAnnulusZ);
    if (lastSun !== null) U = pitchRadius(lastSun) + planetsR[0];
    else if (lastRing !== null) U = Math.max(S, pitchRadius(lastRing) - planetsR[0]);
    else U = Math.max(S, 2 * planetsR[0]);
  } else {
    U = ringUsable ? Math.max(S, Ra - planetsR[0]) : Math.max(S, planetsR[0]);
  }

  if (ringUsable && n === 2) {
    const z = Ra - planetsR[1];
    const link = planetsR[0] + planetsR[1];
    const divisor = 2 * U * z;
    const cosK = Math.min(1, Math.max(-1, (U * U + z * z - link * link) / (divisor === 0 ? 1e-9 : divisor)));
    const K = Math.acos(cosK);
    layout.positions = [
      [U, 0],
      [z * Math.cos(K), z * Math.sin(K)],
    ];
    return layout;
  }

  if (ringUsable && n >= 3) {
    const target = Ra - planetsR[n - 1];
    let lo = 0;
    let hi = MAX_TURN;
    let chain: Point[] = [];
    for (let round = 0; round < BISECTION_ROUNDS; round++) {
      const mid = (lo + hi) / 2;
      chain = constantTurnChain(U, planetsR, mid);
      const [x, y] = chain[n - 1];
      if (Math.hypot(x, y) > target) lo = mid;
      else hi = mid;
    }
    // A constant turn does not always close the chain on the ring, nor keep every planet clear of
    // the sun and the ring; a chain that can stand between them is then laid out so that it does.
    const between = sunRingChain(layout);
    if (chainProblem(between, chain) !== null && tightestShutWindow(between) === null) chain = layChainToStand(between);
    layout.positions = chain;
    return layout;
  }

  layout.positions = straightChain(U, planetsR);
  return layout;
}

/** The chain of a stage with a sun and a ring, as the chain's fit sees it: tooth tips reach one module past the pitch circle. */
export const sunRingChain = (layout: Pick<PlanetLayout, 'Rs' | 'Ra' | 'planetsR'>): ChainBetween => ({
  Rs: layout.Rs,
  Ra: layout.Ra,
  radii: layout.planetsR,
  addendum: COLLISION_CLEARANCE,
});

const isLayout = (value: PlanetLayout | PlanetLayoutInput): value is PlanetLayout =>
  Array.isArray((value as PlanetLayout).positions) && Array.isArray((value as PlanetLayout).planetsR);

/** An angle brought into [-pi, pi). */
const wrapSigned = (x: number): number => x - 2 * Math.PI * Math.floor((x + Math.PI) / (2 * Math.PI));

/**
 * How many planet sets can be spaced evenly around the centre without one set running into the next.
 * Takes a layout, or a stage-like record that is laid out first; always at least 1.
 */
export function maxPlanetCopies(source: PlanetLayout | PlanetLayoutInput): number {
  const layout = isLayout(source) ? source : computePlanetLayout(source);
  return planetSetsThatFit(layout.positions, layout.planetsR);
}

/** The same count for a chain given directly: its centres and pitch radii, in view units. */
export function planetSetsThatFit(positions: readonly Point[], planetsR: readonly number[]): number {
  const n = positions.length;
  if (n === 0) return 1;

  const g = new Array<number>(n);
  const polar = new Array<number>(n);
  const r = new Array<number>(n);
  let bound = Infinity;
  for (let k = 0; k < n; k++) {
    const p = positions[k];
    const x = Array.isArray(p) ? Number(p[0]) : NaN;
    const y = Array.isArray(p) ? Number(p[1]) : NaN;
    g[k] = Math.hypot(x, y);
    polar[k] = Math.atan2(y, x);
    r[k] = collisionRadius(planetsR[k] ?? MIN_PITCH_RADIUS);
    if (!Number.isFinite(g[k]) || !Number.isFinite(r[k]) || g[k] <= r[k] + OVERLAP_TOLERANCE) return 1;
    const half = Math.asin(Math.min(1, r[k] / g[k]));
    if (half > 0) bound = Math.min(bound, Math.max(1, Math.floor(Math.PI / half)));
  }
  if (!Number.isFinite(bound)) return 1;

  // Counting down one by one could take millions of tries on a large stage; when a pair collides,
  // jump straight past the whole range of turns in which that pair keeps colliding.
  let d = bound;
  while (d >= 2) {
    const turn = (2 * Math.PI) / d;
    const c = Math.cos(turn);
    const s = Math.sin(turn);
    let nextD = d;
    search: for (let a = 0; a < n; a++) {
      for (let b = 0; b < n; b++) {
        const [bx, by] = positions[b];
        const dx = positions[a][0] - (bx * c - by * s);
        const dy = positions[a][1] - (bx * s + by * c);
        const reach = r[a] + r[b] - OVERLAP_TOLERANCE;
        if (dx * dx + dy * dy >= reach * reach) continue;
        nextD = d - 1;
        // The pair collides while cos(turn + polar_b - polar_a) stays above this.
        const limitCos = (g[a] * g[a] + g[b] * g[b] - reach * reach) / (2 * g[a] * g[b]);
        if (limitCos < -1) return 1;
        if (limitCos < 1) {
          const halfArc = Math.acos(limitCos);
          const offset = wrapSigned(turn + polar[b] - polar[a]);
          const turnOut = turn + (halfArc - offset);
          // One count more than the arc allows, so the count at its very edge is still tried exactly.
          const past = Math.floor((2 * Math.PI) / turnOut) + 1;
          if (Number.isFinite(past)) nextD = Math.min(nextD, past);
        }
        break search;
      }
    }
    if (nextD === d) return d;
    d = nextD;
  }
  return 1;
}
