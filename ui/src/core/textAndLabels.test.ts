import { describe, expect, it } from 'vitest';
import { prng, roundedText, typedValue } from './exactKinematics';
import { formatNumber } from './formatNumber';
import { getLanguage, readStoredLanguage, storeLanguage } from './language';
import { buildVariableOptions } from './memberLabels';
import { createMemoryStorage, type TextStorage } from './storage';
import { textDictionary } from './textDictionary';
import type { Stage } from './train';

const stage = (id: number, planets: number[] = [20], solarZ: number | null = 40, annulusZ: number | null = 80): Stage => ({
  id,
  solarZ,
  planetsZ: planets,
  annulusZ,
});

const throwingStorage: TextStorage = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('quota');
  },
  removeItem: () => {
    throw new Error('denied');
  },
};

describe('text dictionary', () => {
  it('has the same keys in both languages, none empty, two-line titles split by a line break', () => {
    expect(Object.keys(textDictionary.en).sort()).toEqual(Object.keys(textDictionary.pt).sort());
    for (const table of [textDictionary.pt, textDictionary.en]) {
      for (const text of Object.values(table)) expect(text.length).toBeGreaterThan(0);
    }
    expect(textDictionary.pt.ex4Title).toBe('Transmissão automática 4R70W\nTipo Ravigneaux');
    expect(textDictionary.en.selectGearArm).toBe('(Choose gear/carrier)');
    expect(textDictionary.pt.pressureAngle).toBe('Ângulo de pressão ϕ (°)');
  });
});

describe('page language', () => {
  it('reads only exactly "pt" or "en" and defaults to Portuguese', () => {
    const cases: [string | null, 'pt' | 'en' | null][] = [
      ['en', 'en'],
      ['pt', 'pt'],
      ['EN', null],
      [' en', null],
      ['', null],
      [null, null],
    ];
    for (const [stored, expected] of cases) {
      const storage = createMemoryStorage(stored === null ? [] : [['lang', stored]]);
      expect(readStoredLanguage(storage)).toBe(expected);
      expect(getLanguage(storage)).toBe(expected ?? 'pt');
    }
  });

  it('is stored under "lang" and survives a storage that is missing or refuses', () => {
    const storage = createMemoryStorage();
    storeLanguage('en', storage);
    expect(storage.getItem('lang')).toBe('en');
    expect(getLanguage(storage)).toBe('en');
    expect(() => storeLanguage('en', null)).not.toThrow();
    expect(getLanguage(null)).toBe('pt');
    expect(() => storeLanguage('en', throwingStorage)).not.toThrow();
    expect(getLanguage(throwingStorage)).toBe('pt');
  });
});

describe('member labels', () => {
  it('name the members of a single stage by their word alone, sun, carrier, ring, planet', () => {
    expect(buildVariableOptions([stage(1)], 'en')).toEqual([
      { id: 'omega_s1', label: 'Sun' },
      { id: 'omega_b1', label: 'Carrier' },
      { id: 'omega_a1', label: 'Ring' },
      { id: 'omega_p1_1', label: 'Planet' },
    ]);
  });

  it('prefix the stage with two or more stages and number planets of a chain', () => {
    const labels = buildVariableOptions([stage(1, [20, 20]), stage(2, [18], null, 90)], 'pt').map((o) => o.label);
    expect(labels).toEqual([
      'Planetária 1 • Solar',
      'Planetária 1 • Braço',
      'Planetária 1 • Anelar',
      'Planetária 1 • Planeta 1',
      'Planetária 1 • Planeta 2',
      'Planetária 2 • Braço',
      'Planetária 2 • Anelar',
      'Planetária 2 • Planeta',
    ]);
  });

  it('sort stages by number even when listed out of order, and long chains by text', () => {
    const options = buildVariableOptions([stage(10, [], null, null), stage(2, Array(11).fill(20), null, null)], 'en');
    expect(options[0].id).toBe('omega_b2');
    const planets = options.filter((o) => o.id.startsWith('omega_p2_')).map((o) => o.label);
    expect(planets.slice(0, 4)).toEqual([
      'Planetary 2 • Planet 1',
      'Planetary 2 • Planet 10',
      'Planetary 2 • Planet 11',
      'Planetary 2 • Planet 2',
    ]);
    expect(options[options.length - 1].id).toBe('omega_b10');
  });

  it('answer an empty list for no stages and skip a stage without a planet list', () => {
    expect(buildVariableOptions([], 'pt')).toEqual([]);
    const broken = { id: 1, solarZ: null, annulusZ: null } as unknown as Stage;
    expect(buildVariableOptions([broken], 'en')).toEqual([{ id: 'omega_b1', label: 'Carrier' }]);
  });
});

