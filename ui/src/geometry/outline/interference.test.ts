import { describe, expect, it } from 'vitest';
import { hasInterference } from './interference';

const a20 = (20 * Math.PI) / 180;

describe('interference', () => {
  it('flags the small gear of a mesh, externally and inside a ring, and never the big one', () => {
    const cases: [number, number, 'external' | 'internal', boolean][] = [
      [24, 12, 'external', true],
      [12, 24, 'external', false],
      [48, 12, 'internal', true],
      [12, 48, 'internal', false],
      [40, 40, 'external', false],
    ];
    for (const [c, g, type, want] of cases) expect(hasInterference(c, g, a20, 1, type, 1), `${c}/${g} ${type}`).toBe(want);
  });

  it('is false for counts, modules or angles that are not usable numbers', () => {
    for (const args of [
      [Number.NaN, 12, a20, 1],
      [24, 0, a20, 1],
      [24, 12, Number.POSITIVE_INFINITY, 1],
      [24, 12, a20, -1],
    ]) {
      expect(hasInterference(args[0], args[1], args[2], args[3], 'external', 1)).toBe(false);
    }
  });
});
