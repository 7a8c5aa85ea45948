import { describe, expect, it } from 'vitest';
import { computePlanetLayout, maxPlanetCopies, type PlanetLayoutInput } from './layout';

const stage = (solarZ: number | null, planetsZ: number[], annulusZ: number | null, extra: Partial<PlanetLayoutInput> = {}) => ({
  solarZ,
  planetsZ,
  annulusZ,
  ...extra,
});

const rounded = (points: [number, number][]) => points.map(([x, y]) => [+x.toFixed(4), +y.toFixed(4)]);

// The rule for the sets that fit, counted down one by one, to check the fast count against.
function setsByCountingDown(input: PlanetLayoutInput): number {
  const l = computePlanetLayout(input);
  const p = l.positions;
  if (p.length === 0) return 1;
  const r = l.planetsR.map((x) => x + 1.2);
  let bound = Infinity;
  for (let k = 0; k < p.length; k++) {
    const g = Math.hypot(...p[k]);
    if (g <= r[k] + 1e-6) return 1;
    bound = Math.min(bound, Math.max(1, Math.floor(Math.PI / Math.asin(Math.min(1, r[k] / g)))));
  }
  for (let d = bound; d >= 2; d--) {
    const t = (2 * Math.PI) / d;
    const fits = p.every((a, i) =>
      p.every(([x, y], j) => {
        const q = r[i] + r[j] - 1e-6;
        return (a[0] - (x * Math.cos(t) - y * Math.sin(t))) ** 2 + (a[1] - (x * Math.sin(t) + y * Math.cos(t))) ** 2 >= q * q;
      }),
    );
    if (fits) return d;
  }
  return 1;
}

describe('computePlanetLayout', () => {
  it('places the chain of the first set by the rule each stage calls for', () => {
    const cases: [PlanetLayoutInput, number[][], number][] = [
      [stage(40, [20], 80), [[36, 0]], 8],
      [stage(24, [12], 48), [[21.6, 0]], 7],
      [stage(24, [12, 12], 72), [[21.6, 0], [36, 0]], 7],
      [stage(24, [12, 12], 70), [[21.6, 0], [34.0333, 7.2644]], 7],
      [stage(30, [12, 12, 12], 80), [[25.2, 0], [34.4936, 10.9995], [32.0894, 25.1974]], 7],
      [stage(null, [12, 12], 60), [[14.4, 0], [28.8, 0]], 5],
      [stage(null, [20], null, { lastSolarZ: 40 }), [[36, 0]], 8],
      [stage(null, [20], null), [[24, 0]], 5],
      [stage(null, [20], null, { lastAnnulusZ: 80 }), [[36, 0]], 8],
      [stage(null, [20], 60), [[24, 0]], 5],
    ];
    for (const [input, positions, sets] of cases) {
      const layout = computePlanetLayout(input);
      expect(rounded(layout.positions), JSON.stringify(input)).toEqual(positions);
      expect(maxPlanetCopies(layout)).toBe(sets);
      expect(maxPlanetCopies(input)).toBe(sets);
    }
  });

  it('reports radii and a ring too small to hold planet 1 as not usable', () => {
    const layout = computePlanetLayout(stage(40, [20], 80));
    expect(layout).toMatchObject({ Rs: 24, Ra: 48, planetsR: [12], ringUsable: true, hasSun: true, hasRing: true });
    const tight = computePlanetLayout(stage(24, [40, 12], 42)); // Ra 25.2 is not above 1.05 x 24
    expect(tight.ringUsable).toBe(false);
    expect(rounded(tight.positions)).toEqual([[38.4, 0], [69.6, 0]]);
  });

  it('reads sun and ring counts leniently and absent planets as the smallest gear', () => {
    const layout = computePlanetLayout({ solarZ: '40', annulusZ: '', planetsZ: [NaN, 'x', 20] });
    expect(layout).toMatchObject({ solarZ: 40, annulusZ: null, hasRing: false, planetsZ: [0, 0, 20], planetsR: [2, 2, 12] });
    for (const bad of [null, '  ', Infinity, NaN, undefined]) expect(computePlanetLayout({ solarZ: bad, planetsZ: [20] }).hasSun).toBe(false);
    expect(computePlanetLayout({ planetsZ: null }).positions).toEqual([]);
    expect(maxPlanetCopies({ planetsZ: [] })).toBe(1);
  });
});

describe('maxPlanetCopies', () => {
  it('agrees with counting down one set at a time', () => {
    let seed = 7;
    const next = (m: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % m;
    };
    for (let i = 0; i < 400; i++) {
      const planets = Array.from({ length: 1 + next(4) }, () => 6 + next(next(2) ? 20 : 150));
      const input = stage(next(5) ? 6 + next(200) : null, planets, next(5) ? 6 + next(800) : null);
      expect(maxPlanetCopies(input), JSON.stringify(input)).toBe(setsByCountingDown(input));
    }
  });

  it('gives one set when a planet sits over the centre or the layout is broken', () => {
    expect(maxPlanetCopies({ ...computePlanetLayout(stage(40, [20], 80)), positions: [[0, 0]] })).toBe(1);
    expect(maxPlanetCopies({ ...computePlanetLayout(stage(40, [20], 80)), positions: [[NaN, 0]] })).toBe(1);
  });

  it('answers for a stage of ten million teeth', () => {
    expect(maxPlanetCopies(stage(1e7, [20], 1e7 + 40))).toBe(1427999);
    const three = stage(1e7, [20, 35, 20], 1e7 + 150);
    expect(maxPlanetCopies(three)).toBeGreaterThan(1000);
  });
});