describe('formatNumber', () => {
  it('rounds the value meant with halves away from zero and never shows -0', () => {
    const cases: [number, number, ',' | '.' | undefined, string][] = [
      [-0.004, 2, undefined, '0.00'],
      [-0.006, 2, undefined, '-0.01'],
      [1234.5, 1, ',', '1234,5'],
      [2.5, 0, undefined, '3'],
      [-2.5, 0, undefined, '-3'],
      [1.005, 2, undefined, '1.01'],
      [0.15, 1, undefined, '0.2'],
      [-0, 1, undefined, '0.0'],
      [0.5, 0, undefined, '1'],
      [-0.4, 0, undefined, '0'],
      [1234567.891, 2, ',', '1234567,89'],
      [1e21, 2, undefined, '1000000000000000000000.00'],
      [-1e22, 0, undefined, '-10000000000000000000000'],
      // Digits the double holds beyond the twelve read are shown as they are.
      [1234567890123.4, 1, undefined, '1234567890123.4'],
      [123456789012.25, 1, undefined, '123456789012.3'],
    ];
    for (const [value, decimals, sep, text] of cases) expect(formatNumber(value, decimals, sep)).toBe(text);
  });

  it.each([
    { name: 'a ratio of 11/4 a few bits low', value: 2.7499999999999964, decimals: 1, text: '2,8' },
    { name: 'a ratio of 3/2 one bit low', value: 1.4999999999999998, decimals: 0, text: '2' },
    { name: 'a speed of -5/2 with noise', value: -2.4999999999999893, decimals: 0, text: '-3' },
    { name: 'a speed of 45/2 with noise', value: 22.499999999999982, decimals: 0, text: '23' },
    { name: 'a genuine value below the half', value: 2.7449, decimals: 1, text: '2,7' },
    { name: 'a genuine value just below the half', value: 2.74999999, decimals: 1, text: '2,7' },
    { name: 'noise around a member at rest', value: -1.3322676295501878e-15, decimals: 3, text: '0,000' },
    { name: 'a small speed at a half', value: -0.0005, decimals: 3, text: '-0,001' },
    { name: 'a value with more digits than read', value: 0.123456789012345, decimals: 3, text: '0,123' },
  ])('shows $name as the number meant', ({ value, decimals, text }) => {
    expect(formatNumber(value, decimals, ',')).toBe(text);
  });

  it('agrees with the value read to twelve digits and rounded exactly, near halves and far from them', () => {
    const random = prng(12);
    const faults: string[] = [];
    for (let n = 0; n < 20000; n++) {
      const decimals = Math.floor(random() * 5);
      const magnitude = 10 ** (Math.floor(random() * 14) - 5);
      // Half of the values sit a few bits off a half of the last shown decimal.
      let value = (random() - 0.5) * 2 * magnitude;
      if (n % 2 === 0) {
        const half = (Math.round(value * 10 ** decimals) + 0.5) / 10 ** decimals;
        value = half * (1 + (Math.floor(random() * 9) - 4) * Number.EPSILON);
      }
      const read = typedValue(Number(Math.abs(value).toPrecision(12)));
      const reachesBelow = Math.floor(Math.log10(Math.abs(value))) + 1 + decimals < 12;
      const unsigned = reachesBelow ? roundedText(read, decimals) : Math.abs(value).toFixed(decimals);
      const want = value < 0 && /[1-9]/.test(unsigned) ? `-${unsigned}` : unsigned;
      if (formatNumber(value, decimals) !== want) faults.push(`${value} at ${decimals}: ${formatNumber(value, decimals)}, want ${want}`);
    }
    expect(faults.slice(0, 10)).toEqual([]);
  });

  it('writes non-finite values as they are and survives bad decimals', () => {
    expect(formatNumber(Number.NaN, 2, ',')).toBe('NaN');
    expect(formatNumber(Number.POSITIVE_INFINITY, 2)).toBe('Infinity');
    expect(formatNumber(Number.NEGATIVE_INFINITY, 0)).toBe('-Infinity');
    expect(formatNumber(1.25, Number.NaN)).toBe('1');
    expect(formatNumber(1.25, -3)).toBe('1');
    expect(formatNumber(1.25, 1.6)).toBe('1.25');
    expect(formatNumber(1, 1e9)).toBe('1.' + '0'.repeat(100));
  });
});
