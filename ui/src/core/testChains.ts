// Chains of planets between a sun and a ring told from first principles, for the tests: what is
// wrong with a laid-out chain, and a search of the free angles for one that stands.

// Everything here is in the layout's view units: 0.6 per tooth, tooth tips 1.2 past the pitch circle.
export const perTooth = 0.6;
export const tip = 1.2;
const EPS = 1e-6;

type P = [number, number];
const dist = (a: P, b: P = [0, 0]) => Math.hypot(a[0] - b[0], a[1] - b[1]);

/**
 * What is wrong with a laid-out chain, told from first principles: each gear meshes what it must
 * (pitch circles touching) and every pair that does not mesh keeps its tooth tips apart.
 */
export function faultsOf(sun: number, planets: number[], ring: number, at: P[]): string[] {
  const rs = sun * perTooth;
  const ra = ring * perTooth;
  const rp = planets.map((z) => z * perTooth);
  const n = planets.length;
  const faults: string[] = [];
  at.forEach((c, k) => {
    const fromCentre = dist(c);
    if (k === 0 ? Math.abs(fromCentre - (rs + rp[0])) > EPS : fromCentre < rs + rp[k] + 2 * tip - EPS) faults.push(`planet ${k + 1} and the sun`);
    if (k === n - 1 ? Math.abs(fromCentre + rp[k] - ra) > EPS : fromCentre + rp[k] + 2 * tip > ra + EPS) faults.push(`planet ${k + 1} and the ring`);
    at.forEach((d, j) => {
      if (j === k + 1 && Math.abs(dist(c, d) - rp[k] - rp[j]) > EPS) faults.push(`planets ${k + 1} and ${j + 1} do not mesh`);
      if (j > k + 1 && dist(c, d) < rp[k] + rp[j] + 2 * tip - EPS) faults.push(`planets ${k + 1} and ${j + 1} collide`);
    });
  });
  return faults;
}

/** The two points at distance `r` from the centre and `l` from `c`. */
function circleMeets(c: P, l: number, r: number): P[] {
  const d = dist(c);
  if (d === 0 || d > l + r || d < Math.abs(l - r)) return [];
  const along = (r * r - l * l + d * d) / (2 * d);
  const h = Math.sqrt(Math.max(0, r * r - along * along));
  const [ux, uy] = [c[0] / d, c[1] / d];
  return [
    [along * ux - h * uy, along * uy + h * ux],
    [along * ux + h * uy, along * uy - h * ux],
  ];
}

/**
 * A search over the chain's free angles, independent of the check: planet 1 on the sun at +x, the
 * direction of each link but the last stepped over a grid, the last planet put where it meets both
 * its neighbour and the ring. True when some chain so built has no fault.
 */
export function someChainStands(sun: number, planets: number[], ring: number, steps: number): boolean {
  const rp = planets.map((z) => z * perTooth);
  const n = planets.length;
  const first: P = [(sun + planets[0]) * perTooth, 0];
  const lastDistance = (ring - planets[n - 1]) * perTooth;
  const walk = (chain: P[]): boolean => {
    const k = chain.length;
    const prev = chain[k - 1];
    const link = rp[k - 1] + rp[k];
    if (k === n - 1) {
      return circleMeets(prev, link, lastDistance).some((last) => faultsOf(sun, planets, ring, [...chain, last]).length === 0);
    }
    for (let i = 0; i < steps; i++) {
      const t = (2 * Math.PI * i) / steps;
      const next: P = [prev[0] + link * Math.cos(t), prev[1] + link * Math.sin(t)];
      // Prune a planet that already cannot stand where it is.
      const d = dist(next);
      if (d < (sun + planets[k]) * perTooth + 2 * tip - EPS || d + rp[k] + 2 * tip > ring * perTooth + EPS) continue;
      if (walk([...chain, next])) return true;
    }
    return false;
  };
  return walk([first]);
}

/** A small seeded generator, so a failing chain can be found again. */
export function seeded(seed: number) {
  let s = seed >>> 0;
  return (lo: number, hi: number) => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return lo + (s % (hi - lo + 1));
  };
}

