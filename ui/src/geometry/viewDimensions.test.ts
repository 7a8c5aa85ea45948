import { describe, expect, it } from 'vitest';
import {
  boreRadius,
  defaultSunShaftRadii,
  effectiveTeeth,
  externalRootRadius,
  limitBoreToRoot,
  ringRootRadius,
} from './viewDimensions';
import { partStageNumber, planetPartKey, stagePartKey } from './partKeys';

const sun = (teeth: number, module = 1) => ({ teeth, r: 0.6 * teeth * module });

describe('bores and shafts', () => {
  it('bores shrink only below 12 teeth and a missing or non-positive count keeps the full bore', () => {
    const cases: [number | null | undefined, number][] = [
      [24, 3],
      [12, 3],
      [11.6, 3],
      [11, 3],
      [8, (3 * 8) / 11],
      [6.4, (3 * 6) / 11],
      [2, (3 * 6) / 11],
      [0, 3],
      [-5, 3],
      [null, 3],
      [undefined, 3],
      [Number.NaN, 3],
      [Number.POSITIVE_INFINITY, 3],
    ];
    for (const [teeth, bore] of cases) expect(boreRadius(teeth), String(teeth)).toBeCloseTo(bore, 12);
    expect(defaultSunShaftRadii(6)).toEqual({ inner: (3 * 6) / 11, outer: (3 * 6) / 11 + 2.5 });
  });

  it('a grown bore is held inside the root circle of its sun with a wall left', () => {
    const s = sun(12);
    const root = externalRootRadius(s.teeth, s.r, 1.25);
    expect(root).toBeCloseTo(5.7, 12);
    const held = limitBoreToRoot(6, root);
    expect(held).toBeLessThan(root);
    expect(root - held).toBeCloseTo(0.1 * root, 12);
    expect(limitBoreToRoot(3, root)).toBe(3);
    for (const [bore, rootRadius] of [[Number.NaN, 5], [-1, 5], [2, 0], [2, Number.NaN]]) {
      expect(limitBoreToRoot(bore, rootRadius)).toBe(0);
    }
  });
});

describe('root circles and drawn tooth counts', () => {
  it('root circles follow the depth factor and survive bad input', () => {
    expect(externalRootRadius(20, 12, 1.25 * 0.8)).toBeCloseTo(12 * (1 - 2 / 20), 12);
    expect(ringRootRadius(48, 28.8, 1)).toBeCloseTo(28.8 * (1 + 2.5 / 48), 12);
    expect(externalRootRadius(20, 12, Number.NaN)).toBeCloseTo(12 * (1 - 2.5 / 20), 12);
    expect(externalRootRadius(20, 12, -1)).toBe(12);
    expect(externalRootRadius(2, 1.2)).toBe(0);
    expect(externalRootRadius(Number.NaN, 12)).toBe(0);
    expect(externalRootRadius(20, -3)).toBe(0);
    expect(ringRootRadius(48, Number.POSITIVE_INFINITY)).toBe(0);
  });

  it('the drawn count is the own count, else the one the radius implies, never below the minimum', () => {
    const cases: [number | null, number, number, number, number][] = [
      [6, 3.6, 1, 8, 8],
      [null, 12, 2, 6, 10],
      [17.4, 10, 1, 6, 17],
      [-30, 18, 1, 6, 30],
      [null, 0, 1, 6, 6],
      [Number.NaN, 12, Number.NaN, 6, 6],
      [null, Number.POSITIVE_INFINITY, 1, 6, 6],
    ];
    for (const [teeth, r, m, min, want] of cases) expect(effectiveTeeth(teeth, r, m, min), `${teeth}`).toBe(want);
  });
});

describe('part keys', () => {
  it('name stage parts and give back the stage number after the first hyphen', () => {
    expect(planetPartKey(3, 2)).toBe('planet-3-2');
    expect(partStageNumber(planetPartKey(12, 1))).toBe(12);
    expect(partStageNumber(stagePartKey(4))).toBe(4);
    expect(partStageNumber('sun')).toBeNull();
    expect(partStageNumber('ring-x')).toBeNull();
  });
});
