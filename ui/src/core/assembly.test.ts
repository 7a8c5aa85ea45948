import { describe, expect, it } from 'vitest';
import { checkPlanetaryAssembly, plainNumber } from './assembly';

// A stage in the argument order of the check: sun, chain, ring, sets.
const stage = (sun: number | null, planets: number[], ring: number | null, copies = 1) =>
  checkPlanetaryAssembly(sun, planets, ring, copies);

describe('checkPlanetaryAssembly', () => {
  it('decides each kind of stage by the first rule that applies', () => {
    const cases: [number | null, number[], number | null, number, string, string][] = [
      [40, [20], 80, 1, 'reto', 'Straight carrier: Nr = Ns + 2×Np = 80.'],
      [40, [20], 82, 1, 'impossivel', "Impossible assembly: for 1 planet, it's mandatory Nr = Ns + 2×Np = 80."],
      [24, [12, 12], 72, 1, 'reto', 'Nr = 72 (meets the limit Ns + 2×(Np1+Np2) = 72).'],
      [24, [12, 12], 70, 1, 'curvo', 'Nr = 70 (below the limit Ns + 2×(Np1+Np2) = 72).'],
      [24, [12, 12], 74, 1, 'impossivel', 'Assembly impossible: Nr = 74 exceeds the limit Ns + 2×(Np1+Np2) = 72.'],
      [30, [12, 12, 12], 102, 1, 'reto', 'Straight carrier: Nr = 102, limit Ns + 2×∑Np = 102.'],
      [30, [12, 12, 12], 80, 1, 'curvo', 'Stepped carrier: Nr = 80, limit Ns + 2×∑Np = 102.'],
      [30, [12, 12, 12], 103, 1, 'impossivel', 'Impossible assembly: Nr = 103 exceeds the limit Ns + 2×∑Np = 102.'],
      [40, [], 80, 1, 'impossivel', 'Impossible assembly: at least one planet gera is required between Sun and Ring gears.'],
      [40, [], null, 1, 'aberta', 'No ring gear (open stage).'],
      [null, [], 44, 3, 'aberta', 'No sun gear (stage open for couplings).'],
      [null, [20], 44, 3, 'aberta', 'No sun gear (stage open for couplings).'],
      [null, [20], 43, 3, 'impossivel', 'Impossible assembly: with 3 orbiting planets, the ring needs at least 44 teeth (current: 43).'],
      [null, [20], 39, 2, 'impossivel', 'Impossible assembly: with 2 orbiting planets, the ring needs at least 40 teeth (current: 39).'],
      [null, [20], 60, 6, 'impossivel', 'Impossible assembly: with 6 orbiting planets, the ring needs at least 61 teeth (current: 60).'],
      [null, [20], 21, 1, 'aberta', 'No sun gear (stage open for couplings).'],
      [null, [20], -20, 1, 'impossivel', 'Impossible assembly: ring (-20) must be larger than the contact planet (20).'],
    ];
    for (const [sun, planets, ring, copies, tipo, en] of cases) {
      const check = stage(sun, planets, ring, copies);
      expect({ tipo: check.tipo, en: check.mensagem_en }).toEqual({ tipo, en });
      expect(check.valido).toBe(tipo !== 'impossivel');
    }
  });

  it('writes the Portuguese texts with Na and the same numbers', () => {
    expect(stage(24, [12, 12], 74).mensagem).toBe('Montagem impossível: Na = 74 maior que o limite Ns + 2×(Np1+Np2) = 72.');
    expect(stage(30, [12, 12, 12], 80).mensagem).toBe('Braço curvo: Na = 80, limite Ns + 2×∑Np = 102.');
    expect(stage(null, [20], 43, 3).mensagem).toBe(
      'Montagem impossível: para 3 planetas em órbita, o anelar precisa de pelo menos 44 dentes (atual: 43).',
    );
  });

  it('rounds the sets halves up and counts zero, none or a stray value as one set', () => {
    expect(stage(null, [20], 43, 2.5).tipo).toBe('impossivel'); // 3 sets need 44
    expect(stage(null, [20], 43, 2.4).tipo).toBe('aberta'); // 2 sets need 40
    for (const copies of [0, -4, NaN, Infinity]) expect(stage(null, [20], 21, copies).tipo).toBe('aberta');
  });

  it('never throws and never passes counts that are not numbers', () => {
    const odd = [NaN, Infinity, -Infinity];
    for (const bad of odd) {
      for (const args of [
        [bad, [20], 80],
        [40, [bad], 80],
        [40, [20], bad],
        [bad, [20, 20], 70],
        [40, [20, bad], 70],
        [40, [20, 20], bad],
        [40, [20, 20, 20], bad],
        [null, [bad], 60],
        [null, [20], NaN],
      ] as [number | null, number[], number][]) {
        const check = stage(...args);
        expect(check.mensagem_en.length).toBeGreaterThan(0);
        if (Number.isNaN(bad)) expect(check.valido, String(args)).toBe(false);
      }
    }
    expect(stage(40, [20, 20], NaN).tipo).toBe('impossivel');
    expect(stage(40, [20, 20], -Infinity).tipo).toBe('impossivel');
    expect(stage(null, [NaN], 60, 3).tipo).toBe('impossivel');
    expect(checkPlanetaryAssembly(40, null, 80).tipo).toBe('impossivel');
  });

  it('writes huge and fractional counts as plain decimals', () => {
    expect(stage(1e21, [1e21], 1).mensagem_en).toBe(
      "Impossible assembly: for 1 planet, it's mandatory Nr = Ns + 2×Np = 3000000000000000000000.",
    );
    expect(stage(24.5, [12], 48).mensagem_en).toBe("Impossible assembly: for 1 planet, it's mandatory Nr = Ns + 2×Np = 48.5.");
    expect(plainNumber(1e-7)).toBe('0.0000001');
  });
});
