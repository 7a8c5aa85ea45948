import { describe, expect, it } from 'vitest';
import { checkPlanetaryAssembly } from './assembly';
import { builtInExamples } from '../editor/examples';
import { computePlanetLayout } from './layout';
import { faultsOf, perTooth, seeded, someChainStands, tip } from './testChains';

const layoutOf = (sun: number, planets: number[], ring: number) =>
  computePlanetLayout({ solarZ: sun, planetsZ: planets, annulusZ: ring }).positions;

describe('a chain between the sun and the ring', () => {
  it('is refused, in both languages, where a planet cannot stand between them', () => {
    // [sun, chain, ring, planet named, ring it needs]
    const cases: [number, number[], number, number, number][] = [
      [24, [12, 12], 24, 1, 52], // planet 2 would lie inside the sun
      [20, [30, 12], 60, 1, 84], // planet 1 would reach 48 units out of a ring of 36
      [42, [8, 6, 10], 45, 3, 66], // the constant turn left planet 3 off the ring
      [24, [12, 12], 51, 1, 52], // one tooth short: the tips of planet 2 and the sun would touch
      [30, [6, 20, 6], 77, 2, 78], // a middle planet clears both the sun and the ring
    ];
    for (const [sun, planets, ring, planet, need] of cases) {
      const check = checkPlanetaryAssembly(sun, planets, ring, 1);
      expect(check.tipo, `${sun} ${planets} ${ring}`).toBe('impossivel');
      expect(check.mensagem_en).toBe(
        `Impossible assembly: planet ${planet} does not fit between the sun and the ring; the ring needs at least ${need} teeth (current: ${ring}).`,
      );
      expect(check.mensagem).toBe(
        `Montagem impossível: o planeta ${planet} não cabe entre a solar e o anelar; o anelar precisa de pelo menos ${need} dentes (atual: ${ring}).`,
      );
      // The ring it names is enough for that planet: the stage then stands, or another planet is named.
      const next = checkPlanetaryAssembly(sun, planets, need, 1);
      expect(next.mensagem_en).not.toContain(`planet ${planet} does not fit`);
    }
  });

  it('with a ring just big enough, is laid out meshing the sun, each neighbour and the ring', () => {
    for (const [sun, planets, ring] of [[24, [12, 12], 52], [20, [30, 12], 84], [42, [8, 6, 10], 66], [30, [6, 20, 6], 78]] as [number, number[], number][]) {
      const check = checkPlanetaryAssembly(sun, planets, ring, 1);
      expect(check.valido, `${sun} ${planets} ${ring}`).toBe(true);
      expect(faultsOf(sun, planets, ring, layoutOf(sun, planets, ring))).toEqual([]);
    }
  });

  it('tells planets of a long chain that run into each other', () => {
    // Sun 20, sixteen planets of 20, ring 68: the band leaves each middle planet one distance from
    // the centre, 26.4, so each link between them turns by the same angle about the centre (turning
    // back would put a planet on the one before its neighbour), and thirteen such turns pass a full
    // round: some planet comes back onto an earlier one.
    const planets = Array<number>(16).fill(20);
    const middle = (20 + 20) * perTooth + 2 * tip;
    expect(middle).toBeCloseTo((68 - 20) * perTooth - 2 * tip, 9);
    expect(13 * 2 * Math.asin((20 * perTooth) / middle)).toBeGreaterThan(2 * Math.PI);
    const check = checkPlanetaryAssembly(20, planets, 68, 1);
    expect(check.tipo).toBe('impossivel');
    expect(check.mensagem_en).toMatch(/^Impossible assembly: planets \d+ and \d+ of the chain run into each other between the sun and the ring\.$/);
    expect(check.mensagem).toMatch(/^Montagem impossível: os planetas \d+ e \d+ da cadeia se chocam entre a solar e o anelar\.$/);
    // With five planets the same band holds the chain.
    expect(checkPlanetaryAssembly(20, planets.slice(0, 5), 68, 1).valido).toBe(true);
  });

  it('agrees with a search of the free angles on random three- and four-planet chains', () => {
    const next = seeded(25);
    const tally = { accepted: 0, refused: 0, foundBySearch: 0 };
    for (let i = 0; i < 700; i++) {
      const n = i % 2 === 0 ? 3 : 4;
      const sun = next(12, 60);
      const planets = Array.from({ length: n }, () => next(6, 30));
      const limit = sun + 2 * planets.reduce((a, b) => a + b, 0);
      const ring = next(sun + 12, limit);
      const check = checkPlanetaryAssembly(sun, planets, ring, 1);
      const label = `sun ${sun}, planets ${planets.join(' ')}, ring ${ring}`;
      const found = someChainStands(sun, planets, ring, n === 3 ? 720 : 180);
      if (found) tally.foundBySearch++;
      if (check.valido) {
        tally.accepted++;
        // Accepted: the layout itself is the chain that stands.
        expect(faultsOf(sun, planets, ring, layoutOf(sun, planets, ring)), label).toEqual([]);
      } else {
        tally.refused++;
        // Refused: no chain the search builds stands either.
        expect(found, label).toBe(false);
      }
    }
    // Both answers occur, and the search confirms nearly every accepted chain by its own means.
    expect(tally.accepted).toBeGreaterThan(100);
    expect(tally.refused).toBeGreaterThan(100);
    expect(tally.foundBySearch).toBeGreaterThan(0.9 * tally.accepted);
  });

  it('still accepts every stage of the examples and the sample trains', () => {
    const samples: [number, number[], number][] = [
      [40, [20], 80],
      [24, [12], 48],
      [24, [12, 12], 72],
      [24, [12, 12], 70],
      [30, [12, 12, 12], 80],
      [30, [12, 12, 12], 102],
    ];
    for (const example of Object.values(builtInExamples)) {
      for (const stage of example.stages) {
        if (stage.solarZ !== null && stage.annulusZ !== null) samples.push([stage.solarZ, stage.planetsZ, stage.annulusZ]);
      }
    }
    for (const [sun, planets, ring] of samples) {
      expect(checkPlanetaryAssembly(sun, planets, ring, 1).valido, `${sun} ${planets} ${ring}`).toBe(true);
      expect(faultsOf(sun, planets, ring, layoutOf(sun, planets, ring))).toEqual([]);
    }
  });
});
